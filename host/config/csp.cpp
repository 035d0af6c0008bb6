#include "config/application_context.hpp"

namespace kelvo::config {

namespace {

// Scripts: the analytics tag loader and, in a build with casting, the Cast sender (which pulls
// its framework from the same host). Sign-in frames come from the hosting service's reserved
// path. Local files and the command bridge are the web view's own schemes. Images come from
// any web host, plain http included: most providers serve posters and logos that way, and an
// image runs no code.
#if KELVO_CASTING
#define KELVO_CAST_SCRIPT_HOST " https://www.gstatic.com"
#else
#define KELVO_CAST_SCRIPT_HOST ""
#endif
constexpr std::string_view kPolicy =
    "default-src 'self'; "
    "script-src 'self' https://www.googletagmanager.com/gtag/" KELVO_CAST_SCRIPT_HOST
    "; "
    "style-src 'self' https://fonts.googleapis.com; "
    "font-src 'self' data: https://fonts.gstatic.com; "
    "img-src 'self' data: https: http:; "
    "media-src 'self' blob: https: http: asset: asset://localhost; "
    "connect-src 'self' https: http: ipc: ipc://localhost; "
    "frame-src https://*.firebaseapp.com/__/; "
    "object-src 'none'; "
    "base-uri 'self'";

}  // namespace

std::string_view content_security_policy() { return kPolicy; }

}  // namespace kelvo::config

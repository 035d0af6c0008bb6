#pragma once
// WebDriver automation of the web views, compiled in for test builds only.
#include <webkit2/webkit2.h>

namespace shell::gtk {

struct BackendCore;

// In a test build started by WebKitWebDriver (it sets WEBKIT_INSPECTOR_SERVER), lets the
// driver take over the configured windows' web views. Returns whether it did.
bool enable_automation(BackendCore& core, WebKitWebContext* context);

}  // namespace shell::gtk

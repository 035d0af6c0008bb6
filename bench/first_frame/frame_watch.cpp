// Starts a program and says how long it took until the screen first shows a frame with
// content: more than a handful of distinct colours (an empty window or a plain background has
// one or two). Polls the X screen every few milliseconds; ends the program once it is seen.
//
//   frame_watch <program> [arguments…]   prints the seconds, or fails after 30 s
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kContentColours = 8;
constexpr auto kPoll = std::chrono::milliseconds(4);
constexpr auto kGiveUp = std::chrono::seconds(30);

bool shows_content(Display* display) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return false;
    std::unordered_set<unsigned long> colours;
    for (int y = 0; y < attributes.height && colours.size() < kContentColours; y += 3)
        for (int x = 0; x < attributes.width && colours.size() < kContentColours; x += 3)
            colours.insert(XGetPixel(image, x, y));
    XDestroyImage(image);
    return colours.size() >= kContentColours;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    if (shows_content(display)) {
        std::fprintf(stderr, "the screen is not blank before the start\n");
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status = 1;
    while (std::chrono::steady_clock::now() - start < kGiveUp) {
        if (shows_content(display)) {
            const std::chrono::duration<double> seen = std::chrono::steady_clock::now() - start;
            std::printf("%.3f\n", seen.count());
            status = 0;
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) break;
        std::this_thread::sleep_for(kPoll);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    // The screen is blank again before the next start.
    while (shows_content(display)) std::this_thread::sleep_for(kPoll);
    XCloseDisplay(display);
    return status;
}

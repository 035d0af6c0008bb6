// Starts a program and says how long it took until the screen first shows a frame with
// content: more than a handful of distinct colours (an empty window or a plain background has
// one or two). Polls the X screen every few milliseconds; ends the program once it is seen.
//
// With --usable, it goes on until the program answers input. It watches MARK, a pixel that
// shows the accent colour while the screen to click on is there: the screen counts as shown
// when MARK turns to the accent. From then on it clicks at CLICK every few milliseconds; the
// screen counts as usable when a click has taken the accent away (it opened another screen).
//
//   frame_watch [--usable CLICK_X,CLICK_Y,MARK_X,MARK_Y] <program> [arguments…]
//   prints the seconds to the first frame (and, with --usable, to the screen shown and to the
//   click answered), or fails after 30 s
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kContentColours = 8;
constexpr auto kPoll = std::chrono::milliseconds(4);
constexpr auto kClickEvery = std::chrono::milliseconds(25);
constexpr auto kGiveUp = std::chrono::seconds(30);

using Clock = std::chrono::steady_clock;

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

// The page's accent: a red of its orange-to-red gradient.
bool shows_accent(Display* display, int x, int y) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    const unsigned long red = (pixel >> 16) & 0xff, green = (pixel >> 8) & 0xff, blue = pixel & 0xff;
    return red > 150 && green < 130 && blue < 110;
}

void click(Display* display, int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Usable {
    int click_x, click_y, mark_x, mark_y;
};

// Clicks until the marked screen has come and gone; the seconds to each, or 0 past the limit.
std::pair<double, double> wait_usable(Display* display, const Usable& usable, Clock::time_point start, pid_t child) {
    double shown = 0;
    auto last_click = Clock::time_point();
    while (Clock::now() - start < kGiveUp) {
        const bool accent = shows_accent(display, usable.mark_x, usable.mark_y);
        if (shown == 0 && accent) shown = seconds_since(start);
        if (shown > 0 && !accent) return {shown, seconds_since(start)};
        if (shown > 0 && Clock::now() - last_click >= kClickEvery) {
            click(display, usable.click_x, usable.click_y);
            last_click = Clock::now();
        }
        if (waitpid(child, nullptr, WNOHANG) == child) break;
        std::this_thread::sleep_for(kPoll);
    }
    return {0, 0};
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    Usable usable{};
    const bool until_usable = argc > 3 && std::strcmp(argv[1], "--usable") == 0;
    if (until_usable) {
        if (std::sscanf(argv[2], "%d,%d,%d,%d", &usable.click_x, &usable.click_y, &usable.mark_x, &usable.mark_y) != 4)
            return 2;
        first = 3;
    }
    if (argc <= first) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    if (shows_content(display)) {
        std::fprintf(stderr, "the screen is not blank before the start\n");
        return 1;
    }
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[first], argv + first);
        _exit(127);
    }
    int status = 1;
    while (Clock::now() - start < kGiveUp) {
        if (shows_content(display)) {
            std::printf("%.3f", seconds_since(start));
            status = 0;
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) break;
        std::this_thread::sleep_for(kPoll);
    }
    if (status == 0 && until_usable) {
        const auto [shown, answered] = wait_usable(display, usable, start, child);
        if (answered == 0) {
            std::fprintf(stderr, "the program did not answer a click\n");
            status = 1;
        }
        std::printf(" %.3f %.3f", shown, answered);
    }
    std::printf("\n");
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    // The screen is blank again before the next start.
    while (shows_content(display)) std::this_thread::sleep_for(kPoll);
    XCloseDisplay(display);
    return status;
}

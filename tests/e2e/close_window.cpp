// Asks a top-level window to close the way a window manager does when the user clicks the
// close box: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, sent to the window.
// xdotool's windowclose destroys the window behind the program's back instead, which the
// program never learns of. This tool only delivers the request; whether the program honours
// it is for the caller to watch.
//
// Usage: e2e_close_window WINDOW_ID   (decimal or 0x hex, as xdotool prints it)

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool windowWasBad = false;

int NoteBadWindow(Display*, XErrorEvent* error)
{
    windowWasBad = true;
    std::fprintf(stderr, "e2e_close_window: X error %d\n", error->error_code);
    return 0;
}

bool ParseWindowId(const char* text, Window& window)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 0);
    if (end == text || *end != '\0' || value == 0)
        return false;
    window = value;
    return true;
}

void SendDeleteRequest(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
}

}  // namespace

int main(int argc, char** argv)
{
    Window window = 0;
    if (argc != 2 || !ParseWindowId(argv[1], window)) {
        std::fprintf(stderr, "usage: e2e_close_window WINDOW_ID\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "e2e_close_window: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(NoteBadWindow);
    SendDeleteRequest(display, window);
    XSync(display, False);  // delivers the request and collects an error for a bad window id
    XCloseDisplay(display);
    return windowWasBad ? 1 : 0;
}

// send-window-close TITLE: asks the X window of that title to close, as a window manager's
// close box does (a WM_DELETE_WINDOW message), so that window tests need no window manager.
// Exit status 0 sent, 1 no such window, 2 no display or wrong arguments.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

namespace {

Window FindByTitle(Display* display, Window parent, const char* title)
{
    char* name = nullptr;
    if (XFetchName(display, parent, &name) && name) {
        const bool same = std::strcmp(name, title) == 0;
        XFree(name);
        if (same)
            return parent;
    }
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = FindByTitle(display, children[i], title);
    if (children)
        XFree(children);
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: send-window-close TITLE\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "send-window-close: cannot open the display\n");
        return 2;
    }
    Window window = FindByTitle(display, DefaultRootWindow(display), argv[1]);
    if (!window) {
        std::fprintf(stderr, "send-window-close: no window '%s'\n", argv[1]);
        XCloseDisplay(display);
        return 1;
    }
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display); // flushes the request
    return 0;
}

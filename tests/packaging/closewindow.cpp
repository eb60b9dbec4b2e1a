// Closes a window the way its close box does: waits for a shown top-level
// window of the given title, asks it to close (WM_DELETE_WINDOW), and waits
// until it is gone. Usage: closewindow TITLE [SECONDS]
// Exit: 0 closed; 1 never shown (the titles shown are printed); 2 no display;
// 3 still shown after the close request. `closewindow --list` prints the
// titles of the shown windows, one a line.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TShown {
    Window Id;
    std::string Title;
};

std::string TitleOf(Display* d, Window w) {
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == utf8 && format == 8)
        title.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    if (!title.empty()) return title;
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// Shown windows under the root, two levels deep (a window manager puts a
// frame between the root and the program's window).
void Collect(Display* d, Window parent, int depth, std::vector<TShown>& out) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &n)) return;
    for (unsigned int i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
        const std::string title = TitleOf(d, children[i]);
        if (!title.empty()) out.push_back({children[i], title});
        if (depth > 1) Collect(d, children[i], depth - 1, out);
    }
    if (children) XFree(children);
}

std::vector<TShown> Shown(Display* d) {
    std::vector<TShown> out;
    Collect(d, DefaultRootWindow(d), 2, out);
    return out;
}

int Ignore(Display*, XErrorEvent*) {
    return 0;  // a window may go between listing and asking
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TITLE [SECONDS]\n", argv[0]);
        return 2;
    }
    const std::string wanted = argv[1];
    const auto limit =
        std::chrono::milliseconds(static_cast<long>((argc > 2 ? std::atof(argv[2]) : 60.0) * 1000));
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "closewindow: no display\n");
        return 2;
    }
    XSetErrorHandler(Ignore);
    if (wanted == "--list") {
        for (const TShown& s : Shown(d)) std::printf("%s\n", s.Title.c_str());
        XCloseDisplay(d);
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    auto find = [&]() -> Window {
        for (const TShown& s : Shown(d))
            if (s.Title == wanted) return s.Id;
        return 0;
    };
    Window target = 0;
    while (!(target = find())) {
        if (std::chrono::steady_clock::now() - start > limit) {
            std::set<std::string> titles;
            for (const TShown& s : Shown(d)) titles.insert(s.Title);
            std::fprintf(stderr, "closewindow: no window \"%s\"; shown:", wanted.c_str());
            for (const std::string& t : titles) std::fprintf(stderr, " \"%s\"", t.c_str());
            std::fprintf(stderr, "\n");
            XCloseDisplay(d);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, target, False, NoEventMask, &e);
    XFlush(d);

    const auto asked = std::chrono::steady_clock::now();
    for (;;) {
        bool still = false;
        for (const TShown& s : Shown(d)) still = still || s.Id == target;
        if (!still || std::chrono::steady_clock::now() - asked > limit) {
            if (still) std::fprintf(stderr, "closewindow: \"%s\" still shown\n", wanted.c_str());
            XCloseDisplay(d);
            return still ? 3 : 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// A stand-in for a TI-99/4A emulator window, for the X11 tests.
//
//   fake_emulator --log FILE [--name RES_NAME] [--class RES_CLASS]
//                 [--title TITLE] [--create FILE --create-delay MS]
//
// Opens one top-level window and appends to FILE, one line per event:
//   READY <window>                      once the window is mapped
//   FOCUSIN send_event=<0|1>            keyboard focus arrived
//   FOCUSOUT send_event=<0|1>
//   PRESS <keysym> state=<hex> send_event=<0|1> text=<typed text>
//   RELEASE <keysym> state=<hex> send_event=<0|1>
//   CLIP <text>                         CLIPBOARD text fetched on Ctrl+F1
//   CLIPFAIL                            no CLIPBOARD text
//   CREATED / WRITTEN                   the output file (see --create)
// Typed text is written with "\xHH" for bytes outside 0x20..0x7E and "\".
// With --create the file is created empty create-delay ms after the first
// key press and receives data after twice that time, as the compiler in the
// emulator writes its output.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <sys/select.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::FILE* logf = nullptr;

void Log(const std::string& line) {
  std::fprintf(logf, "%s\n", line.c_str());
  std::fflush(logf);
}

std::string Escape(const char* s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  std::string log_path, res_name = "fakeemu", res_class = "FakeEmu", title = "Fake Emulator", create;
  long delay = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    const char* v = argv[i + 1];
    if (a == "--log") log_path = v;
    else if (a == "--name")
      res_name = v;
    else if (a == "--class")
      res_class = v;
    else if (a == "--title")
      title = v;
    else if (a == "--create")
      create = v;
    else if (a == "--create-delay")
      delay = std::strtol(v, nullptr, 10);
  }
  if (log_path.empty()) return 2;
  logf = std::fopen(log_path.c_str(), "a");
  if (!logf) return 2;
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 3;

  const Window win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 10, 10, 320, 240, 0, 0, 0xFFFFFF);
  XClassHint hint;
  hint.res_name = res_name.data();
  hint.res_class = res_class.data();
  XSetClassHint(dpy, win, &hint);
  XStoreName(dpy, win, title.c_str());
  const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  XWMHints wm{};
  wm.flags = InputHint;
  wm.input = True;
  XSetWMHints(dpy, win, &wm);
  XSelectInput(dpy, win, KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask | PropertyChangeMask);
  XMapWindow(dpy, win);
  XFlush(dpy);

  const Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  const Atom target_prop = XInternAtom(dpy, "FAKE_EMULATOR_PASTE", False);
  long long create_at = -1, write_at = -1;

  for (;;) {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      const int sent = ev.xany.send_event ? 1 : 0;
      switch (ev.type) {
        case MapNotify: Log("READY " + std::to_string(win)); break;
        case FocusIn: Log("FOCUSIN send_event=" + std::to_string(sent)); break;
        case FocusOut: Log("FOCUSOUT send_event=" + std::to_string(sent)); break;
        case KeyPress:
        case KeyRelease: {
          char text[32];
          KeySym sym = NoSymbol;
          const int n = XLookupString(&ev.xkey, text, sizeof text, &sym, nullptr);
          const char* name = XKeysymToString(sym);
          char state[16];
          std::snprintf(state, sizeof state, "%X", ev.xkey.state);
          std::string line = std::string(ev.type == KeyPress ? "PRESS " : "RELEASE ") + (name ? name : "?") +
                             " state=" + state + " send_event=" + std::to_string(sent);
          if (ev.type == KeyPress) {
            line += " text=" + Escape(text, n);
            if (!create.empty() && create_at < 0) {
              create_at = NowMs() + delay;
              write_at = NowMs() + 2 * delay;
            }
            if (sym == XK_F1 && (ev.xkey.state & ControlMask)) {
              XConvertSelection(dpy, clipboard, utf8, target_prop, win, ev.xkey.time);
            }
          }
          Log(line);
          break;
        }
        case SelectionNotify: {
          if (ev.xselection.property == None) {
            Log("CLIPFAIL");
            break;
          }
          Atom type = None;
          int format = 0;
          unsigned long count = 0, after = 0;
          unsigned char* data = nullptr;
          if (XGetWindowProperty(dpy, win, target_prop, 0, 65536, True, AnyPropertyType, &type, &format, &count, &after,
                                 &data) == Success &&
              data) {
            Log("CLIP " + Escape(reinterpret_cast<char*>(data), static_cast<int>(count)));
            XFree(data);
          } else {
            Log("CLIPFAIL");
          }
          break;
        }
        default: break;
      }
    }
    const long long now = NowMs();
    if (create_at >= 0 && now >= create_at) {
      if (std::FILE* f = std::fopen(create.c_str(), "wb")) std::fclose(f);
      Log("CREATED");
      create_at = -2;
    }
    if (write_at >= 0 && create_at == -2 && now >= write_at) {
      if (std::FILE* f = std::fopen(create.c_str(), "wb")) {
        std::fputs("       DEF  RUN\n", f);
        std::fclose(f);
      }
      Log("WRITTEN");
      write_at = -2;
    }
    fd_set fds;
    FD_ZERO(&fds);
    const int fd = ConnectionNumber(dpy);
    FD_SET(fd, &fds);
    timeval tv{0, 20000};
    select(fd + 1, &fds, nullptr, nullptr, &tv);
  }
}

#include "workbench/integration_x11/x11_emulator_link.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstring>
#include <map>
#include <vector>

#include "common/text.h"

namespace {

// X errors (a window that vanished, focus on an unmapped window) are expected
// here; they must not end the program. The handler is installed only around
// the link's own requests.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

class ErrorTrap {
 public:
  explicit ErrorTrap(Display* dpy) : dpy_(dpy) {
    XSync(dpy_, False);
    old_ = XSetErrorHandler(IgnoreXError);
  }
  ~ErrorTrap() {
    XSync(dpy_, False);
    XSetErrorHandler(old_);
  }

 private:
  Display* dpy_;
  XErrorHandler old_;
};

std::string Latin1ToUtf8(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The keysym a key produces on a US keyboard; 0 when there is none.
KeySym KeysymFor(const EmulatorKey& key) {
  const unsigned c = key.code;
  if (key.kind == EmulatorKey::kChar) {
    if (c == '\t') return XK_Tab;
    if (c == '\r' || c == '\n') return XK_Return;
    if (c == 0x1B) return XK_Escape;
    if ((c >= 0x20 && c < 0x7F) || c >= 0xA0) return c;  // Latin-1 keysyms equal the codes
    return 0;
  }
  if (c >= vk::kF1 && c < vk::kF1 + 24u) return XK_F1 + (c - vk::kF1);
  switch (c) {
    case vk::kTab: return XK_Tab;
    case vk::kReturn: return XK_Return;
    case vk::kEscape: return XK_Escape;
    case vk::kShift: return XK_Shift_L;
    case vk::kControl: return XK_Control_L;
    case vk::kMenu: return XK_Alt_L;
    case vk::kOem1: return XK_semicolon;
    case vk::kOemPlus: return XK_equal;
    case vk::kOemComma: return XK_comma;
    case vk::kOemMinus: return XK_minus;
    case vk::kOemPeriod: return XK_period;
    case vk::kOem2: return XK_slash;
    case vk::kOem3: return XK_grave;
    case vk::kOem4: return XK_bracketleft;
    case vk::kOem5: return XK_backslash;
    case vk::kOem6: return XK_bracketright;
    case vk::kOem7: return XK_apostrophe;
    case vk::kOem102: return XK_less;
    default: return 0;  // VK_OEM_8 has no key on a US keyboard
  }
}

}  // namespace

struct X11EmulatorLink::Impl {
  Display* dpy = nullptr;
  bool tried = false;
  bool shift_held = false;  // Shift held by a script (":S+")
  struct Pressed {
    KeyCode keycode;
    bool added_shift;
  };
  std::map<std::pair<int, int>, Pressed> pressed;

  ~Impl() {
    if (dpy) XCloseDisplay(dpy);
  }

  Display* Open() {
    if (!tried) {
      tried = true;
      dpy = XOpenDisplay(nullptr);
    }
    return dpy;
  }

  Atom AtomOf(const char* name) { return XInternAtom(dpy, name, False); }

  std::string Property(Window w, Atom prop, Atom* type_out) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(dpy, w, prop, 0, 1024, False, AnyPropertyType, &type, &format, &n, &after, &data) ==
            Success &&
        data) {
      if (format == 8) value.assign(reinterpret_cast<char*>(data), n);
      XFree(data);
    }
    if (type_out) *type_out = type;
    return value;
  }

  bool HasClass(Window w, std::string* res_name, std::string* res_class) {
    XClassHint hint{};
    if (!XGetClassHint(dpy, w, &hint)) return false;
    if (res_name) *res_name = hint.res_name ? hint.res_name : "";
    if (res_class) *res_class = hint.res_class ? hint.res_class : "";
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return true;
  }

  bool Viewable(Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
  }

  // Client windows from the top of the stacking order down: children of the
  // root with WM_CLASS, or found inside a window manager's frames.
  void Clients(Window parent, int depth, std::vector<Window>& out) {
    Window root_ret = 0, parent_ret = 0;
    Window* children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, parent, &root_ret, &parent_ret, &children, &n)) return;
    for (unsigned i = n; i-- > 0;) {
      const Window c = children[i];
      if (HasClass(c, nullptr, nullptr)) {
        out.push_back(c);
      } else if (depth < 3) {
        Clients(c, depth + 1, out);
      }
    }
    if (children) XFree(children);
  }

  template <class Match>
  EmulatorWindow Find(Match match) {
    if (!Open()) return 0;
    ErrorTrap trap(dpy);
    std::vector<Window> clients;
    Clients(DefaultRootWindow(dpy), 0, clients);
    Window first = 0;
    for (Window c : clients) {
      if (!match(c)) continue;
      if (Viewable(c)) return c;
      if (!first) first = c;
    }
    return first;
  }

  bool SupportsActiveWindow() {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    const Atom active = AtomOf("_NET_ACTIVE_WINDOW");
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), AtomOf("_NET_SUPPORTED"), 0, 4096, False, XA_ATOM, &type,
                           &format, &n, &after, &data) == Success &&
        data) {
      const Atom* atoms = reinterpret_cast<const Atom*>(data);
      for (unsigned long i = 0; i < n && !found; ++i) found = atoms[i] == active;
      XFree(data);
    }
    return found;
  }

  // Keycode for a keysym and whether Shift is needed for it (the unshifted
  // level is preferred). 0 when the keyboard map has no such key.
  KeyCode Lookup(KeySym sym, bool& need_shift) {
    int min_kc = 0, max_kc = 0, per = 0;
    XDisplayKeycodes(dpy, &min_kc, &max_kc);
    KeySym* map = XGetKeyboardMapping(dpy, static_cast<KeyCode>(min_kc), max_kc - min_kc + 1, &per);
    if (!map) return 0;
    KeyCode shifted = 0;
    KeyCode plain = 0;
    for (int kc = min_kc; kc <= max_kc && !plain; ++kc) {
      const KeySym* syms = map + (kc - min_kc) * per;
      if (per > 0 && syms[0] == sym) plain = static_cast<KeyCode>(kc);
      else if (per > 1 && syms[1] == sym && !shifted)
        shifted = static_cast<KeyCode>(kc);
    }
    XFree(map);
    need_shift = !plain && shifted;
    return plain ? plain : shifted;
  }
};

X11EmulatorLink::X11EmulatorLink() : d_(std::make_unique<Impl>()) {}
X11EmulatorLink::~X11EmulatorLink() = default;

EmulatorWindow X11EmulatorLink::FindWindowByClass(const std::string& name) {
  return d_->Find([&](Window w) {
    std::string res_name, res_class;
    return d_->HasClass(w, &res_name, &res_class) && (EqualsNoCase(res_name, name) || EqualsNoCase(res_class, name));
  });
}

EmulatorWindow X11EmulatorLink::FindWindowByTitle(const std::string& title) {
  return d_->Find([&](Window w) {
    const std::string utf8 = Latin1ToUtf8(title);
    Atom type = None;
    const std::string net = d_->Property(w, d_->AtomOf("_NET_WM_NAME"), &type);
    if (type != None) return net == utf8;
    const std::string name = d_->Property(w, XA_WM_NAME, &type);
    if (type == None) return false;
    return type == XA_STRING ? name == title : name == utf8;
  });
}

void X11EmulatorLink::Activate(EmulatorWindow w) {
  Display* dpy = d_->Open();
  if (!dpy || !w) return;
  ErrorTrap trap(dpy);
  const Window win = static_cast<Window>(w);
  if (d_->SupportsActiveWindow()) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = win;
    ev.xclient.message_type = d_->AtomOf("_NET_ACTIVE_WINDOW");
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 2;  // request from a pager: honoured like a user's click
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  }
  XRaiseWindow(dpy, win);
  if (d_->Viewable(win)) XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
}

bool X11EmulatorLink::HasFocus(EmulatorWindow w) {
  Display* dpy = d_->Open();
  if (!dpy || !w) return false;
  ErrorTrap trap(dpy);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(dpy, &focus, &revert);
  const Window root = DefaultRootWindow(dpy);
  // The focus may sit on a child of the emulator's window.
  for (int depth = 0; focus != None && focus != PointerRoot && focus != root && depth < 64; ++depth) {
    if (focus == static_cast<Window>(w)) return true;
    Window root_ret = 0, parent = 0;
    Window* children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, focus, &root_ret, &parent, &children, &n)) return false;
    if (children) XFree(children);
    focus = parent;
  }
  return false;
}

bool X11EmulatorLink::KeyDown(const EmulatorKey& key) {
  Display* dpy = d_->Open();
  if (!dpy) return false;
  const KeySym sym = KeysymFor(key);
  if (!sym) return false;
  ErrorTrap trap(dpy);
  bool need_shift = false;
  const KeyCode kc = d_->Lookup(sym, need_shift);
  if (!kc) return false;
  bool added_shift = false;
  if (need_shift && !d_->shift_held) {
    bool unused = false;
    const KeyCode shift = d_->Lookup(XK_Shift_L, unused);
    if (!shift) return false;
    XTestFakeKeyEvent(dpy, shift, True, CurrentTime);
    added_shift = true;
  }
  XTestFakeKeyEvent(dpy, kc, True, CurrentTime);
  if (key.kind == EmulatorKey::kVirtual && key.code == vk::kShift) d_->shift_held = true;
  d_->pressed[{key.kind, key.code}] = {kc, added_shift};
  return true;
}

bool X11EmulatorLink::KeyUp(const EmulatorKey& key) {
  Display* dpy = d_->Open();
  if (!dpy) return false;
  const auto it = d_->pressed.find({key.kind, key.code});
  if (it == d_->pressed.end()) return false;  // never pressed: nothing to release
  ErrorTrap trap(dpy);
  XTestFakeKeyEvent(dpy, it->second.keycode, False, CurrentTime);
  if (it->second.added_shift) {
    bool unused = false;
    const KeyCode shift = d_->Lookup(XK_Shift_L, unused);
    if (shift) XTestFakeKeyEvent(dpy, shift, False, CurrentTime);
  }
  if (key.kind == EmulatorKey::kVirtual && key.code == vk::kShift) d_->shift_held = false;
  d_->pressed.erase(it);
  return true;
}

bool X11EmulatorLink::SetClipboardText(const std::string& text) {
  if (!qGuiApp) return false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())), QClipboard::Clipboard);
  return true;
}

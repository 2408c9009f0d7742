#pragma once
// EmulatorLink over Xlib and XTest, for X11 desktops and XWayland.
//
// - Windows are the top-level client windows (those with WM_CLASS; below a
//   window manager's frames too). By class: WM_CLASS name or class equal to
//   the name without regard to case. By title: _NET_WM_NAME (UTF-8) or
//   WM_NAME equal to the title. The topmost visible match wins.
// - Activate asks an EWMH window manager through _NET_ACTIVE_WINDOW, raises
//   the window and sets the input focus directly as well, so it also works
//   without a window manager.
// - Keys are real keyboard events from XTest (send_event is false): the
//   keycode comes from the current keyboard map, with Shift around a
//   character that sits on the shifted level of its key.
// - The clipboard is Qt's (QGuiApplication must exist), so it is served by
//   the workbench's event loop while the emulator reads it.
//
// The link opens its own display connection on first use (DISPLAY); without
// one it finds no window.
#include <memory>

#include "workbench/integration/emulator_link.h"

class X11EmulatorLink : public EmulatorLink {
 public:
  X11EmulatorLink();
  ~X11EmulatorLink() override;

  EmulatorWindow FindWindowByClass(const std::string& name) override;
  EmulatorWindow FindWindowByTitle(const std::string& title) override;
  void Activate(EmulatorWindow w) override;
  bool HasFocus(EmulatorWindow w) override;
  bool KeyDown(const EmulatorKey& key) override;
  bool KeyUp(const EmulatorKey& key) override;
  bool SetClipboardText(const std::string& text) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

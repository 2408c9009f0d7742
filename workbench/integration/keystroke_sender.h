#pragma once
// Typing into the emulator: key macros, the focus pause, the paste sequence.
//
//   KeystrokeSender sender(link, sleeper);
//   sender.SetKeystrokeDelay(20);
//   EmulatorWindow w = FindEmulatorWindow(link, kind, id);
//   if (w) sender.SendKeys(w, "old dsk1.hello :ret.");
//
// A line is trimmed and upper-cased (a..z only), then key macros become keys:
// ":RET.", ":TAB.", ":ESC.", ":F1." to ":F24.", ":OEM1." to ":OEM8.",
// ":OEM102.", ":S+"/":C+"/":A+" (hold Shift/Ctrl/Alt), ":S-"/":C-"/":A-"
// (release them) and ":WAITn." (sleep n seconds, one digit). Every other
// character is typed as the character it is.
//
// Keys are sent only while the emulator window has the keyboard focus: after
// bringing the window to the front and waiting the focus pause the focus is
// checked, and again before every key press. Without it the line stops at
// once, held modifiers are released, and SendKeys returns false.
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/log.h"
#include "workbench/integration/emulator_link.h"
#include "workbench/integration/sleeper.h"

struct KeyMacro {
  const char* name;
  std::uint16_t code;
};

// The macros in the order they are replaced (longer names first). The last
// five (";", "+", ",", "-", ".") stand for their own keys; they are typed as
// the characters they are, so "+" types a plus sign.
extern const std::array<KeyMacro, 48> KeyMacroTable;
inline constexpr std::size_t kFirstCharMacro = 43;  // index of ";"

// Codes in a parsed line that are not keys.
inline constexpr std::uint8_t kWaitMarker = 0xF6;
inline constexpr std::uint8_t kReleaseShift = 0xD8;   // .. 0xDA for Ctrl, Alt
inline constexpr std::uint8_t kReleaseOffset = 0xC8;  // release marker - key

// Longest time a key is held down, in milliseconds: the X server starts
// repeating a key held longer (from 200 ms on some desktops).
inline constexpr std::uint16_t kMaxKeyHold = 150;

// Target kinds (the item index of the Preferences target group).
enum TargetKind : std::int32_t {
  kTargetNone = 0,
  kTargetClassic99 = 1,    // window class "TIWndClass"
  kTargetClassName = 2,    // window class = target ID
  kTargetWindowTitle = 3,  // window title = target ID
  kTargetNamedPipe = 4,    // no transport: finds no window
};
inline constexpr char kClassic99Class[] = "TIWndClass";

// The emulator window for a target kind and ID; 0 when none. An empty ID
// finds nothing (it would match any window without a name or title).
EmulatorWindow FindEmulatorWindow(EmulatorLink& link, std::int32_t kind, const std::string& id);

// A line after trimming, upper-casing and macro replacement: keys, with the
// wait and release markers as virtual codes.
std::vector<EmulatorKey> ParseKeys(const std::string& text);

class KeystrokeSender {
 public:
  KeystrokeSender(EmulatorLink& link, Sleeper& sleeper) : link_(link), sleeper_(sleeper) {}

  // Milliseconds between key events (0 to 65535, 20 at start).
  std::uint16_t KeystrokeDelay() const { return delay_; }
  void SetKeystrokeDelay(std::uint16_t ms) { delay_ = ms; }
  // max(20 x KeystrokeDelay, 400): the pause after bringing the window up.
  std::uint32_t FocusPause() const;

  // Receives the level-0 message when the focus is missing or the clipboard
  // cannot be set, and a level-1 warning for a key the keyboard cannot type.
  void SetLog(TLogProc log) { log_ = std::move(log); }

  // Types one line of keys and macros. False when the window did not have
  // the keyboard focus (the line stopped there).
  bool SendKeys(EmulatorWindow w, const std::string& text);
  // Pastes text: clipboard, Ctrl+F1, then Return. False as SendKeys, or when
  // the clipboard cannot be set (nothing is typed then).
  bool SendLine(EmulatorWindow w, const std::string& text);

  // Releases Shift, Ctrl and Alt still held by ":S+", ":C+", ":A+".
  void ReleaseHeldKeys();

 private:
  bool Focused(EmulatorWindow w);

  EmulatorLink& link_;
  Sleeper& sleeper_;
  TLogProc log_;
  std::uint16_t delay_ = 20;
  std::set<std::uint8_t> held_;
};

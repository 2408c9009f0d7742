#pragma once
// The emulator as the integration talks to it: find its window, bring it to
// the front, check that it really has the keyboard focus, press and release
// keys, and put text on the clipboard for the emulator's paste key.
//
// X11EmulatorLink (x11_emulator_link.h) does this over Xlib and XTest; the
// tests use a recording fake.
#include <cstdint>
#include <string>

// A top-level window of the emulator; 0 is no window.
using EmulatorWindow = std::uint64_t;

// One key of a script. Keys named by macros (":RET.", ":F1.", ":S+" ...) are
// keys of the keyboard, given by their virtual-key code; every other
// character of a script is typed as the character it is, with Shift added
// when the keyboard needs it for that character.
struct EmulatorKey {
  enum Kind : std::uint8_t { kVirtual, kChar } kind = kChar;
  std::uint8_t code = 0;  // virtual-key code or 8-bit (Latin-1) character

  static EmulatorKey Virtual(std::uint8_t vk) { return {kVirtual, vk}; }
  static EmulatorKey Char(std::uint8_t c) { return {kChar, c}; }
  bool operator==(const EmulatorKey&) const = default;
};

// Virtual-key codes the integration uses.
namespace vk {
inline constexpr std::uint8_t kTab = 0x09;
inline constexpr std::uint8_t kReturn = 0x0D;
inline constexpr std::uint8_t kShift = 0x10;
inline constexpr std::uint8_t kControl = 0x11;
inline constexpr std::uint8_t kMenu = 0x12;  // Alt
inline constexpr std::uint8_t kEscape = 0x1B;
inline constexpr std::uint8_t kF1 = 0x70;    // F1..F24 = 0x70..0x87
inline constexpr std::uint8_t kOem1 = 0xBA;  // ";" key
inline constexpr std::uint8_t kOemPlus = 0xBB;
inline constexpr std::uint8_t kOemComma = 0xBC;
inline constexpr std::uint8_t kOemMinus = 0xBD;
inline constexpr std::uint8_t kOemPeriod = 0xBE;
inline constexpr std::uint8_t kOem2 = 0xBF;  // "/" key
inline constexpr std::uint8_t kOem3 = 0xC0;  // "`" key
inline constexpr std::uint8_t kOem4 = 0xDB;  // "[" key
inline constexpr std::uint8_t kOem5 = 0xDC;  // "\" key
inline constexpr std::uint8_t kOem6 = 0xDD;  // "]" key
inline constexpr std::uint8_t kOem7 = 0xDE;  // quotation-mark key
inline constexpr std::uint8_t kOem8 = 0xDF;
inline constexpr std::uint8_t kOem102 = 0xE2;  // "<>" key of 102-key keyboards
}  // namespace vk

// Readable name of a key, for logs and test records: "VK_RETURN", "VK_F1",
// "VK_0xDF" for a virtual key, "'A'" or "'\xF6'" for a character.
std::string KeyName(const EmulatorKey& key);

class EmulatorLink {
 public:
  virtual ~EmulatorLink() = default;

  // A top-level window whose WM_CLASS name or class equals name, compared
  // without regard to case; 0 when there is none.
  virtual EmulatorWindow FindWindowByClass(const std::string& name) = 0;
  // A top-level window whose title (_NET_WM_NAME, else WM_NAME) is title;
  // 0 when there is none.
  virtual EmulatorWindow FindWindowByTitle(const std::string& title) = 0;

  // Asks for the window to be raised and to receive the keyboard focus. The
  // focus may arrive later: check it with HasFocus after a pause.
  virtual void Activate(EmulatorWindow w) = 0;
  // True when the keyboard focus is now on the window or inside it.
  virtual bool HasFocus(EmulatorWindow w) = 0;

  // Synthesises one key press or release as if typed on the keyboard (a
  // character that needs Shift gets Shift around it unless Shift is already
  // held). False when the keyboard has no key for it; nothing is sent then.
  virtual bool KeyDown(const EmulatorKey& key) = 0;
  virtual bool KeyUp(const EmulatorKey& key) = 0;

  // Puts 8-bit (Latin-1) text on the clipboard. False when it cannot.
  virtual bool SetClipboardText(const std::string& text) = 0;
};

/*
 * Turns a script line into keys and types them into the emulator window through the EmulatorLink,
 * pacing every step with the Sleeper. ParseKeys makes one character key per byte of the trimmed,
 * upper-cased line, then folds macro names into single virtual keys. SendKeys walks that list,
 * checking focus before each press and recording held modifiers in held_ so they can be released.
 * SendLine builds a paste from a clipboard write and two SendKeys calls.
 */
#include "workbench/integration/keystroke_sender.h"

#include <algorithm>
#include <cstring>

#include "common/text.h"
#include "workbench/integration/integration_texts.h"

const std::array<KeyMacro, 48> KeyMacroTable = {{
    {":OEM102.", 0xE2}, {":OEM1.", 0xBA}, {":OEM2.", 0xBF}, {":OEM3.", 0xC0}, {":OEM4.", 0xDB}, {":OEM5.", 0xDC},
    {":OEM6.", 0xDD},   {":OEM7.", 0xDE}, {":OEM8.", 0xDF}, {":TAB.", 0x09},  {":RET.", 0x0D},  {":ESC.", 0x1B},
    {":WAIT", 0xF6},    {":F10.", 0x79},  {":F11.", 0x7A},  {":F12.", 0x7B},  {":F13.", 0x7C},  {":F14.", 0x7D},
    {":F15.", 0x7E},    {":F16.", 0x7F},  {":F17.", 0x80},  {":F18.", 0x81},  {":F19.", 0x82},  {":F20.", 0x83},
    {":F21.", 0x84},    {":F22.", 0x85},  {":F23.", 0x86},  {":F24.", 0x87},  {":F1.", 0x70},   {":F2.", 0x71},
    {":F3.", 0x72},     {":F4.", 0x73},   {":F5.", 0x74},   {":F6.", 0x75},   {":F7.", 0x76},   {":F8.", 0x77},
    {":F9.", 0x78},     {":S+", 0x10},    {":C+", 0x11},    {":A+", 0x12},    {":S-", 0xD8},    {":C-", 0xD9},
    {":A-", 0xDA},      {";", 0xBA},      {"+", 0xBB},      {",", 0xBC},      {"-", 0xBD},      {".", 0xBE},
}};

// Named Pipe and None reach the default and give 0; kTargetClassic99 ignores id and always looks
// up kClassic99Class.
EmulatorWindow FindEmulatorWindow(EmulatorLink& link, std::int32_t kind, const std::string& id) {
  switch (kind) {
    case kTargetClassic99: return link.FindWindowByClass(kClassic99Class);
    case kTargetClassName: return id.empty() ? 0 : link.FindWindowByClass(id);
    case kTargetWindowTitle: return id.empty() ? 0 : link.FindWindowByTitle(id);
    default: return 0;  // "None", and "Named Pipe", which has no transport
  }
}

// Example: " old :ret." becomes "OLD :RET.", nine character keys, and the ":RET." pass folds the
// last five into one virtual key with that macro's code, leaving O, L, D, blank and that key.
std::vector<EmulatorKey> ParseKeys(const std::string& text) {
  const std::string t = UpperAscii(TrimCtl(text));
  std::vector<EmulatorKey> keys;
  keys.reserve(t.size());
  for (unsigned char c : t) keys.push_back(EmulatorKey::Char(c));
  // Each macro in table order replaces every occurrence of its name among the
  // characters still left as characters.
  for (std::size_t m = 0; m < kFirstCharMacro; ++m) {
    const char* name = KeyMacroTable[m].name;
    const std::size_t len = std::strlen(name);
    std::vector<EmulatorKey> out;
    out.reserve(keys.size());
    std::size_t i = 0;
    while (i < keys.size()) {
      bool match = i + len <= keys.size();
      for (std::size_t k = 0; match && k < len; ++k) {
        const EmulatorKey& key = keys[i + k];
        match = key.kind == EmulatorKey::kChar && key.code == static_cast<unsigned char>(name[k]);
      }
      if (match) {
        out.push_back(EmulatorKey::Virtual(static_cast<std::uint8_t>(KeyMacroTable[m].code)));
        i += len;
      } else {
        out.push_back(keys[i++]);
      }
    }
    keys.swap(out);
  }
  return keys;
}

// The 20u product is unsigned, so even 65535 ms gives 1310700 without overflow; delay 20 gives
// 400, delay 50 gives 1000.
std::uint32_t KeystrokeSender::FocusPause() const { return std::max<std::uint32_t>(20u * delay_, 400u); }

// Releasing held modifiers here keeps a Shift, Ctrl or Alt from staying down after the line stops.
bool KeystrokeSender::Focused(EmulatorWindow w) {
  if (link_.HasFocus(w)) return true;
  ReleaseHeldKeys();
  if (log_) log_(kLogError, integration_texts::kFocusLost);
  return false;
}

void KeystrokeSender::ReleaseHeldKeys() {
  for (std::uint8_t m : held_) link_.KeyUp(EmulatorKey::Virtual(m));
  held_.clear();
}

bool KeystrokeSender::SendKeys(EmulatorWindow w, const std::string& text) {
  const std::vector<EmulatorKey> keys = ParseKeys(text);
  link_.Activate(w);
  sleeper_.Sleep(FocusPause());
  if (!Focused(w)) return false;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const EmulatorKey& key = keys[i];
    const std::uint8_t c = key.code;
    if (key.kind == EmulatorKey::kVirtual && c >= vk::kShift && c <= vk::kMenu) {
      if (!Focused(w)) return false;
      if (link_.KeyDown(key)) held_.insert(c);
    } else if (key.kind == EmulatorKey::kVirtual && c >= kReleaseShift && c <= kReleaseShift + 2) {
      // The marker minus kReleaseOffset gives the modifier itself: 0xD8 - 0xC8 = 0x10, the code
      // ":S+" holds. KeyUp is sent even when that modifier was not held.
      const std::uint8_t m = static_cast<std::uint8_t>(c - kReleaseOffset);
      link_.KeyUp(EmulatorKey::Virtual(m));
      held_.erase(m);
    } else if (key.kind == EmulatorKey::kVirtual && c == kWaitMarker) {
      // ":WAITn.": n seconds; the digit and the closing "." are skipped. A
      // wait without its digit waits nothing.
      if (i + 1 < keys.size() && keys[i + 1].kind == EmulatorKey::kChar && keys[i + 1].code >= '0' &&
          keys[i + 1].code <= '9') {
        // Example: ":WAIT3." sleeps 3000 ms, then i += 2 and the loop step pass over the digit and
        // the character after it.
        sleeper_.Sleep(static_cast<std::uint32_t>(keys[i + 1].code - '0') * 1000u);
        i += 2;
      }
    } else {
      if (!Focused(w)) return false;
      if (link_.KeyDown(key)) {
        // A key held too long would repeat (the X server repeats held keys);
        // the rest of the delay is waited after the release.
        const std::uint16_t hold = std::min<std::uint16_t>(delay_, kMaxKeyHold);
        // Example: delay 400 holds the key 150 ms and waits 250 ms after the release; delay 20
        // holds it 20 ms.
        sleeper_.Sleep(hold);
        link_.KeyUp(key);
        if (delay_ > hold) sleeper_.Sleep(delay_ - hold);
      } else {
        if (log_) log_(kLogWarning, std::string(integration_texts::kCannotType) + KeyName(key));
        sleeper_.Sleep(delay_);
      }
    }
    // Every parsed key, markers included, is followed by one more full delay on top of any wait
    // above.
    sleeper_.Sleep(delay_);
  }
  return true;
}

bool KeystrokeSender::SendLine(EmulatorWindow w, const std::string& text) {
  if (!link_.SetClipboardText(text)) {
    if (log_) log_(kLogError, integration_texts::kClipboardFailed);
    return false;
  }
  // Each SendKeys call brings the window up and waits its own focus pause, so a paste costs two
  // focus pauses.
  if (!SendKeys(w, ":C+:F1.:C-")) return false;
  return SendKeys(w, ":RET.");
}

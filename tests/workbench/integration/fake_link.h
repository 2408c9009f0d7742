#pragma once
// A recording EmulatorLink, a virtual clock and virtual files for the tests
// of the keystroke sender and the script runner. Everything they see lands in
// one event list, in order: "activate", "down 'A'", "up VK_RETURN",
// "sleep 20", "clip text".
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/text.h"
#include "workbench/integration/emulator_link.h"
#include "workbench/integration/integration_script.h"
#include "workbench/integration/sleeper.h"

struct Recording {
  std::vector<std::string> events;
  std::uint64_t now_ms = 0;

  // Only the key events and clipboard texts (no sleeps, no activation).
  std::vector<std::string> Keys() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e.rfind("sleep", 0) != 0 && e != "activate") out.push_back(e);
    return out;
  }
  // The characters and keys pressed, in order, as one text: chars as they
  // are, virtual keys as <NAME>.
  std::string Typed() const {
    std::string out;
    for (const auto& e : events) {
      if (e.rfind("down '", 0) == 0) out += e.substr(6, e.size() - 7);
      else if (e.rfind("down VK_", 0) == 0)
        out += "<" + e.substr(8) + ">";
    }
    return out;
  }
  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& e : events) n += e == event;
    return n;
  }
};

class VirtualClock : public Sleeper {
 public:
  explicit VirtualClock(Recording& rec) : rec_(rec) {}
  void Sleep(std::uint32_t ms) override {
    rec_.events.push_back("sleep " + std::to_string(ms));
    rec_.now_ms += ms;
  }

 private:
  Recording& rec_;
};

class FakeLink : public EmulatorLink {
 public:
  explicit FakeLink(Recording& rec) : rec_(rec) {}

  std::map<std::string, EmulatorWindow> classes{{"TIWndClass", 1}};
  std::map<std::string, EmulatorWindow> titles;
  bool accept_focus = true;
  int focus_lost_after_downs = -1;  // lose the focus after that many key downs
  std::set<std::uint8_t> unmappable_chars;
  bool clipboard_works = true;

  EmulatorWindow FindWindowByClass(const std::string& name) override {
    for (const auto& [cls, w] : classes)
      if (EqualsNoCase(cls, name)) return w;
    return 0;
  }
  EmulatorWindow FindWindowByTitle(const std::string& title) override {
    const auto it = titles.find(title);
    return it == titles.end() ? 0 : it->second;
  }
  void Activate(EmulatorWindow w) override {
    rec_.events.push_back("activate");
    focused_ = accept_focus ? w : 0;
  }
  bool HasFocus(EmulatorWindow w) override { return w != 0 && focused_ == w; }
  bool KeyDown(const EmulatorKey& key) override {
    if (key.kind == EmulatorKey::kChar && unmappable_chars.count(key.code)) return false;
    rec_.events.push_back("down " + KeyName(key));
    if (focus_lost_after_downs >= 0 && ++downs_ >= focus_lost_after_downs) focused_ = 0;
    return true;
  }
  bool KeyUp(const EmulatorKey& key) override {
    rec_.events.push_back("up " + KeyName(key));
    return true;
  }
  bool SetClipboardText(const std::string& text) override {
    if (!clipboard_works) return false;
    rec_.events.push_back("clip " + text);
    return true;
  }

 private:
  Recording& rec_;
  EmulatorWindow focused_ = 0;
  int downs_ = 0;
};

// Files whose state is a function of the virtual time.
class FakeFiles : public IntegrationFiles {
 public:
  explicit FakeFiles(Recording& rec) : rec_(rec) {}
  // Virtual time 0 as a file time.
  static std::filesystem::file_time_type At(std::int64_t ms) {
    return std::filesystem::file_time_type(std::chrono::hours(24 * 365 * 30)) + std::chrono::milliseconds(ms);
  }
  std::function<FileState(const std::string& name, std::uint64_t now_ms)> state =
      [](const std::string&, std::uint64_t) { return FileState{}; };
  std::vector<std::string> asked;

  FileState Stat(const std::string& name) override {
    asked.push_back(name);
    return state(name, rec_.now_ms);
  }
  std::filesystem::file_time_type Now() override { return At(static_cast<std::int64_t>(rec_.now_ms)); }

 private:
  Recording& rec_;
};

// A log that keeps "level|message" lines.
struct LogRecorder {
  std::vector<std::string> lines;
  TLogProc Proc() {
    return [this](int level, const std::string& msg) { lines.push_back(std::to_string(level) + "|" + msg); };
  }
};

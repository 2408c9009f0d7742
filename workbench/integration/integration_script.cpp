#include "workbench/integration/integration_script.h"

#include <cstring>
#include <system_error>

#include "common/file_util.h"
#include "common/ini_file.h"
#include "common/text.h"
#include "workbench/integration/integration_texts.h"

namespace fs = std::filesystem;
namespace txt = integration_texts;

FileState DiskFiles::Stat(const std::string& name) {
  FileState st;
  const auto found = FindFileNoCase(name);
  if (!found) return st;
  std::error_code ec;
  if (!fs::is_regular_file(*found, ec)) return st;
  const auto size = fs::file_size(*found, ec);
  if (ec) return st;
  const auto mtime = fs::last_write_time(*found, ec);
  if (ec) return st;
  st.exists = true;
  st.size = static_cast<std::int64_t>(size);
  st.mtime = mtime;
  return st;
}

fs::file_time_type DiskFiles::Now() { return fs::file_time_type::clock::now(); }

std::uint16_t ParseKeystrokeDelay(const std::string& text) {
  int v = 0;
  if (!ParseInt32(text, v) || v < 0 || v > 65535) return 20;
  return static_cast<std::uint16_t>(v);
}

std::string FileNamePart(const std::string& name) {
  const auto pos = name.find_last_of("\\/:");
  return pos == std::string::npos ? name : name.substr(pos + 1);
}

std::string CompilerOutputBase(const std::string& mergeFile) {
  std::string p = TrimCtl(mergeFile);
  if (EndsWithNoCase(p, "-M")) p.resize(p.size() - 2);
  return p;
}

std::vector<std::string> DefaultLoadScript(const std::string& device, const std::string& programFile) {
  return {"OLD " + device + "." + FileNamePart(programFile) + " :RET."};
}

std::vector<std::string> DefaultRunScript(const std::string& device, const std::string& programFile) {
  return {"RUN :S+:OEM7.:S-" + device + "." + FileNamePart(programFile) + ":S+:OEM7.:S- :RET."};
}

std::vector<std::string> DefaultCompileScript(const std::string& device, const std::string& mergeFile,
                                              const std::string& asmPath) {
  std::vector<std::string> s = {
      "RUN :S+:OEM7.:S-DSK1.COMPILER:S+:OEM7.:S- :RET.",
      ":WAIT3.:F3.",
      device + "." + FileNamePart(mergeFile) + " :RET.",
      ":RET.",
      "Y:RET.",
      "N:RET.",
      "Y:RET.",
  };
  if (!asmPath.empty()) {
    const std::string p = CompilerOutputBase(mergeFile);
    s.push_back(std::string(txt::kCmdWaitFile) + p + ".txt");
    s.push_back(std::string(txt::kCmdAssembler) + p + ".txt");
    s.push_back(":RET.:WAIT1.");
    s.push_back("N:RET.:WAIT1.:RET.:WAIT1.");
    s.push_back(":RET.:WAIT1.:RET.");
  }
  return s;
}

std::vector<std::string> CompilerPatchScript(const std::string& patchLine) {
  return {"OLD DSK1.COMPILER :RET.", ":WAIT2.", patchLine + ":RET.", ":WAIT1.", "SAVE DSK1.COMPILER :RET.", ":WAIT2."};
}

IntegrationRunner::IntegrationRunner(EmulatorLink& link, Sleeper& sleeper, IntegrationFiles& files, TLogProc log)
    : link_(link), sleeper_(sleeper), files_(files), log_(std::move(log)), sender_(link, sleeper) {
  sender_.SetLog(log_);
  assembler_ = [this](const std::string& source) {
    Log(kLogWarning, txt::kNoAssembler + source);
    return false;
  };
}

namespace {
// Releases modifiers a script left held, also when a step throws.
struct HeldKeysRelease {
  KeystrokeSender& sender;
  ~HeldKeysRelease() { sender.ReleaseHeldKeys(); }
};

bool CommandIs(const std::string& upper, const char* cmd) { return upper.compare(0, std::strlen(cmd), cmd) == 0; }
}  // namespace

ScriptResult IntegrationRunner::Run(const std::vector<std::string>& script, const IntegrationSettings& settings) {
  IntegrationBusyGuard busy;
  sender_.SetKeystrokeDelay(ParseKeystrokeDelay(settings.delayText));
  const EmulatorWindow w = FindEmulatorWindow(link_, settings.targetKind, settings.targetId);
  if (w == 0) {
    Log(kLogWarning, txt::kWindowNotFound);
    return ScriptResult::kNoWindow;
  }
  start_ = files_.Now();
  HeldKeysRelease release{sender_};
  for (const std::string& line : script) {
    const std::string trimmed = TrimCtl(line);
    const std::string upper = UpperAscii(trimmed);
    bool go_on = true;
    if (CommandIs(upper, txt::kCmdWaitFile)) {
      go_on = WaitForFile(trimmed.substr(std::strlen(txt::kCmdWaitFile), 255), settings.asmTimeout);
    } else if (CommandIs(upper, txt::kCmdDialog)) {
      Log(kLogUnbelievable, txt::kDisplayDialog);
      go_on = dialog_ && dialog_(txt::kDialogCaption, trimmed.substr(std::strlen(txt::kCmdDialog)));
    } else if (CommandIs(upper, txt::kCmdAssembler)) {
      go_on = assembler_ && assembler_(trimmed.substr(std::strlen(txt::kCmdAssembler)));
    } else if (!line.empty() && line[0] == '>') {
      go_on = sender_.SendLine(w, line.substr(1, 255));
    } else {
      go_on = sender_.SendKeys(w, line);
    }
    if (!go_on) return ScriptResult::kStopped;
  }
  return ScriptResult::kCompleted;
}

std::int64_t IntegrationRunner::EffectiveSize(const std::string& name) {
  const FileState st = files_.Stat(name);
  if (!st.exists) return -1;
  // An output left from an earlier run has not been written by this one yet.
  if (st.mtime + kStaleSlack < start_) return 0;
  return st.size;
}

bool IntegrationRunner::WaitForFile(const std::string& name, int asmTimeout) {
  // First wait: for the emulated program to open the file for writing.
  for (int n = 1; n <= 50 && EffectiveSize(name) != 0; ++n) {
    sleeper_.Sleep(100);
    if (n == 1) {
      Log(kLogVeryVerbose, txt::kWaitOpened);
    } else {
      Log(kLogUnbelievable, "   " + std::to_string(n * 100) + " ms.");
    }
  }
  Log(kLogInfo, "Wait for file " + name + " to be written...  (max. " + std::to_string(asmTimeout) + " sec.)");
  // Second wait: for the file to receive data.
  const int limit = 2 * asmTimeout;
  int k = 0;
  while (k < limit && EffectiveSize(name) == 0) {
    sleeper_.Sleep(500);
    ++k;
    if (k % 2 == 1) Log(kLogUnbelievable, "   ... " + std::to_string(k / 2) + " sec.");
  }
  if (k == limit) {
    Log(kLogWarning, txt::kCompilerTimeOut);
    return false;
  }
  return true;
}

bool IntegrationRunner::SendTestLine(const IntegrationSettings& settings) {
  IntegrationBusyGuard busy;
  const EmulatorWindow w = FindEmulatorWindow(link_, settings.targetKind, settings.targetId);
  if (w == 0) return false;
  HeldKeysRelease release{sender_};
  return sender_.SendLine(w, txt::kTestLine);
}

bool RunIntegrationAction(IntegrationRunner& runner, IntegrationAction action, const std::vector<std::string>& script,
                          const IntegrationSettings& settings, bool customAsmEmbedded,
                          const std::function<void(const std::string& text, const std::string& caption)>& errorBox) {
  const auto log = [&](int level, const std::string& msg) { runner.Log(level, msg); };
  const char* send = txt::kSendLoad;
  const char* failed = txt::kLoadFailed;
  switch (action) {
    case IntegrationAction::kLoad: break;
    case IntegrationAction::kRun:
      if (customAsmEmbedded) {
        if (errorBox) errorBox(txt::kRunEmbedded, txt::kErrorCaption);
        log(kLogWarning, txt::kRunEmbedded);
        return false;
      }
      send = txt::kSendRun;
      failed = txt::kRunFailed;
      break;
    case IntegrationAction::kCompile:
      send = txt::kSendCompile;
      failed = txt::kCompileFailed;
      break;
  }
  log(kLogInfo, send);
  if (runner.RunIntegrationScript(script, settings)) return true;
  log(kLogWarning, failed);
  return false;
}

bool RunCompilerPatch(IntegrationRunner& runner, const std::string& patchLine, const IntegrationSettings& settings) {
  runner.Log(kLogInfo, txt::kPatching);
  if (runner.Run(CompilerPatchScript(patchLine), settings) == ScriptResult::kCompleted) {
    runner.Log(kLogInfo, txt::kPatchComplete + patchLine);
    return true;
  }
  runner.Log(kLogWarning, txt::kPatchNotDone);
  return false;
}

void SaveIntegrationScript(IniFile& ini, const std::string& section, const std::vector<std::string>& lines,
                           bool autoBox) {
  ini.EraseSection(section);
  for (std::size_t i = 0; i < lines.size() && i < kMaxStoredScriptLines; ++i) {
    if (!lines[i].empty()) ini.WriteString(section, "Line" + std::to_string(i), lines[i]);
  }
  ini.WriteBool(section, "Auto", autoBox);
}

void LoadIntegrationScript(const IniFile& ini, const std::string& section, std::vector<std::string>& lines,
                           bool& autoBox) {
  lines.clear();
  for (int i = 0; i < kMaxStoredScriptLines; ++i) {
    std::string v = ini.ReadString(section, "Line" + std::to_string(i));
    if (!v.empty()) lines.push_back(std::move(v));
  }
  autoBox = ini.ReadBool(section, "Auto", false);
}

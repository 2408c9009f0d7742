/*
 * Prepares an assembly source in place and runs the assembler on it as a child process, and keeps
 * the INCLUDE list of the assembler's settings file current. RunAssemblerStep edits the source in
 * a fixed order: the ".inc" splice, then the origin line, then the TIFILES check. It then builds
 * the argument list for xas99 or the other assembler and turns the process's end into a bool, log
 * lines and an error box. UpdateAssemblerInclude decides whether INCLUDE needs rewriting and
 * leaves the text work to UpdatedIncludeValue.
 */
#include "workbench/assembler_run/assembler_run.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <fstream>

#include "common/file_util.h"
#include "common/ini_file.h"
#include "common/text.h"
#include "language/char_classes.h"

namespace {

void Log(const TLogProc& log, int level, const std::string& msg) {
  if (log) log(level, msg);
}

// A read failure becomes FileError, and RunAssemblerStep lets it propagate to its caller.
std::string ReadWhole(const std::string& name) {
  std::string data;
  if (!ReadFileBytes(fs::path(name), data)) throw FileError("Cannot read file " + name);
  return data;
}

// Line end to write back: the file's own style, CR LF for a file without any.
std::string EolOf(const std::string& text) {
  // Only the first line end decides the style, e.g. "A\r\nB\n" is written back with "\r\n".
  size_t lf = text.find('\n');
  if (lf == std::string::npos) return "\r\n";
  return (lf > 0 && text[lf - 1] == '\r') ? "\r\n" : "\n";
}

// Every line gets eol, the last one too, so the written file always ends with a line end.
std::string JoinLines(const std::vector<std::string>& lines, const std::string& eol) {
  std::string out;
  for (const auto& l : lines) out += l + eol;
  return out;
}

// Turns an 8-bit path or argument into a QString using the local file-name encoding.
QString Local(const std::string& s) { return QFile::decodeName(QByteArray::fromStdString(s)); }

}  // namespace

// Both "/" and "\" count as separators, so "dir.v2/prog" gets "dir.v2/prog.lst" while "a/prog.asm"
// gets "a/prog.lst".
std::string ChangeFileExt(const std::string& name, const std::string& ext) {
  size_t sep = name.find_last_of("/\\");
  size_t start = sep == std::string::npos ? 0 : sep + 1;
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < start) return name + ext;
  return name.substr(0, dot) + ext;
}

bool IsXas99(const std::string& asm_path) { return FindCodePos("xas99", asm_path) > 0; }

// Arguments go to the process as a list, so paths with blanks need no quoting; display is only
// logged. For the other assembler the source follows -I and no object name is passed.
AssemblerCommand BuildAssemblerCommand(const AssemblerSettings& s, const std::string& source) {
  AssemblerCommand c;
  c.program = s.asm_path;
  if (IsXas99(s.asm_path)) {
    const std::string lst = ChangeFileExt(source, ".lst");
    const std::string obj = ChangeFileExt(source, ".obj");
    c.args = {"-I", s.include_dir, "-R", "-s"};
    c.display = s.asm_path + " -I \"" + s.include_dir + "\" -R -s ";
    if (s.listing) {
      c.args.insert(c.args.end(), {"-L", lst});
      c.display += " -L " + lst;
    }
    // Below verbosity 4, xas99's warnings about unused symbols are quieted; the other assembler
    // instead gains -P at 4 or above.
    if (s.verbosity < 4) {
      c.args.push_back("--quiet-unused-syms");
      c.display += " --quiet-unused-syms ";
    }
    c.args.insert(c.args.end(), {source, "-o", obj});
    c.display += " " + source + " -o " + obj;
  } else {
    c.args = {"-I", source, "-R", "-V"};
    c.display = s.asm_path + " -I \"" + source + "\" -R -V";
    if (s.listing) {
      c.args.insert(c.args.end(), {"-L", "-S"});
      c.display += " -L -S";
    }
    if (s.verbosity >= 4) {
      c.args.push_back("-P");
      c.display += " -P";
    }
  }
  return c;
}

// Both files are read before anything is written, so a missing ".inc" throws with the source
// untouched. Without an "ENDCC" line the source is rewritten with its lines unchanged.
void InsertIncludeFile(const std::string& source) {
  const std::string text = ReadWhole(source);
  const std::vector<std::string> inc = SplitLines(ReadWhole(ChangeFileExt(source, ".inc")));
  std::vector<std::string> out;
  bool spliced = false;
  for (const auto& line : SplitLines(text)) {
    out.push_back(line);
    // The match is exact, so " ENDCC" or "endcc" does not count.
    if (!spliced && line == asm_text::kEndcc) {
      out.insert(out.end(), inc.begin(), inc.end());
      spliced = true;
    }
  }
  WriteFileAtomic(fs::path(source), JoinLines(out, EolOf(text)));
}

void InsertOriginDirective(const std::string& source, const std::string& directive) {
  const std::string text = ReadWhole(source);
  std::vector<std::string> lines = SplitLines(text);
  const std::string line = std::string(asm_text::kAorgPad) + directive;
  // E.g. lines {"IDT", "DEF"} become {"IDT", "       AORG >C000", "DEF"}.
  lines.insert(lines.empty() ? lines.end() : lines.begin() + 1, line);
  WriteFileAtomic(fs::path(source), JoinLines(lines, EolOf(text)));
}

void CheckTifilesHeader(const std::string& source, const TLogProc& log) {
  Log(log, kLogUnbelievable, std::string(asm_text::kCheckTifiles1) + source + asm_text::kCheckTifiles2);
  std::ifstream in(fs::path(source), std::ios::binary);
  if (!in) throw FileError("Cannot read assembler source " + source);
  // Only the first 8 bytes are checked; byte 0 is ignored and bytes 1 to 7 must read "TIFILES".
  // The check only logs.
  char head[8] = {};
  in.read(head, sizeof head);
  if (in.gcount() == 8 && std::string(head + 1, 7) == "TIFILES") Log(log, kLogVerbose, asm_text::kFoundTifiles);
}

bool RunAssemblerStep(const std::string& source, const AssemblerSettings& settings, const AssemblerHooks& hooks) {
  const TLogProc& log = hooks.log;
  const std::string inc = ChangeFileExt(source, ".inc");
  std::error_code ec;
  // The error_code form makes a failing existence check count as "no .inc" instead of throwing.
  if (fs::exists(fs::path(inc), ec)) {
    Log(log, kLogVerbose, asm_text::kIncludeLog1 + inc + asm_text::kIncludeLog2);
    InsertIncludeFile(source);
  }
  if (!settings.origin.empty()) {
    Log(log, kLogVerbose, asm_text::kInsertingAorg);
    InsertOriginDirective(source, settings.origin);
    Log(log, kLogVerbose, settings.origin + asm_text::kAorgInserted);
  }
  CheckTifilesHeader(source, log);

  const AssemblerCommand cmd = BuildAssemblerCommand(settings, source);
  Log(log, kLogVerbose, asm_text::kStarting);
  Log(log, kLogVerbose, "   " + cmd.display);

  QProcess proc;
  proc.setProcessChannelMode(QProcess::MergedChannels);
  QStringList args;
  for (const auto& a : cmd.args) args << Local(a);
  // The child's input is never used; the write channel is closed right after the start.
  proc.start(Local(cmd.program), args, QIODevice::ReadOnly);
  if (!proc.waitForStarted(-1))
    throw AssemblerStartError("Cannot start the assembler " + cmd.program + ": " + proc.errorString().toStdString());
  proc.closeWriteChannel();
  // A setting of 0 or below becomes 1 second; e.g. 30 gives a 30000 ms wait.
  const int timeout_s = std::max(1, settings.timeout_seconds);
  // waitForFinished keeps reading the joined output while it waits, so a long
  // output cannot stall the assembler.
  bool finished = proc.waitForFinished(timeout_s * 1000);
  bool timed_out = false;
  // Still running after the wait means a timeout. The process is killed and given up to 5 s more
  // to end, so readAll gets the rest of its output and the exit state settles.
  if (!finished && proc.state() != QProcess::NotRunning) {
    timed_out = true;
    proc.kill();
    proc.waitForFinished(5000);
  }
  const QByteArray output = proc.readAll();

  bool ok = false;
  std::string box;
  // Timeout is checked first, then a crash, then the exit code; e.g. exit code 2 logs "ERROR:
  // Assembler completed with error 2" and shows kErrorBox.
  if (timed_out) {
    box = asm_text::kTimedOut1 + std::to_string(timeout_s) + asm_text::kTimedOut2;
    Log(log, kLogWarning, box);
  } else if (proc.exitStatus() != QProcess::NormalExit) {
    Log(log, kLogWarning, asm_text::kCrashed);
    box = asm_text::kErrorBox;
  } else if (proc.exitCode() == 0) {
    Log(log, kLogVerbose, asm_text::kSuccess);
    ok = true;
  } else {
    Log(log, kLogWarning, asm_text::kFailed + std::to_string(proc.exitCode()));
    box = asm_text::kErrorBox;
  }
  // Each output line is indented by three blanks; it is logged at kLogUnbelievable after a success
  // and at kLogVerbose after a failure.
  for (const auto& line : SplitLines(std::string_view(output.constData(), static_cast<size_t>(output.size()))))
    Log(log, ok ? kLogUnbelievable : kLogVerbose, "   " + line);
  // The log is refreshed before the error box, so the output is already on view when the box
  // appears.
  if (hooks.refresh_log) hooks.refresh_log();
  if (!ok && hooks.show_error) hooks.show_error(box);
  return ok;
}

// E.g. value "C:\A;D:\OLD;E:\B", prev "d:\old", new "F:\N" gives "C:\A;E:\B;F:\N". Only the first
// matching entry is removed, and an empty value gives ";F:\N".
std::string UpdatedIncludeValue(const std::string& value, const std::string& prev_dir, const std::string& new_dir) {
  std::vector<std::string> entries;
  size_t start = 0;
  for (;;) {
    size_t semi = value.find(';', start);
    entries.push_back(value.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  const std::string prev = TrimCtl(prev_dir);
  if (!prev.empty()) {
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const std::string& e) { return EqualsNoCase(TrimCtl(e), prev); });
    if (it != entries.end()) entries.erase(it);
  }
  std::string v;
  for (size_t i = 0; i < entries.size(); ++i) v += (i ? ";" : "") + entries[i];
  // Only the first ";;" is collapsed, e.g. "A;;;B" becomes "A;;B".
  size_t dbl = v.find(";;");
  if (dbl != std::string::npos) v.erase(dbl, 1);
  if (v.empty() || v.back() != ';') v += ';';
  return v + new_dir;
}

IncludeUpdateResult UpdateAssemblerInclude(const std::string& asm_path, const std::string& runtime_dir,
                                           const std::string& prev_dir) {
  IncludeUpdateResult r;
  const std::string folder = TrimCtl(runtime_dir);
  const std::string check = folder + "/" + asm_text::kRuntimeCheckFile;
  // An empty folder counts as not found; otherwise RUNTIME1.TXT is looked up with FindFileNoCase.
  const bool runtime_found = !folder.empty() && FindFileNoCase(check).has_value();
  auto error = [&](const std::string& msg) {
    r.kind = IncludeUpdateResult::kError;
    r.message = msg;
    return r;
  };
  // This test looks for "xas99.py" anywhere in the lowercased path. For such a path nothing is
  // written, and kNothing comes back when the runtime file exists.
  if (LowerAscii(asm_path).find("xas99.py") != std::string::npos) {
    if (!runtime_found) return error(asm_text::kIncludeNotFound + check);
    return r;
  }
  const std::string ini_name = ChangeFileExt(asm_path, ".ini");
  std::error_code ec;
  if (!fs::is_regular_file(fs::path(ini_name), ec)) return error(asm_text::kIniNotFound + ini_name);
  IniFile ini(ini_name, "\r\n");
  const std::string value = ini.ReadString(asm_text::kConfigSection, asm_text::kIncludeKey);
  // An unchanged folder, compared trimmed and case-blind, returns kNothing before the runtime file
  // is even checked.
  if (UpperAscii(folder) == UpperAscii(TrimCtl(prev_dir))) return r;
  if (!runtime_found) return error(asm_text::kIncludeNotFound + check);
  r.written = UpdatedIncludeValue(value, prev_dir, folder);
  ini.WriteString(asm_text::kConfigSection, asm_text::kIncludeKey, r.written);
  r.kind = IncludeUpdateResult::kUpdated;
  r.message = asm_text::kIncludeUpdated;
  return r;
}

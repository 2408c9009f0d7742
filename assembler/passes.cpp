// The two pass drivers, labels, line reading with COPY files and conditional
// assembly.
#include <cctype>
#include <cstring>
#include <fstream>

#include "assembler/asm_context.h"
#include "assembler/asm_format.h"
#include "assembler/asm_texts.h"
#include "common/file_util.h"
#include "common/ini_file.h"
#include "common/text.h"

namespace zelk {

namespace {
void UpperInPlace(char* p) {
  for (; *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
}
}  // namespace

// Returns the next line from the innermost open COPY file, or from the main source when none is
// open. Each input keeps its own read position, so the file that named a used-up COPY file resumes
// after the COPY line. Returns false only when the main source is exhausted too.
bool AsmContext::ReadLine(std::string& line) {
  for (;;) {
    InputFile& f = copy_stack_.empty() ? source_ : copy_stack_.back();
    if (f.pos >= f.data.size()) {
      if (!copy_stack_.empty()) {
        copy_stack_.pop_back();  // back to the file that named it
        continue;
      }
      return false;
    }
    size_t nl = f.data.find('\n', f.pos);
    size_t end = nl == std::string::npos ? f.data.size() : nl;
    line.assign(f.data, f.pos, end - f.pos);
    f.pos = nl == std::string::npos ? f.data.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t nul = line.find('\0');
    if (nul != std::string::npos) line.resize(nul);
    // The cut keeps the line within the work buffer that NextLine copies it into. The flag makes
    // NextLine queue a syntax error for the line.
    line_too_long_ = line.size() > kMaxLineLength;
    if (line_too_long_) line.resize(kMaxLineLength);
    return true;
  }
}

// Enters a label at the current segment and location counter. CheckSymbolName may shorten label in
// place, and only its first 6 characters are looked up. A name already defined or declared
// external is a multiple definition and leaves current_label_ null. A record that is neither is
// reused and overwritten. defined is false when pass 1 enters an unknown mnemonic as a symbol.
void AsmContext::DefineLabel(char* label, bool defined) {
  QueueError(CheckSymbolName(label));
  char name[8] = {};
  std::strncpy(name, label, 6);
  SymbolRecord* s = FindSymbol(name, false);
  if (s && (s->flags & (kDefined | kIsRef))) {
    QueueError(kErrMultiple);
    current_label_ = nullptr;
    return;
  }
  if (!s) s = FindSymbol(name, true);
  current_label_ = s;
  s->segment_type = current_segment_;
  s->value = static_cast<uint16_t>(location_counter_);
  if (defined) s->flags |= kDefined;
  else s->flags &= static_cast<uint8_t>(~kDefined);
  if (current_relocatable_) s->flags |= kRelocatable;
  else s->flags &= static_cast<uint8_t>(~kRelocatable);
}

// Compares the label's pass-1 value with the location pass 2 reaches on the same line. A label
// flagged kMovedEven also matches when the pass-2 location rounded up to even equals it: nv 0x1001
// rounds to 0x1002, matching w 0x1002.
void AsmContext::CheckPassSync(uint32_t v) {
  if (!current_label_) return;
  uint16_t w = current_label_->value;
  uint16_t nv = static_cast<uint16_t>(v);
  if (nv == w) return;
  if ((current_label_->flags & kMovedEven) && static_cast<uint16_t>((nv + 1) & ~1u) == w) return;
  ReportError(kErrSync);
  ReportErrorText(Fmt(kMsgSyncDetail, current_label_->name, w, nv));
}

bool AsmContext::ConditionActive() const { return cond_depth_ < 0 || cond_stack_[cond_depth_].active; }

// kind 0 takes the operand as an expression that is true when nonzero. Kinds 1 and 2 test whether
// the name has a symbol record, and a name over 6 characters never counts as found. A missing
// operand gives a false outcome and records nothing.
void AsmContext::SetConditionState(int kind, const char* operand, int line_key) {
  // kind: 0 value, 1 defined, 2 not defined
  CondLevel& top = cond_stack_[cond_depth_];
  bool outcome = false;
  bool uncertain = false;
  if (!operand) {
    QueueError(kErrSyntax);
  } else if (kind == 0) {
    ExprResult r;
    EvaluateExpression(operand, r);
    outcome = r.value != 0;
    uncertain = r.undefined != 0;
  } else {
    bool found = std::strlen(operand) <= 6 && FindSymbol(operand, false) != nullptr;
    outcome = kind == 1 ? found : !found;
  }
  // Both passes must assemble the same lines: pass 2 replays the outcome that
  // pass 1 found for this line.
  auto key = static_cast<uint32_t>(line_key);
  if (operand) {
    if (pass_ == 1) {
      cond_outcome_[key] = outcome;
      if (uncertain) cond_uncertain_.insert(key);
    } else {
      auto it = cond_outcome_.find(key);
      if (it != cond_outcome_.end()) {
        // A differing result, or a pass-1 #if whose expression had an undefined symbol, queues a
        // forward-reference error. The pass-1 outcome is still used.
        if (it->second != outcome || (kind == 0 && cond_uncertain_.count(key))) QueueError(kErrForward);
        outcome = it->second;
      }
    }
  }
  top.active = outcome ? 1 : 0;
  if (cond_depth_ > 0 && !cond_stack_[cond_depth_ - 1].active) top.active = 0;
}

// Handles a line starting with '#'. Its first field, upcased, names the directive, and the operand
// is taken from the rest. Returns true when the condition stack changed, false after queuing an
// error.
bool AsmContext::ConditionalDirective(char* line) {
  char* p = line;
  while (IsBlank(*p)) ++p;
  char* word = p;
  char* e = ScanField(p);
  if (*e) {
    *e = 0;
    p = e + 1;
  } else {
    p = e;
  }
  UpperInPlace(word);
  operand_field_ = nullptr;
  TakeOperandFrom(p);
  int kind = -1;
  if (EqualsNoCase(word, "#if")) kind = 0;
  else if (EqualsNoCase(word, "#ifdef")) kind = 1;
  else if (EqualsNoCase(word, "#ifndef")) kind = 2;
  if (kind >= 0) {
    // The deepest index used is kMaxConditionLevels - 1, so a further #if is refused and the stack
    // stays as it was.
    if (cond_depth_ >= kMaxConditionLevels - 1) {
      QueueError(kErrNesting);
      return false;
    }
    ++cond_depth_;
    cond_stack_[cond_depth_] = CondLevel{0, 1};
    SetConditionState(kind, operand_field_, static_cast<int>(line_number_));
    return true;
  }
  if (EqualsNoCase(word, "#else")) {
    if (cond_depth_ < 0) {
      QueueError(kErrElseWithoutIf);
      return false;
    }
    CondLevel& top = cond_stack_[cond_depth_];
    if (top.else_seen) {
      QueueError(kErrMultipleElse);
      return false;
    }
    top.else_seen = 1;
    // A level opened inside an inactive parent was forced to 0, and toggling would switch its
    // #else part on; the next line forces it off again.
    top.active = top.active ? 0 : 1;
    if (cond_depth_ > 0 && !cond_stack_[cond_depth_ - 1].active) top.active = 0;
    return true;
  }
  if (EqualsNoCase(word, "#endif")) {
    if (cond_depth_ < 0) {
      QueueError(kErrEndifWithoutIf);
      return false;
    }
    --cond_depth_;
    return true;
  }
  QueueError(kErrDirective);
  return false;
}

// Fills file only when kRead is returned. A missing, directory, unstat-able or unreadable path
// gives kCannotOpen; a non-regular file or one over kMaxInputFileSize gives kNotAFile. The name is
// matched without regard to case.
InputStatus AsmContext::OpenInput(const std::string& name, InputFile& file) {
  auto found = FindFileNoCase(name);
  if (!found) return InputStatus::kCannotOpen;
  std::error_code ec;
  fs::file_status st = fs::status(*found, ec);
  if (ec || fs::is_directory(st)) return InputStatus::kCannotOpen;
  // Only a regular file of bounded size is read: a device or a pipe can give
  // bytes without end.
  if (!fs::is_regular_file(st)) return InputStatus::kNotAFile;
  uintmax_t size = fs::file_size(*found, ec);
  if (ec) return InputStatus::kCannotOpen;
  if (size > kMaxInputFileSize) return InputStatus::kNotAFile;
  std::ifstream in(*found, std::ios::binary);
  if (!in) return InputStatus::kCannotOpen;
  std::string data;
  char buf[65536];
  // A short last read fails the stream but leaves gcount above zero, so its bytes are still
  // appended. The size test stops reading at most one chunk past the limit.
  while (data.size() <= kMaxInputFileSize && (in.read(buf, sizeof buf) || in.gcount() > 0))
    data.append(buf, static_cast<size_t>(in.gcount()));
  if (in.bad()) return InputStatus::kCannotOpen;
  if (data.size() > kMaxInputFileSize) return InputStatus::kNotAFile;  // it grew while being read
  file.name = name;
  file.path = *found;
  file.pos = 0;
  file.data.swap(data);
  return InputStatus::kRead;
}

// Turns a COPY operand into a path and opens it. Unless the name already has a drive, a folder and
// an extension, each extension is tried with each folder. The extension is the given one or the
// configured list. The folder is the given one, or the include list when there is neither drive
// nor folder. With extensions_ ".ASM;.INC" and include_ "./;LIB", UTIL tries the source folder's
// UTIL.ASM, then LIB/UTIL.ASM, then the source folder's UTIL.INC, stopping at the first that
// exists.
InputStatus AsmContext::ResolveCopyFile(const std::string& copy_name, InputFile& file) {
  std::string name = copy_name.substr(0, 259);
  // 1. substitution of a leading prefix
  IniFile ini(ini_path_);
  // Entries are used only while their lengths, plus one each, add up to at most 512. The first
  // entry whose text before '=' starts the name, ignoring case, replaces that prefix: with
  // LIB=/src/lib/, LIBX.ASM becomes /src/lib/X.ASM.
  size_t budget = 512;
  for (const std::string& entry : ini.ReadSectionLines("SUBSTITUTE")) {
    if (entry.size() + 1 > budget) break;
    budget -= entry.size() + 1;
    size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;  // an entry without "=" substitutes nothing
    std::string prefix = entry.substr(0, eq);
    if (StartsWithNoCase(name, prefix)) {
      name = entry.substr(eq + 1) + name.substr(prefix.size());
      break;
    }
  }
  // 2. drive, folder, file name, extension
  std::string drive, folder, base, ext;
  std::string rest = name;
  if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
    drive = rest.substr(0, 2);
    rest = rest.substr(2);
  }
  size_t sep = rest.find_last_of("\\/");
  if (sep != std::string::npos) {
    folder = rest.substr(0, sep + 1);
    base = rest.substr(sep + 1);
  } else {
    base = rest;
  }
  size_t dot = base.rfind('.');
  if (dot != std::string::npos) {
    ext = base.substr(dot);
    base = base.substr(0, dot);
  }
  // Empty items are dropped, so every extension has a first character for the e[0] test below.
  auto split_list = [](const std::string& s) {
    std::vector<std::string> v;
    std::string cur;
    for (char c : s) {
      if (c == ';' || c == ',') {
        if (!cur.empty()) v.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    if (!cur.empty()) v.push_back(cur);
    return v;
  };
  std::string resolved = name;
  if (!(drive.empty() || folder.empty() || ext.empty())) {
    resolved = name;
  } else if (ext.empty() && extensions_.empty()) {
    resolved = name;
  } else {
    std::vector<std::string> exts = ext.empty() ? split_list(extensions_) : std::vector<std::string>{ext};
    std::vector<std::string> folders;
    bool from_include = drive.empty() && folder.empty();
    if (from_include) folders = split_list(include_);
    else folders.push_back(drive + folder);
    std::string src_folder = fs::path(FromWindowsName(source_.name)).parent_path().string();
    if (!src_folder.empty()) src_folder += "/";
    std::string last;
    bool found = false;
    for (std::string e : exts) {
      if (e[0] != '.') e = "." + e;
      for (std::string f : folders) {
        std::string fw = f;
        for (char& c : fw)
          if (c == '\\') c = '/';
        if (from_include) {
          // "./" and "./../" in the include list mean the source file's folder and its parent; an
          // empty folder leaves the candidate relative to the working directory.
          if (fw == "./") f = src_folder;
          else if (fw == "./../") f = src_folder + "../";
        }
        if (!f.empty() && f.back() != '/' && f.back() != '\\' && f.back() != ':') f += "/";
        last = f + base + e;
        if (FindFileNoCase(last)) {
          found = true;
          break;
        }
      }
      if (found) break;
    }
    // When nothing exists, the last candidate tried is opened. With an empty include list nothing
    // is tried and the name is opened as it is.
    resolved = last.empty() ? name : last;
  }
  if (opt_.verbose && pass_ == 1) OutWrite(Fmt("* Copy file          : %s\n", resolved.c_str()));
  return OpenInput(resolved, file);
}

// Runs a known mnemonic's handler, or encodes a call of a DXOP name as an XOP. An unknown mnemonic
// queues an error and still takes 2 bytes in both passes, keeping the location counter in step.
// Pass 1 enters the field as an undefined symbol; pass 2 lists the line with the placeholder
// 0x1000.
void AsmContext::ResolveMnemonic(bool pass2) {
  const MnemonicEntry* entry = LookupMnemonic(mnemonic_field_);
  if (entry) {
    current_mnemonic_ = entry;
    if (entry->handler) (this->*(entry->handler))();
  } else {
    SymbolRecord* s = FindSymbol(mnemonic_field_, false);
    if (s && (s->flags & kIsDxop)) {
      current_mnemonic_ = LookupMnemonic("XOP");
      EncodeDxopCall(s);
    } else {
      QueueError(kErrMnemonic);
      if (!pass2) {
        DefineLabel(mnemonic_field_, false);
      } else {
        operand_field_ = nullptr;
        scan_position_ = TakeOperandFrom(scan_position_);
        ListCodeLine(static_cast<int32_t>(location_counter_ & 0xFFFF), 0x1000);
      }
      location_counter_ += 2;
    }
  }
  if (pass2 && location_counter_ > 0xFFFF) {
    QueueError(kErrPcRange);
    location_counter_ &= 0xFFFF;
  }
}

namespace {
// Cuts the label field at the start of buf; returns the position after it.
char* CutField(char* p, char* end) {
  if (*end) {
    *end = 0;
    return end + 1;
  }
  (void)p;
  return end;
}
}  // namespace

// Returns false when only blanks remain or the rest starts with '*', a comment. Otherwise
// scan_position_ is left after the cut, upcased field for the operand readers.
bool AsmContext::TakeMnemonicField(char* p) {
  while (IsBlank(*p)) ++p;
  if (*p == 0 || *p == '*') return false;
  mnemonic_field_ = p;
  scan_position_ = CutField(p, ScanField(p));
  UpperInPlace(mnemonic_field_);
  return true;
}

void AsmContext::ProcessLinePass1() {
  current_label_ = nullptr;
  label_is_ref_ = false;
  char* p = work_;
  if (*p && !IsBlank(*p)) {
    label_field_ = p;
    p = CutField(p, ScanField(p));
    UpperInPlace(label_field_);
    DefineLabel(label_field_, true);
  }
  if (TakeMnemonicField(p)) ResolveMnemonic(false);
}

// Pass 2 creates no symbols; it finds the pass-1 record. A REF name only sets label_is_ref_, and a
// kIsEqu or kDirectiveLabel symbol keeps its value. Any other label is checked against pass 1 and
// then takes the pass-2 location and relocation.
void AsmContext::ProcessLinePass2() {
  current_label_ = nullptr;
  label_is_ref_ = false;
  char* p = work_;
  bool has_label = false;
  if (*p && !IsBlank(*p)) {
    has_label = true;
    label_field_ = p;
    p = CutField(p, ScanField(p));
    UpperInPlace(label_field_);
    QueueError(CheckSymbolName(label_field_));
    char name[8] = {};
    std::strncpy(name, label_field_, 6);
    SymbolRecord* s = FindSymbol(name, false);
    if (s && (s->flags & kIsRef)) {
      // An external name used as a label keeps its reference chain.
      label_is_ref_ = true;
    } else if (s) {
      if (!(s->flags & kIsEqu) && !(s->flags2 & kDirectiveLabel)) {
        current_label_ = s;
        CheckPassSync(location_counter_);
        s->value = static_cast<uint16_t>(location_counter_);
        if (current_relocatable_) s->flags |= kRelocatable;
        else s->flags &= static_cast<uint8_t>(~kRelocatable);
        s->flags |= kDefined;
      }
      current_label_ = s;
    }
  }
  if (TakeMnemonicField(p)) ResolveMnemonic(true);
  else if (has_label) ListCodeLine(-1, -1);
  else ListTextLine(line_);
}

// Input ran out before END. Both passes report the assumed END and close the segment stretch; pass
// 2 first lists a made-up END line.
void AsmContext::EndOfSourcePass() {
  if (pass_ == 1) {
    ReportError(kErrEndAssumed);
    CloseSegmentStretch();
    return;
  }
  ++line_number_;
  line_ = kEndLineText;
  ListCodeLine(-1, -1);
  ReportError(kErrEndAssumed);
  CloseSegmentStretch();
}

// The copy into work_ includes the terminator, so work_ must hold kMaxLineLength + 1 bytes, which
// ReadLine's cut guarantees.
bool AsmContext::NextLine() {
  if (!ReadLine(line_)) {
    EndOfSourcePass();
    return false;
  }
  ++line_number_;
  error_queue_count_ = 0;
  line_warnings_.clear();
  if (line_too_long_) QueueError(kErrSyntax);
  label_field_ = mnemonic_field_ = operand_field_ = nullptr;
  std::memcpy(work_, line_.c_str(), line_.size() + 1);
  scan_position_ = work_;
  return true;
}

void AsmContext::StartPass(int pass) {
  pass_ = pass;
  line_number_ = 0;
  // Line numbers restart at 1 in each pass, which keeps them usable as keys for the conditional
  // outcomes.
  cond_depth_ = -1;
}

// '#' lines are handled even inside inactive parts so nesting keeps count. Only lines reaching
// ProcessLinePass1 report errors here; errors queued on other lines are dropped when NextLine
// resets the queue.
void AsmContext::PassOne() {
  StartPass(1);
  while (!end_seen_ && NextLine()) {
    if (line_.empty() || line_[0] == '*') continue;
    if (line_[0] == '#') {
      ConditionalDirective(work_);
      continue;
    }
    if (!ConditionActive()) continue;
    ProcessLinePass1();
    for (int i = 0; i < error_queue_count_; ++i) ReportError(error_queue_[i]);
  }
  if (cond_depth_ >= 0) ReportError(kErrMissingEndif);
}

// Every line is listed. An inactive line is listed and skipped before reporting, so its queued
// errors are dropped.
void AsmContext::PassTwo() {
  StartPass(2);
  while (!end_seen_ && NextLine()) {
    if (line_.empty() || line_[0] == '*') {
      ListTextLine(line_);
    } else if (line_[0] == '#') {
      ConditionalDirective(work_);
      ListConditionLine();
    } else if (!ConditionActive()) {
      ListCodeLine(-1, -1);
      continue;
    } else {
      ProcessLinePass2();
    }
    int n = error_queue_count_;
    int codes[kMaxQueuedErrors];
    std::memcpy(codes, error_queue_, sizeof codes);
    for (int i = 0; i < n; ++i) ReportError(codes[i]);
    for (const std::string& w : line_warnings_) ReportErrorText(w);
  }
  if (cond_depth_ >= 0) ReportError(kErrMissingEndif);
}

}  // namespace zelk

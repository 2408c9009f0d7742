// The run: command line, settings file, files, both passes and the exit code.
#include <cctype>
#include <cstring>
#include <new>

#include "assembler/asm_context.h"
#include "assembler/asm_format.h"
#include "assembler/asm_texts.h"
#include "common/file_util.h"
#include "common/ini_file.h"
#include "common/text.h"

namespace zelk {

// Sets up the five fixed segment rows in order: DORG 0, AORG 1, RORG 2, $DATA 3 and the blank
// common 4. Rows 2 and up are relocatable, and only the blank common has common number 1, so the
// first named CSEG that DirCseg appends gets number 2.
AsmContext::AsmContext(std::ostream& out, std::ostream& err, fs::path ini_path)
    : out_(out), err_(err), ini_path_(std::move(ini_path)), page_title_(kDefaultTitle) {
  const char* names[5] = {"DORG", "AORG", "RORG", "$DATA", "$BLANK"};
  for (int i = 0; i < 5; ++i) {
    SegmentEntry e;
    std::strncpy(e.name, names[i], 8);
    e.common_number = i == 4 ? 1 : 0;
    e.kind = static_cast<uint16_t>(i == 4 ? 4 : i);
    e.relocatable = i >= 2 ? 1 : 0;
    segments_.push_back(e);
  }
}

AsmContext::~AsmContext() { CloseFiles(); }

void AsmContext::CloseFiles() {
  if (obj_file_) {
    std::fclose(obj_file_);
    obj_file_ = nullptr;
  }
  if (list_file_) {
    std::fclose(list_file_);
    list_file_ = nullptr;
  }
  copy_stack_.clear();
}

// Dumps the symbols, then clears the symbol table along with the pointers into it. It closes the
// files, deletes an object file this run created, and unwinds to the catch in AssembleMain, which
// returns code.
void AsmContext::FatalExit(int code) {
  PrintSymbolDump();
  out_.flush();
  symbols_.clear();
  current_label_ = nullptr;
  start_symbol_ = nullptr;
  last_external_ = nullptr;
  bool remove_obj = obj_file_ && obj_created_;
  CloseFiles();
  if (remove_obj) {
    // An object file cut short must not look like a good one.
    std::error_code ec;
    if (fs::is_regular_file(obj_path_, ec)) fs::remove(obj_path_, ec);
  }
  throw AsmExit{code};
}

// Both passes start from the same state: every row's counters are zeroed and the location is at 0
// in RORG (row 2), relocatable.
void AsmContext::PrepareSegmentsForPass() {
  for (auto& s : segments_) {
    s.saved_lc = 0;
    s.size = 0;
    s.high_water = 0;
  }
  current_segment_ = 2;
  location_counter_ = segments_[2].saved_lc;
  current_relocatable_ = 1;
}

// Enters R0 to R15 with values 0 to 15, leaving alone any name already in the table, such as one
// given by -D before this runs.
void AsmContext::EnterRegisterSymbols() {
  for (int n = 0; n < 16; ++n) {
    std::string name = "R" + std::to_string(n);
    if (FindSymbol(name.c_str(), false)) continue;
    SymbolRecord* s = FindSymbol(name.c_str(), true);
    s->value = static_cast<uint16_t>(n);
    s->flags |= kDefined;
  }
}

void AsmContext::SetLineForTest(const std::string& line) {
  line_ = line.substr(0, kMaxLineLength);
  std::memcpy(work_, line_.c_str(), line_.size() + 1);
  scan_position_ = work_;
  operand_field_ = label_field_ = mnemonic_field_ = nullptr;
  error_queue_count_ = 0;
}

// A write error anywhere on f shows up here through fflush or ferror and ends the run with exit
// code 3.
void AsmContext::CheckWrite(std::FILE* f, const std::string& name) {
  if (!f) return;
  if (std::fflush(f) != 0 || std::ferror(f)) {
    ReportMessage(Fmt(kMsgCantWrite, name.c_str()));
    FatalExit(3);
  }
}

namespace {
// Replaces the extension only when the last dot comes after the last separator; for example
// "dir.v1/prog" becomes "dir.v1/prog.obj" and "a.asm" becomes "a.obj".
std::string WithExtension(const std::string& name, const std::string& ext) {
  // drive, folder and file name of the source with another extension
  size_t sep = name.find_last_of("\\/:");
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) return name.substr(0, dot) + ext;
  return name + ext;
}
}  // namespace

int AsmContext::AssembleMain(const std::vector<std::string>& args) {
  OutWrite(Fmt("*%s %s\n\n", kBanner, kVersion));
  // With no arguments or a lone "?", prints the usage and returns 1 without touching any file.
  if (args.empty() || args[0] == "?") {
    for (const char* l : kUsageLines) OutWrite(std::string(l) + "\n");
    return 1;
  }
  try {
    symbols_.clear();
    // options
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      // Arguments that do not start with '-' are skipped, so only -I names the source.
      if (a.size() < 2 || a[0] != '-') continue;
      char letter = a[1];
      std::string value = a.substr(2);
      bool has_value = !value.empty();
      // An option with no attached text takes the next argument as its value unless that argument
      // starts with '-', even for options that need no value; for example "-R file.asm" consumes
      // file.asm.
      if (!has_value && i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') {
        value = args[++i];
        has_value = true;
      }
      // S and s are tested before the case-folding switch because they mean different things.
      if (letter == 'S') {
        opt_.symbol_dump = true;
        continue;
      }
      if (letter == 's') {
        opt_.segment_dump = true;
        continue;
      }
      switch (std::toupper(static_cast<unsigned char>(letter))) {
        case 'C':
          opt_.compressed = true;
          ReportMessage(kMsgCompressed);
          break;
        case 'D':
          if (has_value) {
            // -D enters at most six upper-cased characters as a defined symbol with value 0; a
            // name already in the table is left as it is.
            std::string name = UpperAscii(value.substr(0, 6));
            if (!FindSymbol(name.c_str(), false)) {
              SymbolRecord* s = FindSymbol(name.c_str(), true);
              s->flags |= kDefined;
            }
          }
          break;
        case 'I':
          if (has_value) opt_.source_name = value;
          else opt_.source_name.reset();
          break;
        case 'L':
          opt_.list_wanted = true;
          if (has_value) opt_.list_name = value;
          else opt_.list_name.reset();
          break;
        // -O without a value gives an empty name, which later falls back to the source name with
        // ".obj".
        case 'O': opt_.object_name = value; break;
        case 'P': opt_.print_symbols = true; break;
        case 'R': opt_.define_registers = true; break;
        case 'V': opt_.verbose = true; break;
        default: break;
      }
    }
    // The compressed format does not work: refuse it before any file is
    // touched, so an existing object file stays as it is.
    if (opt_.compressed) return 1;
    if (!opt_.source_name) {
      ReportMessage(kMsgNoInput);
      return error_count_ ? 1 : 0;
    }
    const std::string& src = *opt_.source_name;
    if (OpenInput(src, source_) != InputStatus::kRead) {
      ReportMessage(Fmt(kMsgCantOpenInput, src.c_str()));
      FatalExit(2);
    }
    source_.name = src;
    obj_path_ = (opt_.object_name && !opt_.object_name->empty()) ? *opt_.object_name : WithExtension(src, ".obj");
    auto src_path = FindFileNoCase(src);
    // The source is compared with the object path before fopen creates or truncates the object
    // file, so the source can never be overwritten.
    if (src_path && SameFile(*src_path, obj_path_)) {
      ReportMessage(Fmt(kMsgCantOpenOutput, obj_path_.c_str()));
      FatalExit(3);
    }
    obj_file_ = std::fopen(obj_path_.c_str(), "wb");
    if (!obj_file_) {
      ReportMessage(Fmt(kMsgCantOpenOutput, obj_path_.c_str()));
      FatalExit(3);
    }
    obj_created_ = true;
    if (opt_.list_wanted) {
      list_path_ = (opt_.list_name && !opt_.list_name->empty()) ? *opt_.list_name : WithExtension(src, ".lst");
      // In the same way, the list file may be neither the source nor the object file.
      if ((src_path && SameFile(*src_path, list_path_)) || SameFile(obj_path_, list_path_)) {
        ReportMessage(Fmt(kMsgCantOpenList, list_path_.c_str()));
        FatalExit(3);
      }
      list_file_ = std::fopen(list_path_.c_str(), "wb");
      if (!list_file_) {
        ReportMessage(Fmt(kMsgCantOpenList, list_path_.c_str()));
        FatalExit(3);
      }
    }
    {
      IniFile ini(ini_path_);
      extensions_ = ini.ReadString("CONFIG", "EXTENSIONS").substr(0, 255);
      include_ = ini.ReadString("CONFIG", "INCLUDE").substr(0, 255);
    }
    if (opt_.verbose) {
      auto yn = [](bool b) { return b ? "Yes" : "No"; };
      OutWrite(Fmt("* Source file name   : %s\n", src.c_str()));
      OutWrite(Fmt("* Object file name   : %s\n", obj_path_.c_str()));
      OutWrite(Fmt("* List file name     : %s\n", list_file_ ? list_path_.c_str() : "null"));
      OutWrite(Fmt("* Define registers   : %s\n", yn(opt_.define_registers)));
      OutWrite(Fmt("* Symbol table dump  : %s\n", yn(opt_.symbol_dump)));
      OutWrite(Fmt("* Segment table dump : %s\n", yn(opt_.segment_dump)));
      OutWrite(Fmt("* Compressed format  : %s\n", yn(opt_.compressed)));
      OutWrite(Fmt("* ZELK Config file   : %s\n", ini_path_.string().c_str()));
      OutWrite(Fmt("* Extensions         : %s\n", extensions_.c_str()));
      OutWrite(Fmt("* Include paths      : %s\n", include_.c_str()));
      std::string line = "* Defined symbols    : ";
      for (size_t i = 0; i < symbols_.size(); ++i) {
        line += Fmt("%6.6s ", symbols_[i]->name);
        if ((i + 1) % 6 == 0 && i + 1 < symbols_.size()) line += "\n                       ";
      }
      OutWrite(line + "\n");
    }
    if (opt_.define_registers) EnterRegisterSymbols();
    // pass 1
    PrepareSegmentsForPass();
    PassOne();
    // between the passes
    copy_stack_.clear();
    source_.pos = 0;
    end_seen_ = false;
    ResetObjectState();
    // The first object record holds RORG's highest address from pass 1 and the IDT name padded to
    // 8 characters, followed by one record for each segment row from 3 up.
    uint16_t program_size = segments_[2].high_water;
    ObjField(Fmt("0%04X%-8.8s", program_size, idt_name_.c_str()), 66, 12);
    for (size_t row = 3; row < segments_.size(); ++row) WriteSegmentRecord(row);
    // Setting 999 forces a page break before the first line listed in pass 2.
    page_lines_ = 999;
    if (list_file_) ListPageBreak();
    // pass 2
    PrepareSegmentsForPass();
    PassTwo();
    // A byte still pending is written now; a warning it gives follows the
    // last line.
    line_warnings_.clear();
    FlushByte();
    for (const std::string& w : line_warnings_) ReportErrorText(w);
    CloseRecordIfUsed();
    // After END with an operand comes the start record: '2' for a relocatable start address or '1'
    // for an absolute one, followed by the address in hex.
    if (start_symbol_) {
      ObjField(Fmt("%c%04X", (start_symbol_->flags & kRelocatable) ? '2' : '1', start_symbol_->value), 66, 12);
      CloseRecordIfUsed();
    }
    WriteDefRefRecords();
    {
      std::string end = Fmt(":       ZELK %s", kVersion);
      // The closing record is padded to column 76 (text already that long gets one space), then
      // ends with the 4-digit sequence number and CR LF.
      end += std::string(end.size() < 76 ? 76 - end.size() : 1, ' ');
      end += Fmt("%04u\r\n", static_cast<unsigned>(obj_sequence_));
      WriteObjectText(end);
    }
    EndOfRunReports();
    CheckWrite(obj_file_, obj_path_);
    CheckWrite(list_file_, list_path_);
    symbols_.clear();
    current_label_ = nullptr;
    start_symbol_ = nullptr;
    // obj_file_ is cleared before fclose, so CloseFiles cannot close the stream again; if the
    // close fails, the object file is removed and the exit code is 3.
    std::FILE* o = obj_file_;
    obj_file_ = nullptr;
    if (o && std::fclose(o) != 0) {
      obj_file_ = nullptr;
      ReportMessage(Fmt(kMsgCantWrite, obj_path_.c_str()));
      std::error_code ec;
      if (fs::is_regular_file(obj_path_, ec)) fs::remove(obj_path_, ec);
      throw AsmExit{3};
    }
    std::FILE* l = list_file_;
    list_file_ = nullptr;
    if (l && std::fclose(l) != 0) {
      ReportMessage(Fmt(kMsgCantWrite, list_path_.c_str()));
      throw AsmExit{3};
    }
    CloseFiles();
  } catch (const AsmExit& e) {
    out_.flush();
    err_.flush();
    return e.code;
  } catch (const std::bad_alloc&) {
    // Memory ran out anywhere in the run (a huge source, a huge table).
    try {
      ReportError(kErrNoMemory);
      FatalExit(5);
    } catch (const AsmExit& e) {
      return e.code;
    } catch (const std::bad_alloc&) {
      return 5;
    }
  }
  out_.flush();
  // Returns 1 when any error was counted, else 0.
  return error_count_ != 0 ? 1 : 0;
}

int RunZelk(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const fs::path& ini_path) {
  AsmContext ctx(out, err, ini_path);
  return ctx.AssembleMain(args);
}

}  // namespace zelk

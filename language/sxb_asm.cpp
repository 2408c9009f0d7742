// Embedded assembler procedures (ASM ... ASMEND) turned into TMS9900 source
// for the XB compiler: the parameter fetch, the string result and the jump
// back to the compiler's runtime around the procedure body.
#include <algorithm>

#include "common/text.h"
#include "language/char_classes.h"
#include "language/sxb_translator_run.h"
#include "language/sxb_translator_texts.h"

using namespace sxb_text;

namespace sxb {

// Called for each line that starts with //ASM:. The ASM header, ASMEND and the body lines between
// them each take their own branch, and all of them append to asm_source_.
void Run::TranslateAsmProcedure(int32_t index) {
  const std::string code = Entry(index).Code;
  // Skips the //ASM: marker and the character after it; at most 255 characters follow.
  std::string b = code.size() > 7 ? code.substr(7, 255) : std::string();
  std::string u = UpperAscii(TrimCtl(b));

  if (u.rfind("ASM ", 0) == 0) {
    asm_source_.push_back(" ");
    b = TrimLeftCtl(b).substr(4);
    size_t e = b.find_first_of(" (");
    // Procedure and parameter names are upper-cased and cut to 6 characters.
    std::string proc = UpperAscii(b.substr(0, e)).substr(0, 6);
    Log(kLogUnbelievable, kAsmProc + proc);
    asm_proc_names_.push_back(proc);
    asm_param_count_ = 0;
    if (e != std::string::npos && b[e] == '(') {
      size_t close = b.find(')', e);
      // With no ')', the rest of the line is taken as the list.
      std::string inside = b.substr(e + 1, close == std::string::npos ? std::string::npos : close - e - 1);
      if (!TrimCtl(inside).empty()) {  // NAME() has no parameters
        size_t start = 0;
        while (true) {
          size_t comma = inside.find(',', start);
          std::string piece = inside.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
          // The limit is checked before a slot is taken; further parameters are reported and
          // dropped.
          if (asm_param_count_ >= kMaxAsmParams) {
            Log(kLogError, kAsmTooManyParams + proc + Where());
            break;
          }
          // Parameters are numbered from 1.
          AsmParam& par = asm_params_[static_cast<size_t>(++asm_param_count_)];
          par = AsmParam();
          par.Name = UpperAscii(TrimCtl(piece)).substr(0, 6);
          par.IsString = par.Name.find('$') != std::string::npos;
          Log(kLogUnbelievable, kAsmPar + std::to_string(asm_param_count_) + ": " + par.Name);
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
      }
    }
    asm_get_count_ = std::min(asm_param_count_, 4);
    if (asm_param_count_ == 0)
      asm_source_.push_back(FormatAsmLine(proc, "", kAsmNoParam));
    else
      asm_source_.push_back(
          FormatAsmLine(proc, "BL @GET" + std::to_string(asm_get_count_), kAsmGetParam + UpperAscii(b)));
    // Marks the position just after the GETn line, where ASMEND later inserts the string loads.
    asm_get_index_ = asm_source_.size();
    // GETn fills the registers up to R6: the last fetched parameter is in R6.
    for (int n = 1; n <= asm_get_count_; ++n) {
      // With three parameters they land in R4, R5 and R6; only the first four get registers here.
      asm_params_[static_cast<size_t>(n)].Register = n + 6 - asm_get_count_;
      asm_params_[static_cast<size_t>(n)].Returned = false;
    }
    return;
  }

  if (u.rfind("ASMEND", 0) == 0) {
    std::string bl = TrimLeftCtl(b);
    // The text after ASMEND and one blank names the result.
    std::string t = bl.size() > 7 ? UpperAscii(TrimCtl(bl.substr(7))) : std::string();
    if (!t.empty()) {  // ASMEND alone: no result
      std::string v = t;
      // A subscripted string such as A$(BUF) reduces to A$.
      if (t.find("$(") != std::string::npos) v = t.substr(0, t.find('$') + 1);
      Log(kLogUnbelievable, kAsmReturnVar + v);
      int k = 0;
      for (int n = 1; n <= std::min(asm_param_count_, 9); ++n) {
        if (asm_params_[static_cast<size_t>(n)].Name == v) {
          k = n;
          break;
        }
      }
      if (k == 0) {
        Log(kLogError, kAsmNotParam1 + v + kAsmNotParam2 + Where());
      } else {
        AsmParam& par = asm_params_[static_cast<size_t>(k)];
        Log(kLogUnbelievable, kAsmRegister + std::to_string(par.Register));
        if (v.find('$') != std::string::npos) {
          par.Returned = true;
          size_t open = t.find('(');
          // The text after '(' (at most 20 characters) loses its last character, the ')': A$(BUF)
          // gives BUF.
          std::string buf = open == std::string::npos ? std::string() : TrimCtl(t.substr(open + 1, 20));
          if (!buf.empty()) buf.pop_back();
          Log(kLogUnbelievable, kAsmBuffer + buf);
          asm_source_.push_back("");
          asm_source_.push_back(FormatAsmLine("", "LI R0," + buf, kAsmPrepare));
          asm_source_.push_back(FormatAsmLine("", "MOV R" + std::to_string(par.Register) + ",R1", ""));
          asm_source_.push_back(FormatAsmLine("", "BLWP @STRSTR", ""));
          // Each string parameter that is not returned gets MOV *Rn,Rn at the same spot, so these
          // lines come out in reverse parameter order.
          size_t at = std::min(asm_get_index_, asm_source_.size());
          for (int n = 1; n <= asm_get_count_; ++n) {
            const AsmParam& sp = asm_params_[static_cast<size_t>(n)];
            if (!sp.IsString || sp.Returned) continue;
            std::string r = std::to_string(sp.Register);
            asm_source_.insert(asm_source_.begin() + static_cast<std::ptrdiff_t>(at),
                               FormatAsmLine("", "MOV *R" + r + ",R" + r, kAsmLoadString));
          }
        }
      }
    }
    // Every ASMEND ends with the jump back, whether or not it returns a result.
    asm_source_.push_back("");
    asm_source_.push_back(FormatAsmLine("", "B @RTN", kAsmBack));
    return;
  }

  std::string line = b;
  // The first 7 characters (label field) are kept; BREAK in the next five becomes the DATA line,
  // and the rest follows unchanged.
  if (line.size() >= 12 && UpperAscii(line.substr(7, 5)) == "BREAK")
    line = line.substr(0, 7) + "DATA >0113" + line.substr(12);
  asm_source_.push_back(line);
}

}  // namespace sxb

#pragma once
// One line of a tokenized XB program, shared by the tokenizer and the PROGRAM
// and MERGE writers.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace xbt {

struct TLine {
  int32_t LineNr = 0;
  std::string Text;    // the statement part, trimmed
  std::string Tokens;  // token bytes, without the length byte and the end byte
};

// Raised by the writers when a program cannot be stored in the requested form;
// the message says why.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace xbt

#pragma once
// Library entries of the XBTokenize option text.
#include <string>
#include <string_view>

namespace pelmora {

constexpr int kDefaultVerbosity = 3;
constexpr int kResultLogFailed = 50;

// Value of a one-character key in a ";"-separated option text (key compared
// without regard to case, value as written), or empty.
std::string GetOption(std::string_view options, std::string_view key);

// The "v" entry as a level: its decimal value, or 3 when absent, empty or not
// a decimal number.
int Verbosity(std::string_view options);

}  // namespace pelmora

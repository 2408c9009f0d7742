#pragma once
// Command texts for child processes, which are always started without a
// shell: the text is split into the program and its arguments first, and
// placeholders are replaced inside each argument afterwards, so a file name
// with blanks or quotes stays one argument and can never become a command.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Splits at blanks and tabs; a double-quoted part groups (the quotes are
// removed), and a doubled quote inside a quoted part stands for one quote.
// The first element is the program. An empty or blank text gives no elements.
std::vector<std::string> SplitCommandLine(std::string_view text);

// Replaces every occurrence of each placeholder name (compared without regard
// to case) in one left-to-right pass; at each position the earliest entry of
// the list that matches wins, and a replaced text is never searched again.
std::string ReplacePlaceholders(std::string_view text,
                                const std::vector<std::pair<std::string, std::string>>& placeholders);

#pragma once
// The XB compiler's custom routine line.
#include <string>
#include <vector>

// "10000 DATA " and the routine names in order, separated by ",".
std::string CompilerPatchLine(const std::vector<std::string>& names);

#pragma once
// The Qt-free rules of the build: the option strings handed to the
// translator and the tokenizer, and the XB compiler's custom routine line.
#include <string>
#include <vector>

// "-debug" when wanted, " -STDLIB ", " -LCLINK ", then "-ASMFILE=" and the
// double-quoted assembler file name; no "-ASMFILE=" when asmFile is empty.
std::string TranslatorOptions(bool debug, bool standardLib, bool lowerCaseLink, const std::string& asmFile);

// "-mem=" and the memory setting and a blank, then " -TiBas" and " -V9T9"
// when chosen.
std::string TokenizerOptions(const std::string& memBase, bool tiBasic, bool v9t9);

// "10000 DATA " and the routine names in order, separated by ",".
std::string CompilerPatchLine(const std::vector<std::string>& names);

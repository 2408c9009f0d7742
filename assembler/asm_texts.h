/*
 * Holds the fixed texts of the assembler: the banner and version, the error texts indexed by error
 * code with names for those codes, the printf formats of the run's messages, and the usage text
 * printed one line at a time. A queued error code is also the index into kErrorTexts, so the texts
 * and the named codes must stay in step.
 */
#pragma once
// Every fixed text of the zelk assembler in one place, shared by the code and
// its tests.
#include <cstddef>

namespace zelk {

// kVersion appears in the console banner and in the object file's closing record, and
// kDefaultTitle is the listing title until TITL sets one.
inline constexpr const char* kBanner = "Zelk Cross Assembler";
inline constexpr const char* kVersion = "v3.5/d";
inline constexpr const char* kDefaultTitle = "VERSION 3.5/D";

// Error texts indexed by error code.
inline constexpr const char* kErrorTexts[32] = {
    "NO_ERROR",
    "FATAL SYMBOL TABLE OVERFLOW",
    "FATAL CAN'T GET COMMON",
    "FATAL CAN'T GET MEMORY",
    "FATAL DSR ERROR",
    "SYNTAX ERROR",
    "INVALID REF",
    "OUT OF RANGE",
    "MULTIPLE SYMBOLS",
    "INVALID MNEMONIC",
    "BAD FWD REFERENCE",
    "INVALID TERM",
    "INVALID REGISTER",
    "INVALID INDEX REGISTER R0",
    "SYMBOL TRUNCATION",
    "UNDEFINED SYMBOL",
    "COM TABLE OVERFLOW",
    "PEND ASSUMED",
    "DEND ASSUMED",
    "CEND ASSUMED",
    "END ASSUMED",
    "COPY ERROR",
    "PASS1 AND PASS2 SYMBOL ADDRESS OR VALUE OUT OF SYNC",
    "VALUE OVERFLOW OR NEGATIVE",
    "PROGRAM COUNTER OUT OF RANGE (GT >FFFF)",
    "NESTING #IF/#IFDEF/#IFNDEF TOO DEEP",
    "MULTIPLE #ELSE",
    "USED #ELSE WITHOUT #IF",
    "USED #ENDIF WITHOUT #IF",
    "INVALID DIRECTIVE",
    "USED #IF WITH UNDEFINED SYMBOL",
    "MISSING #ENDIF",
};
// This must equal the size of kErrorTexts. Index 0 is not an error, and codes 2 and 30 have texts
// but no name in ErrorCode.
inline constexpr int kErrorTextCount = 32;

// Error codes by name.
enum ErrorCode : int {
  kErrSymbolOverflow = 1,
  // This is reported when std::bad_alloc escapes anywhere in the run, and the run then exits with
  // code 5.
  kErrNoMemory = 3,
  kErrDsr = 4,
  kErrSyntax = 5,
  kErrInvalidRef = 6,
  // TITL turns this error from a too-long quoted text into a syntax error but keeps the cut text;
  // IDT keeps the cut text and reports this error.
  kErrRange = 7,
  kErrMultiple = 8,
  kErrMnemonic = 9,
  // Reported in pass 2 for an EQU whose pass-1 value used a symbol not yet defined, as recorded in
  // kForwardInEqu.
  kErrForward = 10,
  kErrInvalidTerm = 11,
  kErrRegister = 12,
  kErrIndexR0 = 13,
  kErrTruncation = 14,
  kErrUndefined = 15,
  kErrComOverflow = 16,
  kErrPendAssumed = 17,
  kErrDendAssumed = 18,
  kErrCendAssumed = 19,
  kErrEndAssumed = 20,
  kErrCopy = 21,
  kErrSync = 22,
  kErrOverflow = 23,
  kErrPcRange = 24,
  kErrNesting = 25,
  kErrMultipleElse = 26,
  kErrElseWithoutIf = 27,
  kErrEndifWithoutIf = 28,
  kErrDirective = 29,
  kErrMissingEndif = 31,
};

// Messages (printf formats).
inline constexpr const char* kMsgCantOpenInput = "Can't open input file <%s>\n";
inline constexpr const char* kMsgCantOpenOutput = "Can't open output file <%s>\n";
inline constexpr const char* kMsgCantOpenList = "Can't open list file <%s>\n";
// Used when a flush, a stream error or the fclose of the object or list file fails; the run then
// ends with exit code 3.
inline constexpr const char* kMsgCantWrite = "Can't write output file <%s>\n";
// Printed when no -I option names a source; the run then returns 0 unless an error was already
// counted.
inline constexpr const char* kMsgNoInput = "No input file\n";
// Printed for -C, after which AssembleMain returns 1 before opening any file.
inline constexpr const char* kMsgCompressed = "Compressed object code is not functional ... do not use this option.\n";
inline constexpr const char* kMsgSyncDetail = "NAME: %s, PREVIOUS VALUE: >%04X, NEW VALUE: >%04X";
inline constexpr const char* kMsgRefAtZero =
    "WARNING: REFERENCE TO %s AT ADDRESS >0000 ENDS ITS CHAIN, IT AND THE REFERENCES BEFORE IT ARE LOST";
inline constexpr const char* kMsgLoneByte =
    "WARNING: BYTE AT >%04X LOST, THE LONE BYTE AT >%04X IS WRITTEN AS A WHOLE WORD - %04u";
inline constexpr const char* kUndefinedHeading = "THE FOLLOWING SYMBOLS ARE UNDEFINED:";
inline constexpr const char* kPass1Errors = " PASS 1 ERRORS\n";
inline constexpr const char* kPass2Errors = " PASS 2 ERRORS\n";
inline constexpr const char* kEndLineText = "       END";

// Usage text, one entry per line.
inline constexpr const char* kUsageLines[] = {
    "Zelk CrossAssembler for TMS9900 assembly source code.",
    "",
    "Usage  : Zelk -I<input file> [-O<output file>] [-L[<list file>]] [Options]",
    "",
    "Example: Zelk -Iprogram.asm -L -R -S",
    "",
    "Commands:",
    " -I filename    Input source file",
    " -O filename    Output object file",
    " -L filename    Output list file",
    "                If no output or list filename is defined, output",
    "                and list filename is same as input filename with",
    "                extensions '.obj' and '.lst'.",
    "",
    "Options:",
    " -R             Define registers R0 through R15",
    " -L             Create listfile",
    " -S             Add symbol table dump to list file",
    " -s             Add segment table dump to list file",
    " -P             Print symbol table dump to console",
    " -C             Object file in compressed format (not functional)",
    " -D symbol      Define symbol (max 6 characters and with value 0)",
    " -V             Verbose mode, show some info about the process",
    "                Note: a name written after any option is taken as its",
    "                value ('-R file.asm' consumes 'file.asm'), so always",
    "                name the source file with -I.",
    "",
    "Result codes:",
    "  0             No error(s)",
    "  1             Assembler errors",
    "  2             Can't open or read input file",
    "  3             Can't open output file",
    "  4             Symbol table overflow",
    "  5             Memory error (malloc failed)",
    "",
};

}  // namespace zelk

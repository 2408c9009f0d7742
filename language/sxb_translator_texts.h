/*
 * Text constants of the SXB translator, grouped by the part of the run that logs or raises them:
 * the run itself, the main pass, statements, libraries and includes, embedded assembler, loops,
 * line numbering and labels, and the forms that cannot be translated. Each is an inline constexpr
 * C string, so every translation unit that includes the header shares one definition and tests can
 * compare log output against the same text. Several messages spell out a limit that
 * sxb_translator_run.h also defines as a constant (kMaxLines, kMaxSubroutines, kMaxLoops and
 * others), so changing a limit there leaves the matching text here stale until it is edited as
 * well.
 */
#pragma once
// Every text the SXB translator logs or raises, in one place so that the code
// and its tests share them. Messages built from parts keep their parts here.
namespace sxb_text {

// Run
inline constexpr const char* kStarting = "starting to convert SXB to XB ....";
inline constexpr const char* kDebugActive = "Debug is active: Lines starting # will be included";
// kAsmWritten1 and kAsmWritten2 are the two halves of one message, with the assembler file's name
// between them; the other pairs ending in 1 and 2 below work the same way.
inline constexpr const char* kAsmWritten1 = "Embedded Assembler: File ";
inline constexpr const char* kAsmWritten2 = " written";
inline constexpr const char* kLeftInQueue = ">>> ";
// This is the same case that Run::AsmFileMissing reports to the caller: embedded assembler was
// found, but no assembler file was given.
inline constexpr const char* kNoAsmFile = "ERROR: Embedded Assembler found, but no -ASMFILE= path given.";

// Main pass
inline constexpr const char* kErrorReading = "Error reading SXB input file";
inline constexpr const char* kInsertingOos = "Inserting Out-of-Sequence statements (generated GOSUB lines)";
inline constexpr const char* kNoSubs = "No SUB-Routines. Finish program first.";
// kReserved1 ends without a blank and kReserved2 starts without one, while kSimilar1 ends with a
// blank, so the spacing between the parts differs from one pair to another.
inline constexpr const char* kReserved1 = "Warning:";
inline constexpr const char* kReserved2 = "is a reserved word in XB Compiler.";
inline constexpr const char* kSimilar1 = "Warning: ";
inline constexpr const char* kSimilar2 = " and ";
// kSimilar1, kSimilar2 and kSimilar3 wrap two names, as in "Warning: ABCDEFG and ABCDEFH too
// similar"; kStdSimilar applies the same six-character test against the names of the standard
// routines.
inline constexpr const char* kSimilar3 = " too similar for XB Compiler (only 6 significant chars)";
inline constexpr const char* kStdSimilar = " is too similar to standard routine for XB Compiler (only 6 significant chars)";
inline constexpr const char* kInvalidName = " is invalid in XB Compiler.";
inline constexpr const char* kListOfSubs = "List of SUB-Routines:";
inline constexpr const char* kLookingInLib = "Looking in Library for: ";
inline constexpr const char* kReadUserLib = "Read User-libfile ";
inline constexpr const char* kReadPkgLib = "Read Package-libfile ";
inline constexpr const char* kReadStdLib = "Read Standard-libfile ";
inline constexpr const char* kNotDeclared1 = "Warning: Subroutine ";
inline constexpr const char* kNotDeclared2 = " not declared";
// The 2048 in this text is the value of sxb::kMaxLines.
inline constexpr const char* kTooManyLines = "ERROR: Program too long (max 2048 lines).";
inline constexpr const char* kCaseNotClosed = "ERROR: CASE without ENDCASE";
inline constexpr const char* kQueueNoEnd = "ERROR: Generated GOSUB blocks do not come to an end.";
inline constexpr const char* kBlockNotClosed = "ERROR: BEGIN without END, block statements left over";

// Statements
inline constexpr const char* kBadChar1 = "ERROR: Unrecognized character in Pos.";
inline constexpr const char* kHex1 = "Hex: $";
inline constexpr const char* kHex2 = " replaced with ";
inline constexpr const char* kCaseValue = "Case Value: ";
inline constexpr const char* kCaseCommand = "Case Command: ";
inline constexpr const char* kCaseBegin = "Case BEGIN found.";
inline constexpr const char* kEndcase = "ENDCASE found.";
inline constexpr const char* kCaseFound = "CASE found. Variable: ";
inline constexpr const char* kEndFound = "END found: ";
inline constexpr const char* kElseFound = "ELSE found ... updating line ";
inline constexpr const char* kElseBeginFound = "ELSE BEGIN found ... updating line ";
inline constexpr const char* kSameLineBegin = "Remove same-line BEGIN-END sequence: ";
inline constexpr const char* kSubstBegin = "Substitute BEGIN with GOSUB.";
inline constexpr const char* kNoEqualConst = "No equal-sign in CONST declaration: ";
inline constexpr const char* kConst = "CONST: ";
inline constexpr const char* kCharReplace = "CHAR: Replace ";
inline constexpr const char* kLineNr = "Line-nr: ";
inline constexpr const char* kLabel = "Label: ";
inline constexpr const char* kStatement = "Statement: ";
inline constexpr const char* kInNeedsVar = "IN[ needs a simple variable";
inline constexpr const char* kInNoBracket = "ERROR: IN[ without closing ]: ";
inline constexpr const char* kBadCharRef = "Invalid #CHAR reference ";
// Unlike the 1 to 32536 range in kOutOfRange, this is one of the input failures that the public
// header says end the run with SxbTranslatorError, as does kBadCharRef.
inline constexpr const char* kLineNrTooLarge = "Line number does not fit 32 bits: ";
inline constexpr const char* kDoubleDoubleColon = "Warning: Double-Double-Colon: ";
inline constexpr const char* kColonRem = "Warning: <:: REM> will not compile: ";
inline constexpr const char* kTrailingSemicolon = "Warning: Trailing semicolon found: ";
inline constexpr const char* kTrailingColons = "Warning: Trailing double-colon found: ";
inline constexpr const char* kLowerCaseChar = "Warning: Lower-Case used in CALL CHAR: ";

// Libraries, packages, includes
inline constexpr const char* kReadPackageFile = "Read Package file ";
inline constexpr const char* kPackageNr = "Package #";
inline constexpr const char* kInternal = "Internal: ";
inline constexpr const char* kAddInternal = "Additional internal Subroutines: ";
inline constexpr const char* kLocalSub = "Found local User Subroutine ";
inline constexpr const char* kFoundCall = "Found CALL ";
inline constexpr const char* kUserSub = "Found User Subroutine ";
inline constexpr const char* kPkg = "Pkg: ";
inline constexpr const char* kLibNotFound1 = "WARNING: Library ";
inline constexpr const char* kLibNotFound2 = " not found. Check installation.";
inline constexpr const char* kFoundSub = "Found Sub-Routine ";
inline constexpr const char* kIncludeTrace = "#INLCUDE: ";
inline constexpr const char* kIncludeRead1 = "#INCLUDE read, ";
inline constexpr const char* kIncludeRead2 = " lines read.";
inline constexpr const char* kIncludeNotFound1 = "Error: #INCLUDE ";
inline constexpr const char* kIncludeNotFound2 = " not found!";
// The 16 in the text is sxb::kMaxIncludeDepth.
inline constexpr const char* kIncludeTooDeep = "ERROR: #INCLUDE nested too deeply (max 16): ";
inline constexpr const char* kIncludeTooLong = "ERROR: Too many source lines after #INCLUDE ";
// The 256 in the text is sxb::kMaxSubroutines.
inline constexpr const char* kTooManySubs = "ERROR: Too many subroutines (max 256).";
// The 255 in the text is sxb::kMaxPackageRules.
inline constexpr const char* kTooManyRules = "ERROR: Too many package rules (max 255).";
inline constexpr const char* kRulesNoEnd = "ERROR: Package rules do not come to an end: ";
inline constexpr const char* kPackageMissing = "Package file not found: ";
inline constexpr const char* kCannotRead = "Cannot read file ";

// Embedded assembler
inline constexpr const char* kAsmProc = "ASM Procedure: ";
// kAsmPar, kAsmReturnVar, kAsmRegister and kAsmBuffer start with three blanks, so they indent
// beneath the kAsmProc line of their procedure; kAsmRegister ends in "R", ready for a register
// number to follow.
inline constexpr const char* kAsmPar = "   Par.";
inline constexpr const char* kAsmReturnVar = "   Return variable: ";
inline constexpr const char* kAsmRegister = "   Register: R";
inline constexpr const char* kAsmBuffer = "   Buffer: ";
// This text begins with "*", which marks a comment line in TMS9900 assembler source.
inline constexpr const char* kAsmNoParam = "* No parameter.";
inline constexpr const char* kAsmGetParam = "Get parameter: ";
inline constexpr const char* kAsmPrepare = "Prepare to return string buffer";
inline constexpr const char* kAsmLoadString = "Load actual string address.";
inline constexpr const char* kAsmBack = "Back to compiler.";
inline constexpr const char* kAsmNotParam1 = "Return variable ";
inline constexpr const char* kAsmNotParam2 = " is not a parameter";
// The 10 in the text is sxb::kMaxAsmParams; asm_params_ holds one more slot than that.
inline constexpr const char* kAsmTooManyParams = "ERROR: Too many ASM parameters (max 10): ";

// Loops, numbers, labels
inline constexpr const char* kWhileTooLong = "ERROR: WHILE condition too long (max 64 char)";
inline constexpr const char* kNestingError = "ERROR: REPEAT/WHILE nesting error.";
// The 32 in the text is sxb::kMaxLoops, the size of loop_stack_.
inline constexpr const char* kTooManyLoops = "ERROR: Too many nested loops (max 32).";
// kRepeatOpen and kWhileOpen end in "line ", ready for the line where the unclosed loop began.
inline constexpr const char* kRepeatOpen = "ERROR: REPEAT without UNTIL in line ";
inline constexpr const char* kWhileOpen = "ERROR: WHILE without ENDWHILE in line ";
inline constexpr const char* kRemoveComment = "Remove comment ";
inline constexpr const char* kRepeat = "REPEAT: ";
inline constexpr const char* kEndwhileExpected = "ERROR in Nesting: ENDWHILE expected in line ";
inline constexpr const char* kUntilExpected = "ERROR in Nesting: UNTIL expected in line ";
// A loop must close in the same BEGIN block, CASE branch or SUB where it opened.
inline constexpr const char* kLoopCrossesBlock =
    "ERROR: Loop ends in another block or subprogram than it began in (BEGIN ... END, CASE branch, SUB), in line ";
inline constexpr const char* kNumbering = "ERROR in line-numbering! ";
inline constexpr const char* kUsedTwice = " used twice.";
inline constexpr const char* kLargerThan = " larger than ";
inline constexpr const char* kOverwriting = "Overwriting Line-Number ";
inline constexpr const char* kWith = " with ";
// This 1 to 32536 range applies to the XB line numbers the run assigns; it is separate from the
// 32-bit limit of kLineNrTooLarge.
inline constexpr const char* kOutOfRange = "Error: Line-Number out of range! (1-32536).";
inline constexpr const char* kLineNumberTable = "Line Number Table";
inline constexpr const char* kLabelErr1 = "Error: Label ";
inline constexpr const char* kNotUnique = " not unique.";
// The 501 in the text is sxb::kMaxLabels.
inline constexpr const char* kTooManyLabels = "ERROR: Too many labels (max 501).";
inline constexpr const char* kLabelNoLine1 = "Warning: Label ";
inline constexpr const char* kLabelNoLine2 = " is not followed by a program line.";
inline constexpr const char* kLabelReplace1 = "Label replace: <";
inline constexpr const char* kLabelReplace2 = "> => ";
inline constexpr const char* kStandardXb = "Standard Extended Basic:";
inline constexpr const char* kLinesUsed = "Internal lines used: ";
// The four values named here are the line_start, line_increment, gosub_start and sub_start
// arguments of ConvertSxbToXb; for example, a start of 100 with increment 0 breaks the rule that
// both must be at least 1.
inline constexpr const char* kBadNumbering = "Line start and increment must be at least 1, the first GOSUB and SUB lines 0 or more.";
// Writing the XB file over its own SXB source would destroy the input.
inline constexpr const char* kSameFile = "Output file is the same as the input file: ";

// Forms that cannot be translated and mistakes XB reports only at run time.
// Messages naming a source line end with kInLine and its number.
inline constexpr const char* kInLine = ", in line ";
// kInLibrary is another ending, beside kInLine, for statements that come from a library subprogram
// rather than a line of the user's source.
inline constexpr const char* kInLibrary = ", in a library subprogram";
inline constexpr const char* kLineTooLong1 = "ERROR: The XB line made of this statement is too long for XB (";
// kLineTooLong1 and kLineTooLong2 wrap the character count of the generated line.
inline constexpr const char* kLineTooLong2 = " characters, more than the 254 bytes of an XB line once tokenized)";
inline constexpr const char* kLineNotTokenizable = "ERROR: The XB line made of this statement has too many parts for XB";
inline constexpr const char* kConstantLoop = "ERROR: Constant refers to itself: ";
inline constexpr const char* kConstantTooLong = "ERROR: Constant grows longer than an XB line: ";
// A chain of constants defined through one another is followed to at most 64 levels, as the text
// states; a cycle is reported through kConstantLoop instead.
inline constexpr const char* kConstantTooDeep = "ERROR: Constants nested more than 64 deep: ";
inline constexpr const char* kConstantTwice = "ERROR: Constant declared twice: ";
inline constexpr const char* kLabelUndefined = "ERROR: Label used but never defined: ";
inline constexpr const char* kElseNoIf = "ERROR: ELSE without IF or CASE (ELSE must follow END on the same line)";
inline constexpr const char* kElseColon = "ERROR: ELSE: in a CASE (write ELSE and the statement, without a colon)";
inline constexpr const char* kElseTwice = "ERROR: Second ELSE in a CASE";
// Every matching value adds to the ON index: a value given twice makes it
// point past the branches (BAD VALUE), and RND in the selector takes a new
// value for each comparison.
inline constexpr const char* kCaseValueTwice = "ERROR: CASE value given twice: ";
inline constexpr const char* kCaseSelectorRnd =
    "ERROR: CASE selector with RND (it is compared once per value): assign it to a variable first";
inline constexpr const char* kCaseBranchLoop =
    "ERROR: A loop in a CASE branch needs a block around it (value: BEGIN, the loop, END)";
inline constexpr const char* kEmptyBranch =
    "ERROR: THEN or ELSE with nothing after it (XB needs a statement or a line number there)";
inline constexpr const char* kReturnInBlock =
    "ERROR: RETURN in a BEGIN block or CASE branch only leaves the block (XB runs it as a GOSUB), not the subroutine";
inline constexpr const char* kLoopNoCondition = "ERROR: WHILE or UNTIL without a condition";
inline constexpr const char* kCaseNoSelector = "ERROR: CASE without a value to compare (CASE expression OF)";
inline constexpr const char* kEndElseNoBlock = "ERROR: END ELSE without a BEGIN block to end";
inline constexpr const char* kCaseNoValue = "ERROR: CASE line without a value before its colon (value: statement)";
inline constexpr const char* kElseAfterBlock =
    "ERROR: ELSE after the END of a block that IF ... THEN BEGIN did not open (a CASE branch or an ELSE block)";
inline constexpr const char* kEndElseBegin = "ERROR: BEGIN after END ELSE must follow ELSE directly";
inline constexpr const char* kStrayEndcase = "ERROR: ENDCASE without CASE";
inline constexpr const char* kStraySubend = "ERROR: SUBEND without SUB";
inline constexpr const char* kSubNoSubend = "ERROR: SUB without SUBEND";
// Leaving a block by GOTO is only a warning, because the program keeps running until memory fills,
// while jumping into a block (kGotoIntoBlock1 and 2) is an error, because XB stops at the block's
// RETURN; the label goes between the two parts.
inline constexpr const char* kGotoLeavesBlock1 = "Warning: GOTO ";
inline constexpr const char* kGotoLeavesBlock2 =
    " leaves its CASE branch or BEGIN block: its GOSUB never returns (memory full in the end)";
inline constexpr const char* kGotoIntoBlock1 = "ERROR: GOTO ";
inline constexpr const char* kGotoIntoBlock2 =
    " jumps into a CASE branch or BEGIN block from outside: its RETURN finds no GOSUB (XB stops with CAN'T DO THAT)";
// kStdLibNotUsed1 and kStdLibNotUsed2 wrap the subprogram name; std_lib_calls_ keeps the source
// line of each such first call for this message.
inline constexpr const char* kStdLibNotUsed1 = "Warning: CALL ";
inline constexpr const char* kStdLibNotUsed2 =
    " needs the standard library, which is not ticked (XB stops with SUBPROGRAM NOT FOUND)";

}  // namespace sxb_text

/*
 * Holds the fixed texts that the build code logs, throws and shows. Several come in parts that the
 * code joins around a file name, a number or a field name.
 */
#pragma once
// Captions, messages and keys of the Export menu's commands (SXB to XB,
// Tokenize, Build Project, TIdBit) and the post-processing command, kept in
// one place so that the code and its tests share them.

namespace build_texts {

// Menu items and buttons.
inline constexpr char kMenuBuild[] = "Build Project";
inline constexpr char kMenuSxbToXb[] = "SXB to XB";
inline constexpr char kMenuTokenize[] = "Tokenize";
inline constexpr char kMenuTIdBit[] = "TIdBit";
inline constexpr char kHideTab[] = "Hide Tab";

// SXB to XB.
inline constexpr char kSave[] = "Save ";
// Translate logs kSave, the SXB name, this text, the XB name and ".", for example "Save a.sxb and
// convert to a.xb.".
inline constexpr char kAndConvertTo[] = " and convert to ";
// Joined with kIncrement around the numbering as typed: "Start LineNr: 100, Increment: 10.".
inline constexpr char kStartLineNr[] = "Start LineNr: ";
inline constexpr char kIncrement[] = ", Increment: ";
inline constexpr char kPackageFile[] = "Package File: ";
// A whole line, logged instead of kPackageFile when no package is chosen.
inline constexpr char kPackageNone[] = "Package File: <none>.";
inline constexpr char kLibraryFile[] = "Library File: ";
// kLibraryMissing1 and kLibraryMissing2 wrap the library name in one warning.
inline constexpr char kLibraryMissing1[] = "Warning: Library File: ";
inline constexpr char kLibraryMissing2[] = " does not exist.";
// MakeBuildRequest joins these names to the compiler runtime folder.
inline constexpr char kCustomTxt[] = "custom.txt";
inline constexpr char kCustomLst[] = "custom.lst";
// CompilerPatchLine starts its line with this prefix and then lists the routine names.
inline constexpr char kPatchLinePrefix[] = "10000 DATA ";
// Thrown by Translate when the program holds embedded assembler but no assembler file is named.
inline constexpr char kNoRuntimeFolder[] =
    "The program holds embedded assembler, but the compiler runtime folder is not set (Edit / Preferences). "
    "The embedded assembler files were not written.";
// The number fields, as the Project page names them.
inline constexpr char kFieldLineStart[] = "Start Line Number";
inline constexpr char kFieldIncrement[] = "Increment";
inline constexpr char kFieldGosub[] = "Generated GOSUB";
inline constexpr char kFieldSub[] = "SUB Routines";
// kNotANumber1 and kNotANumber2 wrap the trimmed text after the field name.
inline constexpr char kNotANumber1[] = ": \"";
inline constexpr char kNotANumber2[] = "\" is an invalid integer";

// TIdBit.
inline constexpr char kTIdBitLevels[] = "Warning: All Debug Messages are Level 2 (Info)!";

// Tokenize.
inline constexpr char kAndTokenize[] = " and tokenize to ...";
// The leading blanks indent these lines under the Save line of the tokenize step.
inline constexpr char kTokenFile[] = "   Token File: ";
inline constexpr char kTokenOmitted[] = "   Token File ommitted.";
inline constexpr char kMergeFile[] = "   Merge File: ";
inline constexpr char kMergeOmitted[] = "   Merge File ommitted.";
// Only the PROGRAM clash asks for another name; the MERGE and cross-reference clashes use
// kOutputIsSource. Both are followed by the file name.
inline constexpr char kProgramIsSource[] =
    "Error: The PROGRAM file name is the SXB file itself; a build will not write it. Choose another name: ";
inline constexpr char kOutputIsSource[] = "Error: This output file is the SXB file itself and is not written: ";

// Build Project.
inline constexpr char kBuildStarted[] = "Build Process started.";
inline constexpr char kStep1[] = "Step 1: Convert Structured Extended Basic to Standard Extended Basic.";
inline constexpr char kStep2[] = "Step 2: Save Standard Extended Basic in TI internal format.";
// Logged in place of tokenizing when a full build's conversion counted errors.
inline constexpr char kTokenizeSkipped[] =
    "Tokenizing skipped: the conversion reported errors. The PROGRAM, MERGE and .vxr files of the last good build "
    "are kept.";
// Both summary prefixes are ten characters long, so the two counts line up in the log.
inline constexpr char kErrorsSummary[] = "Errors:   ";
inline constexpr char kWarningsSummary[] = "Warnings: ";
inline constexpr char kBuildTime[] = "Build time: ";
inline constexpr char kAttention[] = "Attention";
inline constexpr char kAttentionErrors[] = "Errors: ";
inline constexpr char kAttentionWarnings[] = ",  Warnings: ";
inline constexpr char kXbCopied[] = "XB Source copied do Clipboard.";

// Post-processing command.
inline constexpr char kExecuting[] = "Exectuting Post Processing command.";
// kArrow and kArrowEnd wrap the echoed command as "-> command <"; kArrow alone starts each output
// and error line.
inline constexpr char kArrow[] = "-> ";
inline constexpr char kArrowEnd[] = " <";
// The program name, argv[0], is appended.
inline constexpr char kCannotStart[] = "Warning: Post Processing command could not be started: ";
// The exit code and "." are appended.
inline constexpr char kExitStatus[] = "Warning: Post Processing command ended with exit status ";
inline constexpr char kCrashed[] = "Warning: Post Processing command ended abnormally.";
inline constexpr char kNotConfirmed[] = "Post Processing command not confirmed; it was not run.";
inline constexpr char kConfirmCaption[] = "Post Processing";
inline constexpr char kConfirmText[] = "This project runs the following command after each build without errors:\n\n";
inline constexpr char kConfirmProgram[] = "\n\nProgram: ";
inline constexpr char kConfirmArgument[] = "\nArgument: ";
inline constexpr char kConfirmQuestion[] = "\n\nRun this command now and after later builds?";
// Application settings: the approved commands, one key per project.
inline constexpr char kSecApproved[] = "PostProcApproved";

}  // namespace build_texts

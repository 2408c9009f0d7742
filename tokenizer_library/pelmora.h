#pragma once
// XBTokenize, the only export of libpelmora.so: converts an XB text file into
// a PROGRAM and a MERGE file, with an optional log file.
//
// Every argument is a zero-terminated 8-bit text; a null pointer counts as
// empty. Options: the tokenizer switches ("-MEM=" value, "-TIBAS", "-V9T9")
// and, after ";", library entries "key=value"; the key "v" is the highest
// message level written to the log file (default 3).
// Results: 0 success; 21 every wanted file written, but errors were logged in
// program lines (a refused line is left out); 10/11 the source cannot be
// opened/read; 20 tokenizing failed (nothing written); 30/40 the MERGE/PROGRAM
// file cannot be written (the other one is), 70 neither; 50 the log file
// cannot be created (nothing tokenized).
// Calls are serialised; the function never lets an exception out.
#include <cstdint>

#if defined(__GNUC__)
#define PELMORA_EXPORT __attribute__((visibility("default")))
#else
#define PELMORA_EXPORT
#endif

extern "C" PELMORA_EXPORT int32_t XBTokenize(const char* source_file, const char* program_file,
                                             const char* merge_file, const char* log_file, const char* options);

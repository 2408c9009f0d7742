#pragma once
// A TI-99/4A data file kept on the PC (a TIFILES or V9T9 header in front of
// its sectors), read into an editable model and written back. Reading is one
// function from the file's bytes to the model; writing builds the whole file
// in memory first, then replaces the file on disk keeping the previous version
// as "<name>.bak".
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "language/ti_headers.h"
#include "tools/data_records.h"

namespace ti {

struct TDataFile {
  bool V9T9 = false;      // the header form (TIFILES otherwise)
  std::string TiName;     // at most 10 characters
  bool Internal = false;  // INTERNAL (else DISPLAY)
  bool Variable = true;   // VARIABLE (else FIXED)
  bool Protected = false;
  int RecordLength = 80;
  TFileDescriptor Header;          // the descriptor as read (or as last written)
  std::vector<std::string> Lines;  // DISPLAY records
  std::vector<TRecordRow> Rows;    // INTERNAL records
};

// Reads a data file from its bytes. path appears in the messages only. On
// failure out is left as it was and error holds the message:
//   "Error: Unknown file format."  (shorter than a header)
//   "Error: " + path + " has no TIFILES or V9T9 header."
//   "Error: " + path + " is a program file"
// or a message about a record length or damaged records.
bool ParseDataFile(std::string_view bytes, const std::string& path, TDataFile& out, std::string& error);

// The whole file (header and sectors) for the model, with the descriptor it
// got. Fails with "Can't save with errors. Check n red entries.", a record
// length or record-too-long message, or "Nothing to save" for no records.
bool BuildDataFile(const TDataFile& file, std::string& bytes, TFileDescriptor& desc, std::string& error);

// Writes bytes to path: a temporary file beside it is written whole, an
// existing file then becomes path + ".bak" (replacing an older one), and the
// new file takes its place. When the backup cannot be made nothing is
// replaced. Returns false with a message when anything fails.
bool WriteDataFile(const std::filesystem::path& path, const std::string& bytes, std::string& error);

}  // namespace ti

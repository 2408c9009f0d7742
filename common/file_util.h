#pragma once
// File helpers shared by every module: whole-or-nothing writes, byte reads,
// file identity and the case-free look-up of names written on Windows.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

// Raised when a file cannot be read or written; the message names the file.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the whole file as bytes. Returns false when it cannot be opened or read.
bool ReadFileBytes(const fs::path& path, std::string& out);

// Writes data to path whole or not at all: a temporary file beside the target
// is written, flushed and renamed over it. Throws FileError on failure; the
// previous file (if any) is then left untouched.
void WriteFileAtomic(const fs::path& path, const std::string& data);
// Same, but returns false instead of throwing.
bool TryWriteFileAtomic(const fs::path& path, const std::string& data, std::string* error = nullptr);

// True when both names denote the same file (existing or not): compared by
// identity when both exist, else by their normalised absolute paths.
bool SameFile(const fs::path& a, const fs::path& b);

// Turns a name written on Windows into a local path: "\" becomes "/".
fs::path FromWindowsName(const std::string& name);

// Looks a file or folder up as given first; when it does not exist, each part
// of the path is looked up without regard to case in its parent folder. A "\"
// in the name is a folder separator. Returns nothing when not found.
std::optional<fs::path> FindFileNoCase(const std::string& name);

// Folder of the running executable (the program folder).
fs::path ProgramDir();

#pragma once
// A small INI-file store that keeps the file as the user wrote it.
//
// - Lines are kept in order: comments, blank lines and unknown keys survive.
// - Section and key names compare without regard to case.
// - Values are raw: ";", ",", "\" and quotes pass unchanged; blanks around
//   names and values are trimmed.
// - Booleans are written "1"/"0" and read as true when the value begins with
//   "1"; an integer that is not a number reads as the default.
// - Every write reaches the disk at once (temporary file + rename). The line
//   end style of a file read from disk (CR LF or LF) is kept.
// - Names and values containing CR or LF are refused (std::invalid_argument).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class IniFile {
 public:
  // Opens path (a missing or unreadable file is an empty store; writes to a
  // file that exists but could not be read throw FileError, so its contents
  // are never lost). New files are written with default_eol ("\n" or "\r\n").
  explicit IniFile(std::filesystem::path path, std::string default_eol = "\n");

  const std::filesystem::path& path() const { return path_; }
  // Re-reads the file from disk.
  void Reload();

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def = std::string()) const;
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;

  // Keys of a section in file order.
  std::vector<std::string> ReadSection(const std::string& section) const;
  // "key=value" lines of a section in file order (as a Windows profile
  // section read returns them), with their raw text.
  std::vector<std::string> ReadSectionLines(const std::string& section) const;
  std::vector<std::string> ReadSections() const;

  // Writes throw std::invalid_argument for names/values with CR or LF and
  // FileError when the file cannot be written.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  void DeleteKey(const std::string& section, const std::string& key);
  void EraseSection(const std::string& section);

  // The file's text as it would be written.
  std::string Text() const;

  // Groups many writes into one write of the file: while a Batch is alive the
  // writes only change the lines in memory; Commit() writes the file once
  // (throwing FileError on failure). A Batch left without Commit() (an
  // exception on the way) still tries to write what was changed.
  class Batch {
   public:
    explicit Batch(IniFile& ini) : ini_(ini) { ++ini_.batch_depth_; }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch();
    void Commit();

   private:
    IniFile& ini_;
    bool open_ = true;
  };

 private:
  struct Line {
    std::string raw;      // the line as read or built
    std::string section;  // for a header line: its name
    std::string key;      // for a key line: its trimmed name
    std::string value;    // for a key line: its trimmed value
    enum Kind { kOther, kSection, kKey } kind = kOther;
  };
  static Line ParseLine(const std::string& raw);
  // [begin, end) indexes of the section's body (after its header); begin is
  // npos when the section does not exist. The first header of that name counts.
  std::pair<size_t, size_t> FindSection(const std::string& section) const;
  const Line* FindKey(const std::string& section, const std::string& key) const;
  void Save();

  std::filesystem::path path_;
  std::string eol_;
  std::vector<Line> lines_;
  int batch_depth_ = 0;
  // The file exists but could not be read: it is never replaced by a store
  // that lacks its contents.
  bool unreadable_ = false;
  bool dirty_ = false;
};

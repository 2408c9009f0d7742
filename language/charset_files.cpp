/*
 * Converts a CharSetStore to and from two file forms: fixed-column ".cset" text and binary font
 * files of 8-byte records. CharSetFileText builds the text, and SaveCharSetFile writes it.
 * LoadCharSetFile cuts each line into fields and passes them to store.SetEntry, which does the
 * range checking. ImportFontFile skips an optional header, turns each record into 16 hex digits
 * and stores it as its own single group. ExportFontFile reverses this, checking every digit before
 * anything is written.
 */
#include "language/charset_files.h"

#include <system_error>

#include "common/file_util.h"
#include "common/text.h"
#include "language/char_classes.h"
#include "language/ti_headers.h"

namespace {

constexpr std::string_view kMagellanSignature = "MG02";
constexpr size_t kMagellanHeaderSize = 8;
// One font record holds one character, and its 8 bytes give the 16 hex digits of a pattern.
constexpr size_t kFontRecordSize = 8;

// An empty callback is allowed, so callers can pass no log and the messages are dropped.
void Log(const TLogProc& log, int level, const std::string& msg) {
  if (log) log(level, msg);
}

// Both font routines call this before touching the file, so a bad argument throws before the store
// or the file changes.
void CheckFontArgs(int set, int first_code) {
  if (set < 0 || set >= kCharSetCount) throw CharSetError("Character set " + std::to_string(set) + " out of range 0..2");
  if (first_code < 0 || first_code >= kCharCodeCount)
    throw CharSetError("Character code " + std::to_string(first_code) + " out of range 0..255");
}

// Pattern a set holds right after InitCharSets: the standard patterns in the
// first two sets, nothing in "Auxiliary".
std::string InitialPattern(int set, int code) { return set <= 1 ? DefaultPattern(code) : std::string(); }

// Callers pass only hex digits, because ExportFontFile checks IsHexDigit first; lower case falls
// through to the last line, so 'c' gives 12.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return c - 'a' + 10;
}

}  // namespace

std::string CharSetFileText(const CharSetStore& store) {
  std::string out;
  for (int set = 0; set < kCharSetCount; ++set) {
    for (int code = 0; code < kCharCodeCount; ++code) {
      const TCharDef& e = store.Entry(set, code);
      if (e.Pattern.empty() || e.Pattern == InitialPattern(set, code)) continue;
      // A character without a complete group is written as its own 8x8
      // group, so the fixed columns hold and the reader takes every line.
      bool grouped = e.Mode >= kGroupSingle && e.First >= 0 && e.Cols >= 1 && e.Rows >= 1;
      int32_t mode = grouped ? e.Mode : kGroupSingle;
      int32_t first = grouped ? e.First : code;
      int32_t cols = grouped ? e.Cols : 1;
      int32_t rows = grouped ? e.Rows : 1;
      std::string pattern = e.Pattern;
      // Pads a short pattern with '0' and cuts a longer one to kPatternLength, keeping the closing
      // quote at column 23.
      pattern.resize(kPatternLength, '0');
      // The key is always four digits because set+1 is 1..3 and code is below 1000: set 2, code
      // 255 gives 3255.
      out += std::to_string((set + 1) * 1000 + code);
      out += ",\"" + pattern + "\",";
      // The pad widths 3, 2 and 2 match the columns LoadCharSetFile reads at 27, 31 and 34.
      out += std::to_string(mode) + "-" + ZeroPadInt(first, 3) + ":" + ZeroPadInt(cols, 2) + "-" +
             ZeroPadInt(rows, 2) + "\r\n";
    }
  }
  // The closing empty line is passed over by the loader's blank-line check.
  out += "\r\n";
  return out;
}

bool SaveCharSetFile(const CharSetStore& store, const std::filesystem::path& file_name) {
  // Always returns true; a write failure leaves WriteFileAtomic as a FileError.
  WriteFileAtomic(file_name, CharSetFileText(store));
  return true;
}

bool LoadCharSetFile(CharSetStore& store, const std::filesystem::path& file_name) {
  std::error_code ec;
  // The error_code overload keeps a failing existence check from throwing, so it also returns
  // false.
  if (!std::filesystem::exists(file_name, ec)) return false;
  std::string data;
  if (!ReadFileBytes(file_name, data)) throw FileError("Can't read file " + file_name.string());
  const std::vector<std::string> lines = SplitLines(data);
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    // Blank and control-only lines, including the closing empty line, are passed over.
    if (TrimCtl(line).empty()) continue;
    const std::string where = "Character set file " + file_name.string() + ", line " + std::to_string(n + 1) + ": ";
    // Text of the 1-based columns [from, from + len), cut at the line's end.
    auto columns = [&](size_t from, size_t len) {
      // substr clips len at the line's end, so a 20-character line gives only 14 pattern
      // characters for columns(7, 16).
      return from - 1 < line.size() ? line.substr(from - 1, len) : std::string();
    };
    auto number = [&](const char* name, size_t from, size_t len) {
      int value = 0;
      std::string text = columns(from, len);
      if (!ParseInt32(text, value)) throw CharSetError(where + name + " \"" + text + "\" is not a number");
      return value;
    };
    // The set digit 1..3 becomes 0..2; out-of-range values and the separator columns are not
    // checked here but left to SetEntry.
    int set = number("set", 1, 1) - 1;
    int code = number("code", 2, 3);
    TCharDef def;
    def.Pattern = columns(7, kPatternLength);
    def.Mode = number("grouping mode", 25, 1);
    def.First = number("first code", 27, 3);
    def.Cols = number("columns", 31, 2);
    def.Rows = number("rows", 34, 2);
    // The message gets the file and line as a prefix; the entries from earlier lines stay set.
    try {
      store.SetEntry(set, code, def);
    } catch (const CharSetError& e) {
      throw CharSetError(where + e.what());
    }
  }
  return true;
}

int LastFontCode(int set) { return set == 0 ? 156 : 255; }

bool ImportFontFile(CharSetStore& store, int set, int first_code, const std::filesystem::path& file_name,
                    const TLogProc& log) {
  const std::string name = file_name.string();
  Log(log, kLogVerbose, kMsgImportFont + name);
  CheckFontArgs(set, first_code);
  std::string data;
  if (!ReadFileBytes(file_name, data)) {
    Log(log, kLogError, kMsgFontCantRead + name);
    return false;
  }
  // This is checked before header detection, so a 5-byte file is rejected even without a header.
  if (data.size() < kFontRecordSize) {
    Log(log, kLogError, kMsgFontTooShort + name);
    return false;
  }
  size_t pos = 0;
  // The TIFILES check runs first, so the Magellan signature is only tested on data without one.
  if (ti::HasTiFilesSignature(data)) {
    pos = ti::kHeaderSize;
    Log(log, kLogVerbose, kMsgTiFilesSkip);
  } else if (data.compare(0, kMagellanSignature.size(), kMagellanSignature) == 0) {
    pos = kMagellanHeaderSize;
    Log(log, kLogVerbose, kMsgMagellanSkip);
  }
  // A header longer than the data is an error, but data exactly as long as the header passes and
  // stores nothing.
  if (data.size() < pos) {
    Log(log, kLogError, kMsgFontTooShort + name);
    return false;
  }
  static const char kHex[] = "0123456789ABCDEF";
  // Stops at whichever comes first, the data's end or LastFontCode(set); a trailing partial record
  // is ignored. Set 0, first code 32 and a 1000-byte file without a header give codes 32..156, 125
  // records.
  for (int code = first_code; pos + kFontRecordSize <= data.size() && code <= LastFontCode(set);
       ++code, pos += kFontRecordSize) {
    TCharDef def;
    for (size_t i = 0; i < kFontRecordSize; ++i) {
      auto byte = static_cast<unsigned char>(data[pos + i]);
      // High nibble first in upper case, so byte 0x3C becomes "3C".
      def.Pattern += kHex[byte >> 4];
      def.Pattern += kHex[byte & 0x0F];
    }
    Log(log, kLogUnbelievable, "  " + std::to_string(code) + ": " + def.Pattern);
    def.Mode = kGroupSingle;
    def.First = code;
    def.Cols = 1;
    def.Rows = 1;
    store.SetEntry(set, code, def);
  }
  return true;
}

bool ExportFontFile(const CharSetStore& store, int set, int first_code, const std::filesystem::path& file_name,
                    const TLogProc& log) {
  const std::string name = file_name.string();
  Log(log, kLogVerbose, kMsgExportFont + name);
  CheckFontArgs(set, first_code);
  // A font export from 32 stops at 127, 96 characters or 768 bytes.
  const int last_code = first_code == 32 ? 127 : LastFontCode(set);
  std::string out;
  for (int code = first_code; code <= last_code; ++code) {
    // Appending 16 zeros before cutting turns an empty pattern into zero rows and cuts a longer
    // one.
    const std::string hex = (store.Entry(set, code).Pattern + std::string(kPatternLength, '0')).substr(0, kPatternLength);
    for (size_t i = 0; i < kPatternLength; i += 2) {
      auto hi = static_cast<unsigned char>(hex[i]), lo = static_cast<unsigned char>(hex[i + 1]);
      // The first bad digit abandons the whole export; out is only in memory, so no file is
      // touched.
      if (!IsHexDigit(hi) || !IsHexDigit(lo)) {
        Log(log, kLogError,
            kMsgFontNotHex + std::to_string(code) + " is not hexadecimal: " +
                store.Entry(set, code).Pattern);
        return false;
      }
      out += static_cast<char>(HexValue(static_cast<char>(hi)) * 16 + HexValue(static_cast<char>(lo)));
    }
  }
  std::string error;
  // The file is written only after every pattern has converted.
  if (!TryWriteFileAtomic(file_name, out, &error)) {
    Log(log, kLogError, error);
    return false;
  }
  Log(log, kLogVerbose, kMsgFontWritten + std::to_string(first_code) + " - #" + std::to_string(last_code));
  return true;
}

#include "tools/data_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/file_util.h"
#include "common/text.h"

namespace ti {
namespace {

// A V9T9 header has no signature: its bytes 38 to 127 are all zero.
bool LooksLikeV9T9(std::string_view bytes) {
  return std::all_of(bytes.begin() + 38, bytes.begin() + kHeaderSize, [](char c) { return c == '\0'; });
}

// The name as the header stores it: blanks and NULs around it removed.
std::string TrimName(std::string name) {
  auto pad = [](char c) { return c == ' ' || c == '\0'; };
  while (!name.empty() && pad(name.back())) name.pop_back();
  size_t b = 0;
  while (b < name.size() && pad(name[b])) ++b;
  return name.substr(b);
}

}  // namespace

bool ParseDataFile(std::string_view bytes, const std::string& path, TDataFile& out, std::string& error) {
  if (bytes.size() < kHeaderSize) {
    error = "Error: Unknown file format.";
    return false;
  }
  TDataFile f;
  if (HasTiFilesSignature(bytes)) {
    TTiFilesHeader h;
    ParseTiFilesHeader(bytes, h);
    f.Header = h.Desc;
    f.TiName = TrimName(h.FileName);
  } else if (LooksLikeV9T9(bytes)) {
    TV9T9Header h;
    ParseV9T9Header(bytes, h);
    f.Header = h.Desc;
    f.TiName = TrimName(h.FileName);
    f.V9T9 = true;
  } else {
    error = "Error: " + path + " has no TIFILES or V9T9 header.";
    return false;
  }
  const uint8_t flags = f.Header.Flags;
  if (flags & kFlagProgram) {
    error = "Error: " + path + " is a program file";
    return false;
  }
  f.Internal = flags & kFlagInternal;
  f.Variable = flags & kFlagVariable;
  f.Protected = flags & kFlagProtected;
  f.RecordLength = f.Header.RecordLength;
  if (!RecordLengthError(f.RecordLength, f.Variable).empty()) {
    error = "Error: " + path + " has the record length " + std::to_string(f.RecordLength) + ", which a " +
            (f.Variable ? "VARIABLE" : "FIXED") + " file cannot have.";
    return false;
  }
  std::string_view data = bytes.substr(kHeaderSize);
  if (data.size() > kMaxSectors * kSectorSize) {
    error = "Error: " + path + " is larger than a TI file can be (65535 sectors).";
    return false;
  }
  // The file holds the sectors its header counts; a header without a count
  // does not hide the data.
  if (f.Header.Sectors > 0) data = data.substr(0, std::min(data.size(), f.Header.Sectors * kSectorSize));
  // FIXED files count their records in the level-3 field.
  const size_t records = f.Variable ? 0 : f.Header.Level3Records;
  std::string damage;
  if (f.Internal)
    f.Rows = f.Variable ? DecodeInternalVariable(data, damage)
                        : DecodeInternalFixed(data, f.RecordLength, records, damage);
  else
    f.Lines = f.Variable ? DecodeDisplayVariable(data, damage)
                         : DecodeDisplayFixed(data, f.RecordLength, records, damage);
  if (!damage.empty()) {
    error = "Error: " + path + " is damaged: " + damage + ".";
    return false;
  }
  out = std::move(f);
  return true;
}

bool BuildDataFile(const TDataFile& file, std::string& bytes, TFileDescriptor& desc, std::string& error) {
  const int reclen = file.RecordLength;
  TRecordArea area;
  if (file.Internal)
    area = file.Variable ? EncodeInternalVariable(file.Rows, reclen) : EncodeInternalFixed(file.Rows, reclen);
  else
    area = file.Variable ? EncodeDisplayVariable(file.Lines, reclen) : EncodeDisplayFixed(file.Lines, reclen);
  if (!area.Error.empty()) {
    error = area.Error;
    return false;
  }
  if (area.Length == 0) {
    error = "Nothing to save";
    return false;
  }
  // A FIXED file's record count is a 16-bit header field.
  if (!file.Variable && area.Records > 0xFFFF) {
    error = "Error: Too many records: a FIXED file holds at most 65535 records.";
    return false;
  }
  TFileDescriptor d;
  d.Sectors = static_cast<uint16_t>(area.Data.size() / kSectorSize);
  d.Flags = static_cast<uint8_t>((file.Variable ? kFlagVariable : 0) | (file.Internal ? kFlagInternal : 0) |
                                 (file.Protected ? kFlagProtected : 0));
  const int per_sector = (file.Variable ? 254 : 256) / reclen;
  // FIXED length 1 gives 256 records a sector, which the byte holds as 0.
  d.RecordsPerSector = static_cast<uint8_t>(per_sector & 0xFF);
  d.EofOffset = file.Variable ? static_cast<uint8_t>(area.Length % kSectorSize) : 0;
  d.RecordLength = static_cast<uint8_t>(reclen);
  // The level-3 count: records for FIXED files, sectors for VARIABLE ones.
  d.Level3Records = file.Variable ? d.Sectors : static_cast<uint16_t>(area.Records);
  // The name is padded with blanks in both forms.
  std::string name = TrimCtl(file.TiName).substr(0, kTiNameSize);
  name.resize(kTiNameSize, ' ');
  bytes = file.V9T9 ? BuildV9T9Header({d, name, {}}) : BuildTiFilesHeader({d, name, {}});
  bytes += area.Data;
  desc = d;
  return true;
}

bool WriteDataFile(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A link keeps pointing at the file it names; that file is the one saved.
  fs::path target = path;
  if (fs::is_symlink(path, ec) && fs::exists(path, ec)) {
    fs::path resolved = fs::canonical(path, ec);
    if (!ec) target = resolved;
  }
  const bool had_file = fs::exists(target, ec);
  // A file the user may not write is refused, as a direct write would be.
  if (had_file && ::access(target.c_str(), W_OK) != 0) {
    error = "Error: Can't write " + target.string() + ": " + std::strerror(errno);
    return false;
  }
  // The new version is written whole beside the file first.
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  fs::path temp;
  for (int i = 0;; ++i) {
    temp = dir / ("." + target.filename().string() + ".new" + std::to_string(i));
    if (!fs::exists(temp, ec)) break;
  }
  std::string why;
  if (!TryWriteFileAtomic(temp, bytes, &why)) {
    error = "Error: " + why;
    return false;
  }
  // Then the old version becomes the backup, replacing an older one; when
  // that fails nothing is replaced.
  const fs::path backup = fs::path(target.string() + ".bak");
  if (had_file) {
    // Best effort: the new version keeps the old one's permissions.
    const fs::file_status old_status = fs::status(target, ec);
    if (!ec) fs::permissions(temp, old_status.permissions(), ec);
    fs::rename(target, backup, ec);
    if (ec) {
      error = "Error: Can't make the backup " + backup.string() + ": " + ec.message() + ". Nothing was saved.";
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    error = "Error: Can't write " + target.string() + ": " + ec.message();
    std::error_code ignore;
    if (had_file) fs::rename(backup, target, ignore);
    fs::remove(temp, ignore);
    return false;
  }
  return true;
}

}  // namespace ti

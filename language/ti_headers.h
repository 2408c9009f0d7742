#pragma once
// The two 128-byte headers that carry a TI-99/4A disk file's descriptor when
// the file lives on a PC: the TIFILES form (signature 07 "TIFILES") and the
// V9T9 form (TI file name first). Both are parsed into a struct and built from
// one, so the tokenizer's writers and the file tools share one layout.
#include <cstdint>
#include <string>
#include <string_view>

namespace ti {

constexpr size_t kHeaderSize = 128;
constexpr size_t kSectorSize = 256;
constexpr size_t kTiNameSize = 10;

// File type flags (both forms).
enum TiFileFlag : uint8_t {
  kFlagProgram = 0x01,    // PROGRAM memory image
  kFlagInternal = 0x02,   // INTERNAL data (clear: DISPLAY)
  kFlagProtected = 0x08,  // write-protected
  kFlagVariable = 0x80,   // VARIABLE-length records (clear: FIXED)
};

// The TI disk system's file descriptor fields that both headers carry.
struct TFileDescriptor {
  uint16_t Sectors = 0;  // number of 256-byte data sectors
  uint8_t Flags = 0;
  uint8_t RecordsPerSector = 0;
  uint8_t EofOffset = 0;  // where the data end within the last sector
  uint8_t RecordLength = 0;
  uint16_t Level3Records = 0;  // stored low byte first in both forms

  bool operator==(const TFileDescriptor&) const = default;
};

// TIFILES form: 07 "TIFILES", sectors (big-endian), flags, records per sector,
// EOF offset, record length, level-3 count (little-endian), TI name (10 bytes,
// zero padded), then reserved bytes.
struct TTiFilesHeader {
  TFileDescriptor Desc;
  std::string FileName;  // up to 10 bytes; trailing zeros and blanks dropped on parse
  std::string Reserved;  // bytes 26..127 as read; written as zeros when empty
};

// V9T9 form: TI name (10 bytes, blank padded), 2 reserved bytes, flags,
// records per sector, sectors (big-endian), EOF offset, record length,
// level-3 count (little-endian), then reserved bytes.
struct TV9T9Header {
  TFileDescriptor Desc;
  std::string FileName;  // up to 10 bytes; trailing blanks and zeros dropped on parse
  std::string Reserved;  // bytes 20..127 as read; written as zeros when empty
};

// The eight signature bytes of the TIFILES form.
constexpr std::string_view kTiFilesSignature{"\x07TIFILES", 8};

// True when data begins with the TIFILES signature (at least 8 bytes).
bool HasTiFilesSignature(std::string_view data);

// Parses the first 128 bytes of data. False when data is shorter than a header
// or (TIFILES) the signature is missing. A V9T9 header has no signature, so
// ParseV9T9Header accepts any 128 bytes; callers decide which form they have.
bool ParseTiFilesHeader(std::string_view data, TTiFilesHeader& out);
bool ParseV9T9Header(std::string_view data, TV9T9Header& out);

// Builds the 128 header bytes. The name is cut to 10 bytes; the TIFILES form
// pads it with zeros, the V9T9 form with blanks.
std::string BuildTiFilesHeader(const TTiFilesHeader& header);
std::string BuildV9T9Header(const TV9T9Header& header);

// The header in front of a file the tokenizer writes: the TIFILES form with an
// empty name, or the V9T9 form with ti_name.
std::string BuildFileHeader(const TFileDescriptor& desc, bool v9t9, std::string_view ti_name);

// Descriptor values of the tokenizer's three kinds of file.
// image_len: length of a PROGRAM memory image (its 8 leading bytes included);
// merge_len: MERGE data up to and including the FF after the end record.
// A size that is an exact multiple of 256 occupies exactly size/256 sectors.
TFileDescriptor ProgramShortDescriptor(uint32_t image_len);
TFileDescriptor ProgramLongDescriptor(uint32_t image_len);
TFileDescriptor MergeDescriptor(uint32_t merge_len);

}  // namespace ti

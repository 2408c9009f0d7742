/*
 * Converts between the two 128-byte header images and their structs, and derives descriptor values
 * for the tokenizer's output files. The parsers read fixed offsets into a TFileDescriptor, a
 * trimmed name and the reserved tail. The builders start from 128 zero bytes, copy the reserved
 * tail, then write the signature or name and the descriptor fields.
 */
#include "language/ti_headers.h"

namespace ti {
namespace {

// Returns the byte unsigned so values 0x80..0xFF do not sign-extend when shifted into 16-bit
// fields.
uint8_t At(std::string_view d, size_t i) { return static_cast<uint8_t>(d[i]); }

// Name bytes as stored, without the trailing padding (zeros or blanks).
std::string NameFrom(std::string_view d, size_t off) {
  // Only padding at the end is dropped: a name of all zeros or blanks parses as empty, and blanks
  // inside a name stay.
  std::string name(d.substr(off, kTiNameSize));
  while (!name.empty() && (name.back() == '\0' || name.back() == ' ')) name.pop_back();
  return name;
}

void PutName(std::string& h, size_t off, std::string_view name, char pad) {
  // Writes exactly 10 bytes: a longer name is cut, and a shorter one is filled with pad.
  for (size_t i = 0; i < kTiNameSize; ++i) h[off + i] = i < name.size() ? name[i] : pad;
}

void PutReserved(std::string& h, size_t off, const std::string& reserved) {
  // Only a tail of exactly the right length (102 bytes from offset 26, 108 from offset 20) is
  // copied, so a parsed header's Reserved comes back byte for byte; any other length, empty
  // included, leaves zeros.
  if (reserved.size() == kHeaderSize - off) h.replace(off, reserved.size(), reserved);
}

}  // namespace

bool HasTiFilesSignature(std::string_view data) { return data.substr(0, 8) == kTiFilesSignature; }

bool ParseTiFilesHeader(std::string_view data, TTiFilesHeader& out) {
  if (data.size() < kHeaderSize || !HasTiFilesSignature(data)) return false;
  TTiFilesHeader h;
  // Big-endian: bytes 01 02 give 0x0102 = 258 sectors.
  h.Desc.Sectors = static_cast<uint16_t>(At(data, 8) << 8 | At(data, 9));
  h.Desc.Flags = At(data, 10);
  h.Desc.RecordsPerSector = At(data, 11);
  h.Desc.EofOffset = At(data, 12);
  h.Desc.RecordLength = At(data, 13);
  // Little-endian, unlike Sectors: bytes 01 02 give 0x0201 = 513.
  h.Desc.Level3Records = static_cast<uint16_t>(At(data, 14) | At(data, 15) << 8);
  h.FileName = NameFrom(data, 16);
  h.Reserved = std::string(data.substr(26, kHeaderSize - 26));
  out = std::move(h);
  return true;
}

bool ParseV9T9Header(std::string_view data, TV9T9Header& out) {
  if (data.size() < kHeaderSize) return false;
  TV9T9Header h;
  h.FileName = NameFrom(data, 0);
  // Bytes 10 and 11 are not kept; BuildV9T9Header writes them as zeros.
  h.Desc.Flags = At(data, 12);
  h.Desc.RecordsPerSector = At(data, 13);
  h.Desc.Sectors = static_cast<uint16_t>(At(data, 14) << 8 | At(data, 15));
  h.Desc.EofOffset = At(data, 16);
  h.Desc.RecordLength = At(data, 17);
  h.Desc.Level3Records = static_cast<uint16_t>(At(data, 18) | At(data, 19) << 8);
  h.Reserved = std::string(data.substr(20, kHeaderSize - 20));
  out = std::move(h);
  return true;
}

std::string BuildTiFilesHeader(const TTiFilesHeader& header) {
  std::string h(kHeaderSize, '\0');
  PutReserved(h, 26, header.Reserved);
  h.replace(0, kTiFilesSignature.size(), kTiFilesSignature);
  const TFileDescriptor& d = header.Desc;
  h[8] = static_cast<char>(d.Sectors >> 8);
  h[9] = static_cast<char>(d.Sectors & 0xFF);
  h[10] = static_cast<char>(d.Flags);
  h[11] = static_cast<char>(d.RecordsPerSector);
  h[12] = static_cast<char>(d.EofOffset);
  h[13] = static_cast<char>(d.RecordLength);
  h[14] = static_cast<char>(d.Level3Records & 0xFF);
  h[15] = static_cast<char>(d.Level3Records >> 8);
  PutName(h, 16, header.FileName, '\0');
  return h;
}

std::string BuildV9T9Header(const TV9T9Header& header) {
  std::string h(kHeaderSize, '\0');
  PutReserved(h, 20, header.Reserved);
  PutName(h, 0, header.FileName, ' ');
  h[10] = h[11] = '\0';
  const TFileDescriptor& d = header.Desc;
  h[12] = static_cast<char>(d.Flags);
  h[13] = static_cast<char>(d.RecordsPerSector);
  h[14] = static_cast<char>(d.Sectors >> 8);
  h[15] = static_cast<char>(d.Sectors & 0xFF);
  h[16] = static_cast<char>(d.EofOffset);
  h[17] = static_cast<char>(d.RecordLength);
  h[18] = static_cast<char>(d.Level3Records & 0xFF);
  h[19] = static_cast<char>(d.Level3Records >> 8);
  return h;
}

std::string BuildFileHeader(const TFileDescriptor& desc, bool v9t9, std::string_view ti_name) {
  if (v9t9) return BuildV9T9Header({desc, std::string(ti_name), {}});
  return BuildTiFilesHeader({desc, {}, {}});
}

TFileDescriptor ProgramShortDescriptor(uint32_t image_len) {
  TFileDescriptor d;
  // Rounds up (257 bytes take 2 sectors); EofOffset counts the bytes in the last sector: 300 gives
  // 44, and an exact multiple of 256 gives 0.
  d.Sectors = static_cast<uint16_t>((image_len + kSectorSize - 1) / kSectorSize);
  d.Flags = kFlagProgram;
  d.EofOffset = static_cast<uint8_t>(image_len % kSectorSize);
  return d;
}

TFileDescriptor ProgramLongDescriptor(uint32_t image_len) {
  // First sector: the 10-byte descriptor record; then 254-byte slices of the
  // image after its 8 leading bytes; the last sector holds the remainder.
  uint32_t body = image_len >= 8 ? image_len - 8 : 0;
  TFileDescriptor d;
  // Example: image_len 600 gives body 592, 592 / 254 = 2 full slices, so 4 sectors, and EofOffset
  // 592 % 254 + 1 = 85.
  d.Sectors = static_cast<uint16_t>(body / 254 + 2);
  d.Flags = kFlagInternal | kFlagVariable;
  d.RecordsPerSector = 1;
  d.EofOffset = static_cast<uint8_t>(body % 254 + 1);
  d.RecordLength = 254;
  d.Level3Records = d.Sectors;
  return d;
}

TFileDescriptor MergeDescriptor(uint32_t merge_len) {
  uint32_t last = merge_len > 0 ? merge_len - 1 : 0;
  TFileDescriptor d;
  d.Sectors = static_cast<uint16_t>(last / kSectorSize + 1);
  d.Flags = kFlagVariable;
  d.RecordsPerSector = 1;
  // Unlike ProgramShortDescriptor, this is the last byte's position in its sector: 256 bytes give
  // 1 sector with EofOffset 255, and 257 bytes give 2 sectors with EofOffset 0.
  d.EofOffset = static_cast<uint8_t>(last % kSectorSize);
  d.RecordLength = 163;
  d.Level3Records = d.Sectors;
  return d;
}

}  // namespace ti

/*
 * Turns tokenized lines into Extended BASIC's program memory image and wraps it in a file.
 * TopAddress and UseLongForm use the memory setting and ProgramSizeOf's total to pick where the
 * image ends and which form is written. BuildProgramImage lays the lines downward from that top,
 * with a header of four words and a line-number table below them. BuildProgramFile writes the
 * image either whole after a short-form header, padded to a sector, or as sector records: first
 * the header words, then the rest in 254-byte slices.
 */
#include "language/program_writer.h"

#include <string>

#include "language/ti_headers.h"
#include "language/token_table.h"
#include "language/tokenizer_messages.h"

namespace xbt {
namespace {

// Big-endian, high byte first; only the low 16 bits of v are written.
void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>((v >> 8) & 0xFF);
  out += static_cast<char>(v & 0xFF);
}

}  // namespace

uint16_t TopAddress(std::string_view mem_setting, uint32_t size_total) {
  if (mem_setting == "IV254") return kTopLong;
  if (mem_setting == "FILES(3)") return kTopFiles3;
  if (mem_setting == "FILES(2)") return kTopFiles2;
  if (mem_setting == "FILES(1)") return kTopFiles1;
  if (mem_setting == "FILES(0)") return kTopFiles0;
  // Unknown settings fall back to kTopFiles3, as AUTO does up to kAutoLongAbove.
  if (mem_setting == "AUTO") return size_total > kAutoLongAbove ? kTopLong : kTopFiles3;
  return kTopFiles3;
}

bool UseLongForm(std::string_view mem_setting, bool long_format, uint32_t size_total) {
  // A setting starting with FILES keeps the short form at any size; every other setting, IV254
  // included, switches only above kAutoLongAbove unless long_format is set.
  return long_format || (size_total > kAutoLongAbove && mem_setting.substr(0, 5) != "FILES");
}

uint32_t ProgramSizeOf(const std::vector<TLine>& lines) {
  uint32_t size = 0;
  // Six bytes besides the tokens: four table bytes, the length byte and the end byte; a line of 10
  // token bytes counts 16.
  for (const auto& l : lines) size += static_cast<uint32_t>(l.Tokens.size()) + 6;
  return size;
}

ProgramImage BuildProgramImage(const std::vector<TLine>& lines, uint16_t top) {
  if (lines.empty()) throw WriteError(std::string(msg::kNoLines));
  for (const auto& l : lines) {
    // The length byte stores the token count plus one, so 254 token bytes give its largest value,
    // 255.
    if (l.Tokens.size() > 254) throw WriteError(std::string(msg::kTooManyTokens) + std::to_string(l.LineNr));
    if (l.LineNr < 0 || l.LineNr > 0xFFFF) throw WriteError(std::string(msg::kLineNrOutOfRange) + std::to_string(l.LineNr));
  }
  const int64_t n = static_cast<int64_t>(lines.size());
  // The first line ends at top, each following one just below the previous;
  // a line's address is that of its first token byte (the length byte
  // sits just below it).
  std::vector<int64_t> addr(lines.size());
  int64_t a = top;
  for (size_t i = 0; i < lines.size(); ++i) {
    // A line takes tokens+2 bytes: the length byte at a+1, the tokens from a+2 and the end byte at
    // the previous a. With top 0x37D7 and 10 token bytes, a becomes 0x37CB, the length byte sits
    // at 0x37CC, the tokens start at 0x37CD and the end byte lands on 0x37D7.
    a -= static_cast<int64_t>(lines[i].Tokens.size()) + 2;
    addr[i] = a + 2;
  }
  const int64_t lowest = addr.back();
  // The table holds 4 bytes per line and ends at lowest-2, just below the lowest line's length
  // byte, so it fills exactly 4n bytes up to there.
  const int64_t table_start = lowest - 4 * n - 1;
  const int64_t table_end = lowest - 2;
  if (table_start < 0) throw WriteError(std::string(msg::kNoFitBelowTop));

  ProgramImage img;
  img.Top = top;
  img.TableStart = static_cast<uint16_t>(table_start);
  img.TableEnd = static_cast<uint16_t>(table_end);
  img.Check = static_cast<uint16_t>(img.TableEnd ^ img.TableStart);
  std::string& b = img.Bytes;
  b.reserve(8 + static_cast<size_t>(4 * n) + ProgramSizeOf(lines));
  Put16(b, img.Check);
  Put16(b, img.TableEnd);
  Put16(b, img.TableStart);
  Put16(b, img.Top);
  // Table and lines both run from the last line read (lowest address) up.
  for (size_t i = lines.size(); i-- > 0;) {
    Put16(b, static_cast<uint32_t>(lines[i].LineNr));
    Put16(b, static_cast<uint32_t>(addr[i]));
  }
  for (size_t i = lines.size(); i-- > 0;) {
    b += static_cast<char>(lines[i].Tokens.size() + 1);
    b += lines[i].Tokens;
    b += '\0';
  }
  if (b.size() > kMaxImage) throw WriteError(std::string(msg::kImageTooBig));
  return img;
}

std::string BuildProgramFile(const std::vector<TLine>& lines, const ProgramFileSettings& s, const TLogProc& log) {
  const uint32_t size_total = ProgramSizeOf(lines);
  const bool long_form = UseLongForm(s.MemSetting, s.LongFormat, size_total);
  const uint16_t top = long_form ? kTopLong : TopAddress(s.MemSetting, size_total);
  ProgramImage img = BuildProgramImage(lines, top);
  const std::string& image = img.Bytes;
  const uint32_t len = static_cast<uint32_t>(image.size());
  if (s.UseV9T9Header) TokenizerLog(log, kLogInfo, msg::kUsingV9T9);

  std::string out;
  if (!long_form) {
    // A higher top adds its distance above kTopFiles3: FILES(0)'s 0x3FFF is 0x828 higher, giving
    // 11840+2088 = 13928. Going over it only warns.
    const uint32_t free_vdp = kVdpFreeFiles3 + (top > kTopFiles3 ? top - kTopFiles3 : 0);
    if (size_total > free_vdp)
      TokenizerLog(log, kLogWarning, std::string(msg::kVdpWarning) + std::to_string(size_total) + " > " + std::to_string(free_vdp));
    out = ti::BuildFileHeader(ti::ProgramShortDescriptor(len), s.UseV9T9Header, s.TiName);
    out += image;
    // Zeros to the end of the last sector; an image that fills its last
    // sector exactly gets none.
    if (len % ti::kSectorSize) out.append(ti::kSectorSize - len % ti::kSectorSize, '\0');
    return out;
  }

  TokenizerLog(log, kLogInfo, msg::kLongInfo1);
  TokenizerLog(log, kLogInfo, msg::kLongInfo2);
  if (img.TableStart < kExpansionLow) throw WriteError(std::string(msg::kNoFitExpansion));
  out = ti::BuildFileHeader(ti::ProgramLongDescriptor(len), s.UseV9T9Header, s.TiName);
  auto sector = [&out](std::string rec) {
    rec.resize(ti::kSectorSize, '\0');
    out += rec;
  };
  // First record: AB CD, table start, table end, check word, top.
  std::string first = "\x0A\xAB\xCD";
  Put16(first, img.TableStart);
  Put16(first, img.TableEnd);
  Put16(first, img.Check);
  Put16(first, img.Top);
  // The leading 0x0A counts the ten bytes before this FF: AB CD and the four words.
  first += '\xFF';
  sector(first);
  const std::string_view body = std::string_view(image).substr(8);
  size_t pos = 0;
  // A full record is FE, 254 bytes and FF, 256 bytes in all; a 600-byte body gives two of these
  // and a last record holding 92.
  for (; body.size() - pos >= 254; pos += 254) {
    std::string rec = "\xFE";
    rec += body.substr(pos, 254);
    rec += '\xFF';
    sector(rec);
  }
  // Written even when nothing remains, as a record whose count byte is 0.
  std::string last(1, static_cast<char>(body.size() - pos));
  last += body.substr(pos);
  last += '\xFF';
  sector(last);
  return out;
}

}  // namespace xbt

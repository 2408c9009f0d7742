/*
 * Converts between a data file's record area and the editor's two views: lines of text for DISPLAY
 * files and rows of cells for INTERNAL files. VARIABLE decoders walk a cursor over length-prefixed
 * records and jump to the next sector boundary at each 0xFF. FIXED decoders cut slots at offsets
 * from FixedSlots. Encoders check the record length first and, for INTERNAL rows, the bad cells.
 * They then lay out the records with the same sector rules and pad the result to whole sectors in
 * Finish. The cell commands change a TCell's kind and clear Original whenever its text changes, so
 * CellNumber converts the text from then on instead of reusing the stored bytes.
 */
#include "tools/data_records.h"

#include <algorithm>

#include "common/text.h"

namespace ti {
namespace {

constexpr size_t kSector = 256;
constexpr char kEndOfSector = '\xFF';

uint8_t At(std::string_view d, size_t i) { return static_cast<uint8_t>(d[i]); }
// The start of the sector after the one holding p, always past p: p 300 gives 512, and p 256 also
// gives 512.
size_t NextSector(size_t p) { return (p / kSector + 1) * kSector; }

std::string PastEnd(size_t record) { return "record " + std::to_string(record) + " runs past the end of the data"; }
std::string ItemPastEnd(size_t record) {
  return "an item of record " + std::to_string(record) + " runs past the end of its record";
}

// Start offsets of the slots of a FIXED file: the first record_count slots,
// or, with 0, every slot that fits the data; never one that runs past it.
std::vector<size_t> FixedSlots(size_t size, int reclen, size_t record_count) {
  // reclen must already be 1..255 (callers run RecordLengthError first), so per is at least 1 and
  // the divisions are defined.
  const size_t len = static_cast<size_t>(reclen);
  const size_t per = kSector / len;
  // Whole sectors give per slots each, and a partial last sector only the whole slots it holds.
  // With size 600 and reclen 80, per is 3, giving 2*3 + min(88/80, 3) = 7 slots.
  const size_t fitting = size / kSector * per + std::min(size % kSector / len, per);
  const size_t n = record_count == 0 ? fitting : std::min(record_count, fitting);
  std::vector<size_t> slots(n);
  // Slot k sits in sector k/per at k%per record lengths in. With reclen 80, slot 4 starts at 256 +
  // 80 = 336, and the 16 bytes after a sector's third slot are skipped.
  for (size_t k = 0; k < n; ++k) slots[k] = k / per * kSector + k % per * len;
  return slots;
}

bool AllZero(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == '\0'; });
}

// Bytes a row's items take, their length bytes included.
size_t RowBytes(const TRecordRow& row) {
  size_t n = 0;
  for (const TCell& c : row) {
    if (c.Kind == CellKind::kEmpty) continue;
    // A number takes 9 bytes (its length byte and eight bytes) and a string its bytes plus one
    // length byte.
    n += c.Kind == CellKind::kText ? c.Text.size() + 1 : 9;
  }
  return n;
}

void AppendItems(std::string& out, const TRecordRow& row) {
  for (const TCell& c : row) {
    if (c.Kind == CellKind::kEmpty) continue;
    if (c.Kind == CellKind::kText) {
      out += static_cast<char>(c.Text.size());
      out += c.Text;
    } else {
      out += '\x08';
      // The length byte 8 written before it matches the eight bytes that RowBytes counts for a
      // number.
      out += Radix100ToBytes(*CellNumber(c));  // CountBadCells has checked it converts
    }
  }
}

// Rows up to the last one that holds an item.
size_t RowsToWrite(const std::vector<TRecordRow>& rows) {
  size_t n = rows.size();
  while (n > 0 && RowBytes(rows[n - 1]) == 0) --n;
  return n;
}

std::string TooLong(size_t row, size_t n) {
  return "Error: Record too long in line " + std::to_string(row) + ": " + std::to_string(n) + " chars.";
}

// Pads the encoded data to whole sectors and checks the sector limit.
TRecordArea Finish(std::string data, size_t length, size_t records) {
  TRecordArea a;
  // Rounds up to a whole sector with zero bytes: 300 bytes become 512, and an empty area stays
  // empty.
  data.resize((data.size() + kSector - 1) / kSector * kSector, '\0');
  // The check comes after padding, so it counts the sectors actually written.
  if (data.size() / kSector > kMaxSectors) {
    a.Error = "Error: Too much data: a TI file holds at most 65535 sectors.";
    return a;
  }
  a.Data = std::move(data);
  a.Length = length;
  a.Records = records;
  return a;
}

TRecordArea Failed(std::string error) {
  TRecordArea a;
  a.Error = std::move(error);
  return a;
}

std::string RedEntries(size_t n) {
  return "Can't save with errors. Check " + std::to_string(n) + " red entries.";
}

}  // namespace

std::string RecordLengthError(int reclen, bool variable) {
  if (variable && (reclen < 1 || reclen > kMaxVariableRecordLength))
    return "Error: Record length must be 1 to 254 for a VARIABLE file.";
  if (!variable && (reclen < 1 || reclen > kMaxFixedRecordLength))
    return "Error: Record length must be 1 to 255 for a FIXED file.";
  return {};
}

std::vector<std::string> DecodeDisplayVariable(std::string_view data, std::string& error) {
  std::vector<std::string> lines;
  size_t p = 0;
  while (p < data.size()) {
    // A 0xFF where a record would start ends the sector's records; this is why a VARIABLE length
    // byte can't be 0xFF.
    if (data[p] == kEndOfSector) {
      p = NextSector(p);
      continue;
    }
    const size_t n = At(data, p);
    // Records are numbered from 1 in the message, and any lines already decoded are dropped.
    if (p + 1 + n > data.size()) {
      error = PastEnd(lines.size() + 1);
      return {};
    }
    lines.emplace_back(data.substr(p + 1, n));
    // Moves past the length byte and the n record bytes to the next length byte.
    p += n + 1;
  }
  return lines;
}

std::vector<std::string> DecodeDisplayFixed(std::string_view data, int reclen, size_t record_count,
                                            std::string& error) {
  // FIXED limits apply to decoding, and the slots are returned raw, with their padding blanks
  // kept.
  error = RecordLengthError(reclen, false);
  if (!error.empty()) return {};
  std::vector<std::string> lines;
  for (size_t at : FixedSlots(data.size(), reclen, record_count))
    lines.emplace_back(data.substr(at, static_cast<size_t>(reclen)));
  return lines;
}

TCell CellFromItem(std::string_view item) {
  TCell c;
  // Only an 8-byte item that IsRadix100Str accepts becomes a number; every other item, other
  // 8-byte ones included, is text.
  if (item.size() == 8 && IsRadix100Str(item)) {
    const TRadix100 r = BytesToRadix100(item);
    // kTextNumber marks numbers whose bytes could also be meant as text, leaving the choice to the
    // user through ConfirmNumber or NoRadix.
    c.Kind = Radix100CouldBeText(r) ? CellKind::kTextNumber : CellKind::kNumber;
    c.Text = Radix100ToStr(r);
    // The stored bytes are kept so that an unedited number is written back byte for byte, through
    // CellNumber.
    c.Original = std::string(item);
  } else {
    c.Kind = CellKind::kText;
    c.Text = std::string(item);
  }
  return c;
}

std::vector<TRecordRow> DecodeInternalVariable(std::string_view data, std::string& error) {
  std::vector<TRecordRow> rows;
  size_t p = 0;
  while (p < data.size()) {
    if (data[p] == kEndOfSector) {
      p = NextSector(p);
      continue;
    }
    // p moves past the record's length byte, so end is one past the record's last byte; a length
    // of 0 gives an empty row.
    const size_t n = At(data, p++);
    const size_t end = p + n;
    if (end > data.size()) {
      error = PastEnd(rows.size() + 1);
      return {};
    }
    TRecordRow row;
    while (p < end) {
      const size_t m = At(data, p);
      // An item may not cross its record's end even when the data would hold it.
      if (p + 1 + m > end) {
        error = ItemPastEnd(rows.size() + 1);
        return {};
      }
      row.push_back(CellFromItem(data.substr(p + 1, m)));
      p += m + 1;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<TRecordRow> DecodeInternalFixed(std::string_view data, int reclen, size_t record_count,
                                            std::string& error) {
  error = RecordLengthError(reclen, false);
  if (!error.empty()) return {};
  std::vector<TRecordRow> rows;
  for (size_t at : FixedSlots(data.size(), reclen, record_count)) {
    const std::string_view slot = data.substr(at, static_cast<size_t>(reclen));
    TRecordRow row;
    size_t q = 0;
    while (q < slot.size()) {
      const size_t m = At(slot, q);
      // Zero bytes to the end of the slot are its padding; a zero length
      // byte followed by more items is an empty string.
      if (m == 0 && AllZero(slot.substr(q))) break;
      if (q + 1 + m > slot.size()) {
        error = ItemPastEnd(rows.size() + 1);
        return {};
      }
      row.push_back(CellFromItem(slot.substr(q + 1, m)));
      q += m + 1;
    }
    rows.push_back(std::move(row));
  }
  // Without a record count, the unused slots after the last record are no records.
  if (record_count == 0)
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

TRecordArea EncodeDisplayVariable(const std::vector<std::string>& lines, int reclen) {
  if (std::string e = RecordLengthError(reclen, true); !e.empty()) return Failed(e);
  std::string out;
  for (const std::string& line : lines) {
    // A line longer than reclen is cut; shorter lines keep their length, since VARIABLE records
    // are not padded.
    const size_t n = std::min(line.size(), static_cast<size_t>(reclen));
    // At offset o in a sector, the record fills o..o+n; when o+n reaches 255, the sector's last
    // byte, the record moves on. With o 200 and n 55 it moves, and with n 54 it fits.
    if (out.size() % kSector + n >= kSector - 1) {
      out += kEndOfSector;
      // out.size()-1 is the offset of the 0xFF just written, so the zeros fill up to the next
      // boundary: a 0xFF at 200 leaves out 256 bytes long.
      out.resize(NextSector(out.size() - 1), '\0');
    }
    out += static_cast<char>(n);
    out.append(line, 0, n);
  }
  // No lines give an empty area with no closing 0xFF.
  if (lines.empty()) return Finish({}, 0, 0);
  // Length is taken before the final 0xFF, so it is that byte's offset.
  const size_t length = out.size();
  out += kEndOfSector;
  return Finish(std::move(out), length, lines.size());
}

TRecordArea EncodeDisplayFixed(const std::vector<std::string>& lines, int reclen) {
  if (std::string e = RecordLengthError(reclen, false); !e.empty()) return Failed(e);
  const size_t len = static_cast<size_t>(reclen);
  // A sector per line is more room than the lines need, so FixedSlots returns exactly lines.size()
  // slots.
  const std::vector<size_t> slots = FixedSlots(lines.size() * kSector, reclen, lines.size());
  std::string out;
  for (size_t k = 0; k < lines.size(); ++k) {
    // Zero-fills the gap between the previous slot's end and this slot, such as the unused tail of
    // a sector.
    out.resize(slots[k], '\0');
    std::string t = lines[k].substr(0, len);
    t.resize(len, ' ');
    out += t;
  }
  const size_t length = out.size();
  return Finish(std::move(out), length, lines.size());
}

TRecordArea EncodeInternalVariable(const std::vector<TRecordRow>& rows, int reclen) {
  if (std::string e = RecordLengthError(reclen, true); !e.empty()) return Failed(e);
  // Runs before anything is written, because AppendItems dereferences CellNumber without checking
  // it.
  if (size_t bad = CountBadCells(rows)) return Failed(RedEntries(bad));
  const size_t count = RowsToWrite(rows);
  std::string out;
  for (size_t r = 0; r < count; ++r) {
    const size_t n = RowBytes(rows[r]);
    // Row numbers in the message count from 1, and nothing is returned but the error.
    if (n > static_cast<size_t>(reclen)) return Failed(TooLong(r + 1, n));
    if (out.size() % kSector + n >= kSector - 1) {
      out += kEndOfSector;
      out.resize(NextSector(out.size() - 1), '\0');
    }
    out += static_cast<char>(n);
    AppendItems(out, rows[r]);
  }
  if (count == 0) return Finish({}, 0, 0);
  const size_t length = out.size();
  out += kEndOfSector;
  return Finish(std::move(out), length, count);
}

TRecordArea EncodeInternalFixed(const std::vector<TRecordRow>& rows, int reclen) {
  if (std::string e = RecordLengthError(reclen, false); !e.empty()) return Failed(e);
  if (size_t bad = CountBadCells(rows)) return Failed(RedEntries(bad));
  const size_t count = RowsToWrite(rows);
  // As in EncodeDisplayFixed, count sectors give room for all count slots.
  const std::vector<size_t> slots = FixedSlots(count * kSector, reclen, count);
  std::string out;
  for (size_t r = 0; r < count; ++r) {
    const size_t n = RowBytes(rows[r]);
    if (n > static_cast<size_t>(reclen)) return Failed(TooLong(r + 1, n));
    // Zeros fill the bytes between the previous slot's end and this slot's start.
    out.resize(slots[r], '\0');
    AppendItems(out, rows[r]);
    // Pads the items with zeros to exactly reclen, which DecodeInternalFixed reads back as
    // padding.
    out.resize(slots[r] + static_cast<size_t>(reclen), '\0');
  }
  const size_t length = out.size();
  return Finish(std::move(out), length, count);
}

std::optional<TRadix100> CellNumber(const TCell& cell) {
  // Only a decoded, unedited number has 8 Original bytes, because every command that changes Text
  // clears Original.
  if (cell.Original.size() == 8) return BytesToRadix100(cell.Original);
  return StrToRadix100(cell.Text);
}

size_t CountBadCells(const std::vector<TRecordRow>& rows) {
  size_t n = 0;
  for (const TRecordRow& row : rows)
    for (const TCell& c : row) {
      if (c.Kind == CellKind::kBadNumber) ++n;
      else if ((c.Kind == CellKind::kNumber || c.Kind == CellKind::kTextNumber) && !CellNumber(c)) ++n;
    }
  return n;
}

void EditCell(TCell& cell, const std::string& new_text) {
  // Retyping the same text leaves the kind and Original as they are, so the stored bytes are still
  // written.
  if (new_text == cell.Text) return;
  if (IsNumberText(new_text))
    cell.Kind = StrToRadix100(new_text) ? CellKind::kNumber : CellKind::kBadNumber;
  else
    cell.Kind = cell.Kind == CellKind::kEmpty || cell.Kind == CellKind::kText ? CellKind::kText
                                                                               : CellKind::kBadNumber;
  cell.Text = new_text;
  // From now on CellNumber converts Text instead of using the decoded bytes.
  cell.Original.clear();
}

void ToggleNumStr(TCell& cell) {
  switch (cell.Kind) {
    case CellKind::kNumber:
    case CellKind::kBadNumber:
      cell.Kind = CellKind::kText;
      cell.Original.clear();
      break;
    case CellKind::kTextNumber:
      // NoRadix leaves the cell unchanged when its number doesn't convert.
      NoRadix(cell);
      break;
    case CellKind::kEmpty:
    case CellKind::kText:
      // Number-like text is tried first, and only then the eight raw bytes of a stored number.
      if (IsNumberText(cell.Text)) {
        cell.Kind = StrToRadix100(cell.Text) ? CellKind::kNumber : CellKind::kBadNumber;
      } else if (cell.Text.size() == 8 && IsRadix100Str(cell.Text)) {
        ToRadix(cell);
      } else {
        cell.Kind = CellKind::kBadNumber;
      }
      break;
  }
}

void ConfirmNumber(TCell& cell) {
  if (cell.Kind == CellKind::kTextNumber) cell.Kind = CellKind::kNumber;
}

void NoRadix(TCell& cell) {
  const std::optional<TRadix100> r = CellNumber(cell);
  if (!r) return;
  // The number's eight bytes become the string item, so the written item has the same bytes as
  // before.
  cell.Text = Radix100ToBytes(*r);
  cell.Kind = CellKind::kText;
  cell.Original.clear();
}

void ToRadix(TCell& cell) {
  if (cell.Text.size() != 8 || !IsRadix100Str(cell.Text)) return;
  // Keeps the bytes in Original so they are written back unchanged, while Text shows the number.
  cell.Original = cell.Text;
  cell.Text = Radix100ToStr(BytesToRadix100(cell.Original));
  cell.Kind = CellKind::kNumber;
}

void DeleteCell(TCell& cell) { cell = TCell{}; }

bool CanNoRadix(const TCell& cell) {
  if (cell.Kind != CellKind::kNumber && cell.Kind != CellKind::kTextNumber) return false;
  const std::optional<TRadix100> r = CellNumber(cell);
  // Only numbers whose bytes could be text are offered the conversion to text.
  return r && Radix100CouldBeText(*r);
}

// Only the length is checked here; ToRadix itself does nothing when the eight bytes aren't a valid
// number.
bool CanToRadix(const TCell& cell) { return cell.Kind == CellKind::kText && cell.Text.size() == 8; }

bool CanConfirmNumber(const TCell& cell) { return cell.Kind == CellKind::kTextNumber; }

}  // namespace ti

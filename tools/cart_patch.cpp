/*
 * Lays the files listed in a cartridge patch table into banks of a cartridge image, and keeps the
 * table's text form. CartPatch works on bytes only. It copies the old image into a fixed-size
 * zeroed buffer and places each row's file, with offset, length, padding and byte shift, at the
 * next free place in its bank, counted from a base bank. Rows that cross a bank or overlap earlier
 * rows are refused. It returns the grown image, each row's entry address and log lines.
 * CartPatchImageFile wraps it with file checks, a ".bak" copy and atomic writes. The other helpers
 * edit, sort, save and load the table as ';'-separated text and read hex previews of listed files.
 */
#include "tools/cart_patch.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>

#include "common/text.h"

namespace {

// Uppercase hex, zero-padded to at least digits; Hex(255, 4) gives "00FF". A negative value prints
// in its unsigned 64-bit form.
std::string Hex(int64_t value, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*llX", digits, static_cast<unsigned long long>(value));
  return buf;
}

// A cell read as a 32-bit number; false when it is not one.
bool CellNumber(const std::string& cell, int& value) { return ParseInt32(cell, value); }

// A cell read as a number, 0 when it is not one (Offset, Length, Padding).
int CellNumberOrZero(const std::string& cell) {
  int v = 0;
  return ParseInt32(cell, v) ? v : 0;
}

// Row numbers in messages count from 1: index 0 gives "Row 1: ".
std::string RowName(size_t index) { return "Row " + std::to_string(index + 1) + ": "; }

std::string TooLarge(uintmax_t size) {
  return "The cartridge image has " + std::to_string(size) + " bytes; at most " + std::to_string(kCartBufferSize) +
         " fit.";
}

}  // namespace

// The name is matched without regard to case before the bytes are read. The result is false when
// no file matches or the read fails.
bool CartReadListedFile(const std::string& name, std::string& bytes) {
  const auto found = FindFileNoCase(name);
  return found && ReadFileBytes(*found, bytes);
}

CartPatchResult CartPatch(const std::string& image, const std::vector<CartRow>& rows, int base, bool pad,
                          const CartFileReader& read) {
  CartPatchResult r;
  auto log = [&](int level, std::string msg) { r.log.push_back({level, std::move(msg)}); };
  // A refusal clears entries, so a failed result carries no partial addresses, and ok stays false.
  auto refuse = [&](std::string msg) {
    r.error = std::move(msg);
    r.entries.clear();
    return r;
  };

  // Both limits are checked before the copy below, so copying the image into the buffer cannot run
  // past its end.
  if (image.size() > static_cast<size_t>(kCartBufferSize)) return refuse(TooLarge(image.size()));
  if (base < 0 || static_cast<int64_t>(base) * kCartBankSize >= kCartBufferSize)
    return refuse("Base bank " + std::to_string(base) + " lies past the end of the " +
                  std::to_string(kCartBufferSize) + "-byte cartridge.");

  std::string buf(kCartBufferSize, '\0');
  std::copy(image.begin(), image.end(), buf.begin());
  int64_t size = static_cast<int64_t>(image.size());
  log(kLogVeryVerbose, std::to_string(size) + " bytes read into buffer.");

  int64_t pos = static_cast<int64_t>(base) * kCartBankSize;
  int64_t bank_end = pos + kCartBankSize;
  int64_t data_end = pos;  // the highest byte laid in so far, plus one
  // Rows with the same bank as the row before continue at pos. A change of bank jumps to that
  // bank's start. Coming back to an earlier bank therefore starts at its beginning again, and the
  // overlap test below then catches any clash with the rows already there.
  std::optional<int> prev_bank;
  struct Laid {
    int64_t start, end;
    size_t row;
  };
  std::vector<Laid> laid;
  r.entries.assign(rows.size(), std::string());

  for (size_t i = 0; i < rows.size(); ++i) {
    const CartRow& row = rows[i];
    // A row with both bank and file blank is skipped, and its entry stays empty.
    if (TrimCtl(row[kCartBank]).empty() && TrimCtl(row[kCartFile]).empty()) continue;
    // Banks compare as numbers: "1" and "01" are the same bank.
    int bank = 0;
    if (!CellNumber(row[kCartBank], bank))
      return refuse(RowName(i) + "Bank \"" + row[kCartBank] + "\" is not a number.");
    if (!prev_bank || *prev_bank != bank) {
      // Row banks are relative to base: with base 2, bank 1 is absolute bank 3.
      const int64_t abs_bank = static_cast<int64_t>(bank) + base;
      if (abs_bank < 0 || abs_bank * kCartBankSize >= kCartBufferSize)
        return refuse(RowName(i) + "bank " + std::to_string(abs_bank) + " lies outside the " +
                      std::to_string(kCartBufferSize) + "-byte cartridge.");
      pos = abs_bank * kCartBankSize;
      bank_end = pos + kCartBankSize;
      log(kLogVeryVerbose, "Start new bank : " + std::to_string(abs_bank));
      prev_bank = bank;
    }
    // The entry is the address of the row's first byte, computed before any offset, length or
    // padding.
    r.entries[i] = CartEntryText(pos);

    const std::string& file = row[kCartFile];
    std::string data;
    if (TrimCtl(file).empty()) return refuse(RowName(i) + "no file given.");
    if (!read(file, data)) return refuse(RowName(i) + "file " + file + " cannot be read.");
    log(kLogVeryVerbose, " * Read file " + file + " into >" + Hex(pos, 8));

    int64_t from = 0;
    int64_t length = static_cast<int64_t>(data.size());
    const int offset = CellNumberOrZero(row[kCartOffset]);
    // For example, a 100-byte file with offset 10 copies from byte 10 and has 90 bytes left. An
    // offset equal to the file size leaves 0 bytes.
    if (offset >= 1) {
      log(kLogVeryVerbose, "     File Offset : " + std::to_string(offset));
      if (offset > length)
        return refuse(RowName(i) + "Offset " + std::to_string(offset) + " lies past the end of file " + file + " (" +
                      std::to_string(length) + " bytes).");
      from = offset;
      length -= offset;
    }
    const int take = CellNumberOrZero(row[kCartLength]);
    // A Length of 0, or one that is not a number, takes everything after the offset.
    if (take >= 1) {
      log(kLogVeryVerbose, "     File Length : " + std::to_string(take));
      if (take > length)
        return refuse(RowName(i) + "Length " + std::to_string(take) + " reaches past the end of file " + file + ".");
      length = take;
    }
    const int64_t start = pos;
    int64_t end = pos + length;
    const int padding = CellNumberOrZero(row[kCartPadding]);
    // Padding is the total room the row takes. With 90 bytes and padding 128, 38 zero bytes follow
    // the data and the next row starts 128 bytes on.
    if (padding >= 1) {
      log(kLogVeryVerbose, "     Padding to  : " + std::to_string(padding) + " (" + std::to_string(padding - length) +
                               " byte)");
      if (padding < length)
        return refuse(RowName(i) + "Padding " + std::to_string(padding) + " is smaller than the " +
                      std::to_string(length) + " bytes of file " + file + ".");
      end = pos + padding;
    }
    // Every row stays inside its own bank and off what earlier rows laid in.
    if (end > bank_end)
      return refuse(RowName(i) + "file " + file + " runs " + std::to_string(end - bank_end) +
                    " bytes into the next bank.");
    // This tests half-open ranges. start < end leaves out rows that take no room, so an empty row
    // never clashes.
    for (const Laid& l : laid)
      if (start < l.end && l.start < end && start < end)
        return refuse(RowName(i) + "file " + file + " would overwrite the data of row " + std::to_string(l.row + 1) +
                      ".");
    std::copy_n(data.begin() + from, length, buf.begin() + start);
    // The padding is written as zeros, replacing whatever the old image held there.
    std::fill(buf.begin() + start + length, buf.begin() + end, '\0');
    pos = end;

    // Any non-blank Shift cell shifts the bytes; text that is not a number uses kCartShiftDefault.
    // The value is brought into 0..255, so -1 becomes 255, and adding 255 modulo 256 subtracts 1.
    // The shift covers the padding too.
    if (!TrimCtl(row[kCartShift]).empty()) {
      int s = kCartShiftDefault;
      if (!CellNumber(row[kCartShift], s)) s = kCartShiftDefault;
      log(kLogVeryVerbose, "     Shifting     : " + std::to_string(s));
      const int add = static_cast<int>(((static_cast<int64_t>(s) % 256) + 256) % 256);
      for (int64_t k = start; k < end; ++k)
        buf[k] = static_cast<char>((static_cast<unsigned char>(buf[k]) + add) & 0xFF);
    }
    laid.push_back({start, end, i});
    // data_end is the furthest end of all rows, whatever order the rows came in.
    data_end = std::max(data_end, end);
  }

  // For example, data ending 2.5 banks in gives a 3-bank image. An old image already longer than
  // data_end keeps its size.
  if (size < data_end) {
    // One bank past the bank of the data's last byte (a whole empty bank when
    // the data end on a bank boundary), at most the whole buffer.
    size = std::min<int64_t>((data_end / kCartBankSize + 1) * kCartBankSize, kCartBufferSize);
    log(kLogVerbose,
        "New cartsize: " + std::to_string(size) + ", " + std::to_string(size / kCartBankSize) + " banks");
  }
  // Only images over 32768 bytes are padded, rounded up to a power of two from 65536: 40000
  // becomes 65536 and 70000 becomes 131072.
  if (pad && size > 32768) {
    int64_t p = 65536;
    while (p < size) p *= 2;
    size = p;
  }
  r.image.assign(buf.data(), static_cast<size_t>(size));
  r.ok = true;
  return r;
}

// Each message is cut to kCartLogMax characters, and nothing is logged without a callback.
void CartPatchLog(const TLogProc& log, int level, const std::string& msg) {
  if (log) log(level, msg.substr(0, kCartLogMax));
}

// The steps run in this order: existence, size, read, patch, backup, write. Every failure before
// the last write leaves the image file as it was. The backup is written before the image, so the
// old bytes exist elsewhere if the image write fails.
CartPatchOutcome CartPatchImageFile(const std::string& image, const std::vector<CartRow>& rows, int base, bool pad,
                                    const TLogProc& log, const CartFileReader& read) {
  CartPatchOutcome out;
  CartPatchLog(log, kLogInfo,
               "Writing additional banks to cartridge " + image + " starting with bank " + std::to_string(base) +
                   " as bank 0.");
  auto fail = [&](const std::string& msg) {
    CartPatchLog(log, kLogWarning, msg);
    out.message = msg;
    return out;
  };
  std::error_code ec;
  const fs::path path(image);
  if (image.empty() || !fs::exists(path, ec)) return fail("File " + image + " does not exist.");
  // An image that cannot fit is refused before it is read.
  const uintmax_t size = fs::is_regular_file(path, ec) ? fs::file_size(path, ec) : 0;
  if (!ec && size > static_cast<uintmax_t>(kCartBufferSize)) return fail(TooLarge(size));
  std::string old_image;
  if (!ReadFileBytes(path, old_image)) return fail("File " + image + " cannot be read.");

  CartPatchResult r = CartPatch(old_image, rows, base, pad, read);
  for (const CartLogLine& l : r.log) CartPatchLog(log, l.level, l.msg);
  if (!r.ok) return fail(r.error);

  std::string error;
  // The backup is named after the image with ".bak" added: "game.bin" gives "game.bin.bak".
  if (!TryWriteFileAtomic(image + ".bak", old_image, &error)) return fail(error);
  if (!TryWriteFileAtomic(path, r.image, &error)) return fail(error);
  CartPatchLog(log, kLogInfo, "File " + image + " patched.");
  out.ok = true;
  out.message = "File " + image + " patched, see log for details.";
  out.entries = std::move(r.entries);
  return out;
}

// The position within its bank, plus 0x6000, in four hex digits: 0x10 bytes into any bank gives
// ">6010".
std::string CartEntryText(int64_t pos) { return ">" + Hex(pos % kCartBankSize + 0x6000, 4); }

// The base bank's byte address in hex and in decimal; base 0 gives ">0000 / Dec 0".
std::string CartBaseText(int base) {
  const int64_t a = static_cast<int64_t>(base) * kCartBankSize;
  return ">" + Hex(a, 4) + " / Dec " + std::to_string(a);
}

// The key is bank * 10000 + 10000 + number as seven zero-padded digits, so comparing strings
// orders rows by bank, then by number. A bad bank counts as 0 and a bad number as 100: bank 1,
// number 5 gives "0020005".
std::string CartSortKey(const std::string& bank, const std::string& number) {
  int b = 0, n = 0;
  if (!ParseInt32(bank, b)) b = 0;
  if (!ParseInt32(number, n)) n = 100;
  const int64_t key = static_cast<int64_t>(b) * 10000 + 10000 + n;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%07lld", static_cast<long long>(key));
  return buf;
}

// The size is returned as decimal text, or kMissing when no regular file matches or its size
// cannot be read.
std::string CartFileSizeText(const std::string& name) {
  const auto found = FindFileNoCase(name);
  std::error_code ec;
  if (!found || !fs::is_regular_file(*found, ec)) return cart_text::kMissing;
  const auto size = fs::file_size(*found, ec);
  return ec ? std::string(cart_text::kMissing) : std::to_string(size);
}

// A stored base outside kCartBaseMin..kCartBaseMax falls back to the page's default.
int CartBaseOrDefault(int32_t stored, int page_default) {
  return (stored >= kCartBaseMin && stored <= kCartBaseMax) ? stored : page_default;
}

// The sort is stable, so rows with equal keys keep their order in the list.
void CartSortRows(std::vector<CartRow>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const CartRow& a, const CartRow& b) { return a[kCartSort] < b[kCartSort]; });
}

// Returns the index where the edited row now stands; out-of-range arguments change nothing and
// return row. Bank and Number take only non-negative integers, written back in normal form ("01"
// becomes "1"). Rejected text keeps the old value, but the key is still recomputed and the table
// sorted again.
size_t CartEditCell(std::vector<CartRow>& rows, size_t row, int column, const std::string& new_text) {
  if (row >= rows.size() || column < 0 || column >= kCartColumnCount) return row;
  CartRow& r = rows[row];
  const std::string text = TrimCtl(new_text);
  int n = 0;
  switch (column) {
    case kCartBank:
    case kCartNumber: {
      if (ParseInt32(text, n) && n >= 0) r[column] = std::to_string(n);
      r[kCartSort] = CartSortKey(r[kCartBank], r[kCartNumber]);
      // Follow the edited row through the sort.
      const CartRow edited = r;
      std::vector<size_t> order(rows.size());
      for (size_t k = 0; k < order.size(); ++k) order[k] = k;
      std::stable_sort(order.begin(), order.end(),
                       [&](size_t a, size_t b) { return rows[a][kCartSort] < rows[b][kCartSort]; });
      std::vector<CartRow> sorted;
      sorted.reserve(rows.size());
      // order[k] is the old index of the row now at k, so finding row in it gives the edited row's
      // new place.
      size_t now = row;
      for (size_t k = 0; k < order.size(); ++k) {
        if (order[k] == row) now = k;
        sorted.push_back(rows[order[k]]);
      }
      rows.swap(sorted);
      return now;
    }
    // A file is taken only when it is found, and then its Size cell is updated too; otherwise both
    // cells stay as they were.
    case kCartFile: {
      const std::string size = CartFileSizeText(text);
      if (!text.empty() && size != cart_text::kMissing) {
        r[kCartFile] = text;
        r[kCartSize] = size;
      }
      return row;
    }
    case kCartPadding:
      // Padding also takes the kNone text, besides empty text and non-negative integers.
      if (text.empty() || text == cart_text::kNone || (ParseInt32(text, n) && n >= 0)) r[column] = text;
      return row;
    case kCartOffset:
    case kCartLength:
      if (text.empty() || (ParseInt32(text, n) && n >= 0)) r[column] = text;
      return row;
    default:
      // Any other column stores the trimmed text as given.
      r[column] = text;
      return row;
  }
}

// The list lies beside the project with ".cart" in place of its extension: "dir/p.xbp" gives
// "dir/p.cart". A blank name, or one with no file name or stem, gives none.
std::optional<fs::path> CartPatchListPath(const std::string& project_file) {
  if (TrimCtl(project_file).empty()) return std::nullopt;
  fs::path p(project_file);
  if (p.filename().empty() || p.stem().empty()) return std::nullopt;
  p.replace_extension(".cart");
  return p;
}

// Fields holding bytes up to 32, a quote or ';' are quoted, with inner quotes doubled: a"b becomes
// "a""b". Bytes from 128 up compare as unsigned and need no quotes.
std::string CartQuoteField(std::string_view field) {
  const bool quote = std::any_of(field.begin(), field.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 32 || c == '"' || c == ';';
  });
  if (!quote) return std::string(field);
  std::string out = "\"";
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string CartListToText(const std::vector<CartRow>& rows) {
  auto line = [](const auto& cells) {
    std::string s;
    for (size_t k = 0; k < cells.size(); ++k) {
      if (k) s += ';';
      s += CartQuoteField(cells[k]);
    }
    return s + "\r\n";
  };
  // The title line comes first and CartListFromText skips it, so the two functions read and write
  // the same layout.
  std::string out = line(kCartTitles);
  for (const CartRow& r : rows) out += line(r);
  return out;
}

std::vector<CartRow> CartListFromText(std::string_view text) {
  // Records are read field by field so that a quoted field may hold line
  // breaks; a line break outside quotes ends the record.
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> fields;
  std::string field;
  // line_empty drops blank lines. A line holding only ";" still counts as a record.
  bool line_empty = true;
  size_t i = 0;
  auto end_record = [&] {
    if (!line_empty) {
      fields.push_back(field);
      records.push_back(std::move(fields));
    }
    fields.clear();
    field.clear();
    line_empty = true;
  };
  while (i < text.size()) {
    const char c = text[i];
    // A quote opens a quoted part only at the start of a field. Characters after the closing quote
    // are added to the same field.
    if (c == '"' && field.empty()) {
      line_empty = false;
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
      continue;
    }
    if (c == ';') {
      line_empty = false;
      fields.push_back(field);
      field.clear();
    } else if (c == '\n') {
      end_record();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // the LF ends the record
    } else {
      line_empty = false;
      field += c;
    }
    ++i;
  }
  // A last record with no line break at its end is still kept.
  end_record();

  std::vector<CartRow> rows;
  // Record 0 holds the titles. Extra fields past the row's size are dropped, and missing ones stay
  // empty.
  for (size_t k = 1; k < records.size(); ++k) {
    CartRow row;
    for (size_t c = 0; c < row.size() && c < records[k].size(); ++c) row[c] = records[k][c];
    rows.push_back(std::move(row));
  }
  return rows;
}

// Returns 8 lines of 32 bytes each, labelled offset + 32 * k in four hex digits. Bytes outside
// 32..127 show as '.'. Past the end of bytes, cells are blank so the columns stay aligned.
std::vector<std::string> CartHexLines(std::string_view bytes, int64_t offset) {
  std::vector<std::string> lines;
  for (int k = 0; k < 8; ++k) {
    std::string hex, chars;
    for (int j = 0; j < 32; ++j) {
      const size_t at = static_cast<size_t>(k * 32 + j);
      if (at < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[at]);
        hex += Hex(b, 2) + " ";
        chars += (b < 32 || b >= 128) ? '.' : static_cast<char>(b);
      } else {
        hex += "   ";
        chars += ' ';
      }
    }
    lines.push_back(Hex(offset + 32 * k, 4) + " : " + hex + "  " + chars);
  }
  return lines;
}

bool CartReadPreview(const std::string& file, int32_t& offset, std::string& bytes) {
  bytes.clear();
  const auto found = FindFileNoCase(file);
  std::error_code ec;
  if (!found || !fs::is_regular_file(*found, ec)) return false;
  const auto size = static_cast<int64_t>(fs::file_size(*found, ec));
  if (ec) return false;
  // An offset past the end moves back to the start of the last whole block of kCartPreviewBytes.
  // With 256-byte blocks, a 600-byte file and offset 1000 give 512. An empty file gives offset 0
  // and no bytes, and the call still returns true. The adjusted offset goes back to the caller.
  if (offset >= size) {
    const int64_t last = size > 0 ? (size - 1) / kCartPreviewBytes * kCartPreviewBytes : 0;
    offset = static_cast<int32_t>(std::min<int64_t>(last, INT32_MAX / kCartPreviewBytes * kCartPreviewBytes));
  }
  if (offset < 0) offset = 0;
  std::ifstream in(*found, std::ios::binary);
  if (!in) return false;
  const auto count = static_cast<size_t>(std::min<int64_t>(kCartPreviewBytes, size - offset));
  bytes.resize(count);
  in.seekg(offset);
  if (count && !in.read(bytes.data(), static_cast<std::streamsize>(count))) {
    bytes.clear();
    return false;
  }
  return true;
}

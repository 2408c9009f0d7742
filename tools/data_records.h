#pragma once
// The record area of a TI-99/4A data file (everything after its 128-byte
// header) and the two views the data-file editor shows of it: DISPLAY records
// as lines of text, INTERNAL records as rows of items (strings and radix-100
// numbers). Each view has a VARIABLE and a FIXED codec.
//
// VARIABLE: each record is a length byte n followed by n bytes; a record
// never crosses a sector: where it would not fit before the sector's last
// byte, 0xFF is written, the rest of the sector stays zero and the record
// starts the next sector. 0xFF also follows the last record.
// FIXED: each sector holds 256 div reclen slots of exactly reclen bytes;
// DISPLAY records are padded with blanks, INTERNAL ones with zeros.
// INTERNAL: a record is a sequence of items, each a length byte and its bytes;
// an 8-byte item may be a radix-100 number.
//
// Text is kept as bytes (one byte a character, Latin-1 in the editor). Every
// record keeps its place: empty records, empty items and empty FIXED slots are
// decoded and encoded as such, so record numbers never shift.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/radix100.h"

namespace ti {

// What a grid cell holds; the values are the editor's colour kinds.
enum class CellKind : uint8_t {
  kEmpty = 0,       // no item: skipped when the record is written
  kText = 1,        // a string item
  kNumber = 2,      // a radix-100 number
  kBadNumber = 3,   // should be a number but is not one: blocks saving
  kTextNumber = 4,  // a number whose eight bytes also read as eight characters
};

struct TCell {
  CellKind Kind = CellKind::kEmpty;
  std::string Text;      // string item bytes, or the number in its shown form
  std::string Original;  // a decoded number's 8 stored bytes, written as they are while the cell is unedited
  bool operator==(const TCell&) const = default;
};
using TRecordRow = std::vector<TCell>;

constexpr int kMaxVariableRecordLength = 254;  // a length byte of 0xFF marks a sector's end
constexpr int kMaxFixedRecordLength = 255;
constexpr size_t kMaxSectors = 65535;  // the header's 16-bit sector count

// An encoded record area: the bytes (whole sectors, unused bytes zero), the
// length that the header describes (VARIABLE: the offset of the final 0xFF;
// FIXED: the end of the last record) and the number of records written.
// Error is set (and Data empty) when the records cannot be encoded.
struct TRecordArea {
  std::string Data;
  size_t Length = 0;
  size_t Records = 0;
  std::string Error;
};

// Decoding. data is the record area; a FIXED file's record_count (the header's
// level-3 count) limits the slots read, 0 meaning every slot of every sector.
// Decoding stops at the end of data; a record or item that runs past it or
// past its own record sets error (the file is damaged) and returns nothing.
std::vector<std::string> DecodeDisplayVariable(std::string_view data, std::string& error);
std::vector<std::string> DecodeDisplayFixed(std::string_view data, int reclen, size_t record_count,
                                            std::string& error);
std::vector<TRecordRow> DecodeInternalVariable(std::string_view data, std::string& error);
std::vector<TRecordRow> DecodeInternalFixed(std::string_view data, int reclen, size_t record_count,
                                            std::string& error);

// Encoding. DISPLAY lines longer than reclen are cut to it. INTERNAL rows are
// written up to the last row that holds an item; a row without items before it
// is an empty record (VARIABLE) or an empty slot (FIXED). Cells of kind
// kEmpty are skipped. A record longer than reclen gives the error "Error:
// Record too long in line " + row + ": " + bytes + " chars.". reclen must be
// in range (see RecordLengthError).
TRecordArea EncodeDisplayVariable(const std::vector<std::string>& lines, int reclen);
TRecordArea EncodeDisplayFixed(const std::vector<std::string>& lines, int reclen);
TRecordArea EncodeInternalVariable(const std::vector<TRecordRow>& rows, int reclen);
TRecordArea EncodeInternalFixed(const std::vector<TRecordRow>& rows, int reclen);

// Empty when reclen is allowed for the organisation (VARIABLE 1..254, FIXED
// 1..255), else the message that refuses it.
std::string RecordLengthError(int reclen, bool variable);

// A cell's number: its stored bytes while unedited, else its text converted.
std::optional<TRadix100> CellNumber(const TCell& cell);
// The cell as decoded from an item.
TCell CellFromItem(std::string_view item);
// Cells that block saving: kind kBadNumber, or a number kind whose text does
// not convert.
size_t CountBadCells(const std::vector<TRecordRow>& rows);

// Cell commands of the grid.
// The user typed new_text: kind 2 when it reads as a number (3 when that
// number is out of range), else 1 for an empty or text cell and 3 for a cell
// that held a number. No change when the text is the same.
void EditCell(TCell& cell, const std::string& new_text);
// Number <-> string: kinds 2 and 3 become text; kind 4 becomes the text of its
// eight bytes; kinds 0 and 1 become a number when the text reads as one or is
// eight bytes of a valid number, else kind 3.
void ToggleNumStr(TCell& cell);
void ConfirmNumber(TCell& cell);  // kind 4 -> 2
void NoRadix(TCell& cell);        // a number becomes the text of its eight bytes
void ToRadix(TCell& cell);        // eight bytes of a valid number become that number
void DeleteCell(TCell& cell);     // empty, kind 0
// When the pop-up commands that depend on the cell are offered.
bool CanNoRadix(const TCell& cell);
bool CanToRadix(const TCell& cell);
bool CanConfirmNumber(const TCell& cell);

}  // namespace ti

#pragma once
// Cartridge patching: lays files (typically the banks of a compiled program)
// into the 8 KiB banks of a TI-99/4A cartridge image, from a base bank on.
//
// The patch run is a pure function from the image bytes, the list rows, the
// base bank and the padding choice to the new image, the Entry cells and the
// log lines, or to a refusal that writes nothing. Around it: the ".cart" list
// codec kept beside the project, the rules for edited list cells, and the
// 256-byte hex preview.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_util.h"
#include "common/log.h"

// Texts of the patcher, shared by the code and its tests.
namespace cart_text {
inline constexpr const char* kCaption = "Cartridge Patching";
inline constexpr const char* kDevPage = "Development (XB) ";
inline constexpr const char* kRelPage = "Release Cartridge";
inline constexpr const char* kCartridge = "Cartridge";
inline constexpr const char* kBasePage = "Base 8k page";
inline constexpr const char* kBaseUnknown = ">xxxx";
inline constexpr const char* kRelPad = "Pad 2^x kB";
inline constexpr const char* kRelPadHint = "For physical cartridges the size should be 32,64,128,256,512 or 1024kB";
inline constexpr const char* kPatch = "&Patch";
inline constexpr const char* kClose = "&Close";
inline constexpr const char* kHexPreview = "Hex Preview ";
inline constexpr const char* kInsertLine = "Insert Line";
inline constexpr const char* kDeleteLine = "Delete Line";
inline constexpr const char* kSelectFile = "Select File";
inline constexpr const char* kDevDefaultImage = "XB29GEMC.BIN";
inline constexpr const char* kGromDev = "GROM-File! Use XB29GEMC";
inline constexpr const char* kGromAny = "GROM-File! Use xxxxC.BIN or xxxx8.BIN";
inline constexpr const char* kMissing = "missing";
inline constexpr const char* kNone = "none";
inline constexpr const char* kSaveProjectFirst =
    "Save the project first: the cartridge list is kept beside the project file.";
inline constexpr std::array<const char*, 7> kPaddingChoices = {"none", "128", "256", "512", "768", "1024", "2048"};
}  // namespace cart_text

// Columns of the list (and of the dialog's grid), in file order.
enum CartColumn : int {
  kCartBank = 0,
  kCartNumber,
  kCartFile,
  kCartPadding,
  kCartOffset,
  kCartLength,
  kCartShift,
  kCartSize,
  kCartEntry,
  kCartComment,
  kCartSort,
  kCartColumnCount
};
inline constexpr std::array<const char*, kCartColumnCount> kCartTitles = {
    "Bank", "Number", "File", "Padding", "Offset", "Length", ">>", "Size", "Entry", "Comment", "Sort"};

using CartRow = std::array<std::string, kCartColumnCount>;

// The project's persistent patcher values (section "CartPatch" of the
// project file). A base of -1 is unset.
struct CartPatchValues {
  std::string CartDevPath;  // at most 128 characters
  std::string CartRelPath;  // at most 128 characters
  int32_t CartDevBase = -1;
  int32_t CartRelBase = -1;
  bool CartRelPad = false;
};

inline constexpr int kCartBankSize = 8192;
inline constexpr int kCartBufferSize = 1048576;  // the largest cartridge: 128 banks
inline constexpr int kCartPathMax = 128;
inline constexpr int kCartLogMax = 255;
inline constexpr int kCartBaseMin = 2;
inline constexpr int kCartBaseMax = 128;
inline constexpr int kCartDevDefaultBase = 38;
inline constexpr int kCartRelDefaultBase = 4;
inline constexpr int kCartShiftDefault = 96;  // a ">>" cell that is not a number
inline constexpr int kCartPreviewBytes = 256;

struct CartLogLine {
  int level;
  std::string msg;
};

struct CartPatchResult {
  bool ok = false;
  std::string error;                  // why the run was refused; nothing is to be written then
  std::string image;                  // the whole new image
  std::vector<std::string> entries;   // the Entry cell of every row ("" for a blank row)
  std::vector<CartLogLine> log;       // in order; also filled up to a refusal
};

// Reads a listed file whole; false when it cannot be read.
using CartFileReader = std::function<bool(const std::string& name, std::string& bytes)>;
// Reads from disk, looking the name up without regard to case when needed.
bool CartReadListedFile(const std::string& name, std::string& bytes);

// The patch run. Rows are taken in order; a row whose Bank and File are both
// blank is skipped. Refused (ok false, a message naming the row) when the
// image does not fit the 1 MiB buffer, the base lies past it, a Bank is not a
// number, a file cannot be read or its Offset or Length reach past its end,
// a Padding is smaller than the data, a file runs out of its bank, or a file
// would overwrite what an earlier row laid in.
CartPatchResult CartPatch(const std::string& image, const std::vector<CartRow>& rows, int base, bool pad,
                          const CartFileReader& read = CartReadListedFile);

// The Patch command on a file: logs the run, refuses a missing or unreadable
// image, runs CartPatch and writes the image whole (the previous image kept
// as image + ".bak"), or writes nothing. message is the text for the user.
struct CartPatchOutcome {
  bool ok = false;
  std::string message;
  std::vector<std::string> entries;  // on success: the Entry cell of every row
};
CartPatchOutcome CartPatchImageFile(const std::string& image, const std::vector<CartRow>& rows, int base, bool pad,
                                    const TLogProc& log, const CartFileReader& read = CartReadListedFile);

// Passes msg, cut to 255 characters, to the log.
void CartPatchLog(const TLogProc& log, int level, const std::string& msg);

// ">" + four upper-case hex digits of the address of pos in the CPU window
// >6000 to >7FFF.
std::string CartEntryText(int64_t pos);
// The base address text: base 38 gives ">4C000 / Dec 311296".
std::string CartBaseText(int base);
// Sort key: bank x 10000 + 10000 + number as at least 7 digits; a Bank that
// is not a number counts as 0, a Number as 100.
std::string CartSortKey(const std::string& bank, const std::string& number);
// "missing" when the file does not exist, else its size in bytes.
std::string CartFileSizeText(const std::string& name);
// The base shown for a stored one: unset (-1) or out of range gives the
// page's default.
int CartBaseOrDefault(int32_t stored, int page_default);

// Sorts rows by their Sort cell in ascending text order, keeping the order
// of equal keys.
void CartSortRows(std::vector<CartRow>& rows);
// An edited cell: the new text loses surrounding blanks and is checked for
// its column (Bank and Number: a number of at least 0, written plainly so
// that "01" becomes "1"; Padding: empty, "none" or a number of at least 0;
// Offset and Length: empty or a number of at least 0; File: an existing file,
// whose size then fills Size); a text that fails keeps the old one. A change
// of Bank or Number renews the row's Sort cell and re-sorts the rows.
// Returns the row's index after sorting.
size_t CartEditCell(std::vector<CartRow>& rows, size_t row, int column, const std::string& new_text);

// The list file beside the project: the project file's name with the
// extension ".cart"; nothing without a project.
std::optional<fs::path> CartPatchListPath(const std::string& project_file);
// A field of the list: quoted when it holds a blank, a control character, a
// double quote or a semicolon, inner quotes doubled.
std::string CartQuoteField(std::string_view field);
// The whole list file: the titles line, then one line a row (CR LF).
std::string CartListToText(const std::vector<CartRow>& rows);
// Reads a list: the first line is the titles, empty lines are skipped, a row
// with fewer fields gets empty cells. Accepts LF and CR LF.
std::vector<CartRow> CartListFromText(std::string_view text);

// Hex preview: eight lines of 32 bytes from offset ("0000 : 41 42 ... AB..").
std::vector<std::string> CartHexLines(std::string_view bytes, int64_t offset);
// Reads the preview's bytes (at most 256) from offset. An offset at or past
// the end steps back to the file's last 256-byte page (0 for an empty file).
// False when the file does not exist or cannot be read.
bool CartReadPreview(const std::string& file, int32_t& offset, std::string& bytes);

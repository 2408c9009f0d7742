#pragma once
// The zelk TMS9900 cross assembler: one AsmContext holds the whole state of one
// assembly run (two passes over a source, object file, listing), so that many
// runs can take place in one process.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <vector>

namespace zelk {

namespace fs = std::filesystem;

// Thrown by FatalExit: ends the run; main turns the code into the exit code.
struct AsmExit {
  int code;
};

// Symbol flags.
enum : uint8_t {
  kDefined = 0x01,
  kRelocatable = 0x02,
  kAbsoluteOrigin = 0x04,
  kIsEqu = 0x08,
  kMovedEven = 0x10,
  kIsDef = 0x20,
  kIsRef = 0x40,
  kIsDxop = 0x80,
};
enum : uint8_t {
  kForwardInEqu = 0x01,
  kDirectiveLabel = 0x02,
};

inline constexpr uint16_t kPsegType = 4098;      // program segment opened by PSEG
inline constexpr uint16_t kNoSegment = 65535;    // expression without segment
inline constexpr size_t kMaxSymbols = 3000;
inline constexpr size_t kMaxSegments = 128;
inline constexpr int kMaxConditionLevels = 10;
inline constexpr int kMaxQueuedErrors = 10;
inline constexpr size_t kMaxLineLength = 255;
inline constexpr size_t kMaxCopyDepth = 8;
// The largest source or COPY file read (bytes).
inline constexpr uintmax_t kMaxInputFileSize = uintmax_t{16} << 20;

// What became of an attempt to read an input file.
enum class InputStatus {
  kRead,
  kCannotOpen,  // missing, a folder, or a read failure
  kNotAFile,    // a device, pipe or socket, or a file above kMaxInputFileSize
};

struct SymbolRecord {
  char name[8] = {};
  uint16_t segment_type = 0;
  uint16_t value = 0;
  uint16_t ordinal = 0;
  uint8_t flags = 0;
  uint8_t flags2 = 0;
};

struct ExprResult {
  uint16_t segment_type = kNoSegment;
  uint16_t value = 0;
  uint8_t relocatable = 0;
  uint8_t external = 0;
  uint8_t undefined = 0;
  uint8_t overflow = 0;
};

struct SegmentEntry {
  char name[9] = {};
  uint16_t common_number = 0;
  uint16_t kind = 0;
  uint16_t saved_lc = 0;
  uint16_t size = 0;
  uint16_t relocatable = 0;
  uint16_t high_water = 0;  // highest address reached in the segment
};

class AsmContext;
using Handler = void (AsmContext::*)();

struct MnemonicEntry {
  const char* name;
  uint16_t opcode;
  uint8_t format_class;
  uint32_t operand_kind;
  Handler handler;
};

// The mnemonic table (103 rows, in matching order).
const std::vector<MnemonicEntry>& MnemonicTable();

// Run settings from the command line.
struct RunOptions {
  std::optional<std::string> source_name;
  std::optional<std::string> object_name;
  bool list_wanted = false;
  std::optional<std::string> list_name;
  bool define_registers = false;
  bool symbol_dump = false;
  bool segment_dump = false;
  bool print_symbols = false;
  bool compressed = false;
  bool verbose = false;
};

// An input file read whole into memory.
struct InputFile {
  std::string name;
  fs::path path;  // the file found
  std::string data;
  size_t pos = 0;
};

class AsmContext {
 public:
  // ini_path: the settings file (the program's path with ".ini").
  AsmContext(std::ostream& out, std::ostream& err, fs::path ini_path);
  ~AsmContext();
  AsmContext(const AsmContext&) = delete;
  AsmContext& operator=(const AsmContext&) = delete;

  // The whole run: arguments without the program name. Returns the exit code.
  int AssembleMain(const std::vector<std::string>& args);

  // --- source fields, symbols, expressions ---
  char* ScanField(char* p);
  char* ReadQuotedString(char quote, char* buf, size_t cap, int& error);
  void QueueError(int code);
  int CheckSymbolName(char* name);
  void UpcaseOperand();
  char* TakeOperandFrom(char* p);
  char* TakeOperand();
  char* TakeQuotedOperand(char quote);
  char* TakeComment(char* p);
  SymbolRecord* FindSymbol(const char* name, bool insert);
  const char* SymbolTerm(const char* p, ExprResult& term, bool& known);
  int EvaluateExpression(const char* text, ExprResult& r);
  int ParseOperand(char* text, int& mode, ExprResult& reg, ExprResult& addr);

  // --- instruction encoders ---
  void EncodeTwoGeneral();
  void EncodeJump();
  void EncodeRegisterGeneral();
  void EncodeCruTransfer();
  void EncodeShift();
  void EncodeSingleGeneral();
  void EncodeNoOperand();
  void EncodeImmediate();
  void EncodeLoadImmediate();
  void EncodeRegisterOnly();
  void EncodeDxopCall(SymbolRecord* dxop);

  // --- directives ---
  void DirAorg();
  void DirRorg();
  void DirDorg();
  void DirPseg();
  void DirPend();
  void DirCseg();
  void DirCend();
  void DirDseg();
  void DirDend();
  void DirBss();
  void DirBes();
  void DirEven();
  void DirUnl();
  void DirList();
  void DirPage();
  void DirTitl();
  void DirIdt();
  void DirEqu();
  void DirByte();
  void DirData();
  void DirText();
  void DirDef();
  void DirRef();
  void DirCopy();
  void DirDxop();
  void DirEnd();
  void CloseSegmentStretch();

  // --- object file ---
  void WriteLoadAddress(uint32_t address, int flag);
  void WriteDataWord(uint32_t address, int loc_flag, uint16_t value, int value_rel, uint16_t value_seg);
  void PutByte(uint32_t address, uint8_t byte, int relocatable);
  void FlushByte();
  void WriteSegmentRecord(size_t row);
  void WriteDefRefRecords();

  // --- listing and reports ---
  bool ListPageBreak(bool with_title = true);
  void ListTextLine(const std::string& text);
  void ListCodeLine(int32_t address, int32_t word);
  void ListValueLine(int32_t address, const ExprResult* value);
  void ListByteLine(int32_t address, int32_t byte);
  void ListExtraWord(int32_t address, const ExprResult& value);
  void ListByteContinuation(int32_t address, int32_t byte);
  void ListConditionLine();
  void ReportError(int code);
  void ReportErrorText(const std::string& text);
  void ReportMessage(const std::string& text);
  void PrintSymbolDump();
  [[noreturn]] void FatalExit(int code);

  // --- passes ---
  void PassOne();
  void PassTwo();
  void DefineLabel(char* label, bool defined);
  void CheckPassSync(uint32_t v);
  bool ConditionalDirective(char* line);
  bool ConditionActive() const;

  // Read-only views for tests.
  const std::vector<std::unique_ptr<SymbolRecord>>& Symbols() const { return symbols_; }
  const std::vector<SegmentEntry>& Segments() const { return segments_; }
  int ErrorCount() const { return error_count_; }
  // Sets up a bare context for expression/operand tests: pass 2, the line text
  // given as the work line.
  void SetLineForTest(const std::string& line);
  std::vector<int> TakeQueuedErrors();
  void SetPassForTest(int pass) { pass_ = pass; }

 private:
  // helpers
  static bool IsBlank(char c);
  void PrepareSegmentsForPass();
  void ResetObjectState();
  void EnterRegisterSymbols();
  bool ReadLine(std::string& line);
  // Reads the next line of the pass into line_ and work_ with a fresh error
  // queue; at the end of the source finishes the pass and returns false.
  bool NextLine();
  void StartPass(int pass);
  void ProcessLinePass1();
  void ProcessLinePass2();
  void ResolveMnemonic(bool pass2);
  const MnemonicEntry* LookupMnemonic(const char* name) const;
  bool CheckRegister(ExprResult& r, int err = 12);
  // One parsed general operand of an instruction.
  struct Operand {
    int mode = 0;
    ExprResult reg;
    ExprResult addr;
    SymbolRecord* external = nullptr;
    int rc = 0;
  };
  Operand ParseGeneral(char* text);
  // An operand that must be mode 0; range_error (when not 0) is queued for a
  // value above 15 or a relocatable one.
  Operand ParseModeZero(char* text, int range_error);
  // Aligns, takes the operand field and cuts it at its first comma; returns
  // the second operand or nullptr (error 5 queued).
  char* TakeOperandPair();
  // Aligns and takes a one-operand field (a comma is error 5); nullptr when none.
  char* TakeSingleOperand();
  void EmitWord(uint16_t word);
  void EmitExtraWord(ExprResult a, SymbolRecord* x);
  void ChainReference(ExprResult& a, SymbolRecord* x);
  void AlignForWord();
  void LabelCheck();
  void SwitchToRow(size_t row, uint16_t segment_type);
  void SegmentEnd(uint16_t which);
  // Fails an evaluation whose result is a REF symbol (error queued in pass 2).
  int RejectReference(const ExprResult& r, int rc);
  void OriginDirective(size_t row);
  // BSS (label at the start) and BES (label at the end).
  void ReserveBlock(bool label_at_end);
  // Takes a quoted operand and reads at most max_chars characters of it;
  // returns the read error (0, 5 or 7).
  int ReadQuotedOperand(char quote, size_t max_chars, std::string& text);
  void EndOfSourcePass();
  InputStatus ResolveCopyFile(const std::string& name, InputFile& file);
  InputStatus OpenInput(const std::string& name, InputFile& file);
  void SetConditionState(int kind, const char* operand, int line_key);
  std::vector<std::string> SplitItems(char* operand);
  // DEF and REF: lists the line (pass 2) and returns the valid names, cut to 6.
  std::vector<std::string> TakeLinkageNames();
  // BYTE and DATA: the items of the operand; false (listed, error 5) when none.
  bool TakeItemList(std::vector<std::string>& items);
  // Takes and upper-cases the mnemonic field from p; false when there is none.
  bool TakeMnemonicField(char* p);
  uint16_t CommonNumberOf(uint16_t segment_type) const;
  char RelocationMark(const ExprResult& r) const;
  void ObjField(const std::string& field, int col_limit, int item_limit);
  bool CloseObjectRecord(int col_limit, int item_limit, size_t length);
  void CloseRecordIfUsed();
  void WriteObjectText(const std::string& text);
  // Writes one word of data at address and records which of its bytes the
  // program laid down (mask: 2 the high byte, 1 the low byte). Returns the
  // mask of the word's bytes laid down before (0 when nothing was written).
  int WriteWord(uint32_t address, int loc_flag, uint16_t value, int value_rel, uint16_t value_seg, int laid_mask);
  void ListWrite(const std::string& text);
  void OutWrite(const std::string& text);
  void CloseFiles();
  void CheckWrite(std::FILE* f, const std::string& name);
  void EndOfRunReports();

  std::ostream& out_;
  std::ostream& err_;
  fs::path ini_path_;
  RunOptions opt_;
  std::string extensions_;
  std::string include_;

  // files
  InputFile source_;
  std::vector<InputFile> copy_stack_;
  std::FILE* obj_file_ = nullptr;
  std::string obj_path_;
  bool obj_created_ = false;
  std::FILE* list_file_ = nullptr;
  std::string list_path_;

  // line state
  std::string line_;          // the line as read
  char work_[kMaxLineLength + 8] = {};
  char* label_field_ = nullptr;
  char* mnemonic_field_ = nullptr;
  char* operand_field_ = nullptr;
  char* scan_position_ = nullptr;
  bool line_too_long_ = false;
  int error_queue_[kMaxQueuedErrors] = {};
  int error_queue_count_ = 0;
  std::vector<std::string> line_warnings_;
  SymbolRecord* current_label_ = nullptr;
  bool label_is_ref_ = false;
  const MnemonicEntry* current_mnemonic_ = nullptr;
  SymbolRecord* last_external_ = nullptr;

  // symbols
  std::vector<std::unique_ptr<SymbolRecord>> symbols_;

  // segments and location
  std::vector<SegmentEntry> segments_;
  uint16_t current_segment_ = 2;
  uint16_t current_relocatable_ = 1;
  uint32_t location_counter_ = 0;
  int pass_ = 1;
  bool end_seen_ = false;
  uint32_t line_number_ = 0;

  // directive state
  std::string page_title_;
  int list_level_ = 1;
  std::string idt_name_;
  uint16_t def_ref_counter_ = 0;
  SymbolRecord* start_symbol_ = nullptr;

  // conditional assembly
  struct CondLevel {
    uint8_t else_seen;
    uint8_t active;
  };
  CondLevel cond_stack_[kMaxConditionLevels] = {};
  int cond_depth_ = -1;
  std::map<uint32_t, bool> cond_outcome_;  // pass-1 outcome by line number
  std::set<uint32_t> cond_uncertain_;      // #if lines that saw a forward symbol in pass 1

  // object writer
  int obj_column_ = 0;
  int obj_items_ = 0;
  uint16_t obj_checksum_ = 0;
  uint16_t obj_sequence_ = 1;
  std::string obj_record_;
  // Where the loader puts the next data word: the segment row, address and
  // relocation flag of the last load address written, the address advanced by
  // 2 for every data word since (-1: no load address yet).
  int32_t loader_row_ = -1;
  int64_t loader_addr_ = -1;
  int loader_flag_ = -1;
  // Bytes laid down in the object file so far, by segment row (each a bitmap
  // of 65536 addresses, made when the row first receives data).
  std::vector<std::vector<bool>> laid_bytes_;
  bool byte_pending_ = false;
  uint32_t pending_addr_ = 0;
  uint8_t pending_byte_ = 0;
  int pending_rel_ = 0;
  int pending_loc_flag_ = 0;
  uint32_t pending_line_ = 0;

  // listing and errors
  int page_lines_ = 999;
  int page_length_ = 61;
  uint32_t page_number_ = 1;
  int error_count_ = 0;
  bool pass1_errors_out_ = false;
  bool pass2_errors_out_ = false;
  bool pass1_errors_list_ = false;
};

// Convenience for tests and main: one run with the given arguments.
int RunZelk(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const fs::path& ini_path);

}  // namespace zelk

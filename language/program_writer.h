#pragma once
// The PROGRAM file: Extended BASIC's memory image of a program (line-number
// table and lines below a top address), stored either as a PROGRAM file (the
// short form) or, for the 32K memory expansion, as an INTERNAL VARIABLE 254
// file (the long form).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/log.h"
#include "language/tokenized_line.h"

namespace xbt {

constexpr uint16_t kTopLong = 0xFFE7;     // IV254 and every long-form image
constexpr uint16_t kTopFiles3 = 0x37D7;
constexpr uint16_t kTopFiles2 = 0x39DD;
constexpr uint16_t kTopFiles1 = 0x3BE3;
constexpr uint16_t kTopFiles0 = 0x3FFF;
constexpr uint32_t kAutoLongAbove = 0x2DFF;   // AUTO picks the long form above this size
constexpr uint32_t kVdpFreeFiles3 = 11840;    // free VDP memory below kTopFiles3
constexpr uint16_t kExpansionLow = 0xA000;    // lowest address of the 32K expansion's high part
constexpr uint32_t kMaxImage = 32768;

// Top address for a memory setting ("AUTO", "FILES(0)".."FILES(3)", "IV254").
uint16_t TopAddress(std::string_view mem_setting, uint32_t size_total);

// True when the image goes out in the long form.
bool UseLongForm(std::string_view mem_setting, bool long_format, uint32_t size_total);

// Sum over the lines of their token bytes plus 6.
uint32_t ProgramSizeOf(const std::vector<TLine>& lines);

struct ProgramImage {
  std::string Bytes;  // 8 leading bytes, line-number table, lines
  uint16_t Top = 0;
  uint16_t TableStart = 0;
  uint16_t TableEnd = 0;
  uint16_t Check = 0;
};

// Builds the memory image with the lines ending at top. Throws WriteError when
// there are no lines, a line has more than 254 token bytes, a line number is
// outside 0..65535, or the program does not fit below top.
ProgramImage BuildProgramImage(const std::vector<TLine>& lines, uint16_t top);

struct ProgramFileSettings {
  std::string MemSetting = "AUTO";
  bool LongFormat = false;
  bool UseV9T9Header = false;
  std::string TiName;  // V9T9 header name
};

// The whole PROGRAM file (header and data sectors). Logs the header and form
// notes; throws WriteError when the program cannot be stored.
std::string BuildProgramFile(const std::vector<TLine>& lines, const ProgramFileSettings& settings, const TLogProc& log);

}  // namespace xbt

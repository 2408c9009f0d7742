// Settings and project files -> IniFile: every section and key read back in
// all three forms, then a few writes (each one rewrites the file in the
// scratch folder) and a reload.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "common/file_util.h"
#include "common/ini_file.h"
#include "fuzz/fuzz_support.h"

namespace {
// Settings and project files are a few KiB; every write rewrites the file.
constexpr size_t kMaxInput = 64 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return -1;
  fuzz::ScratchRun run;
  fuzz::Scratch& s = fuzz::Scratch::Get();
  fuzz::Input in(data, size);
  const uint8_t flags = in.Byte();
  s.Write("settings.ini", in.Rest());

  IniFile ini(s / "settings.ini", (flags & 1) ? "\r\n" : "\n");
  const auto sections = ini.ReadSections();
  for (const auto& section : sections) {
    ini.SectionExists(section);
    ini.ReadSectionLines(section);
    for (const auto& key : ini.ReadSection(section)) {
      ini.ValueExists(section, key);
      ini.ReadString(section, key);
      ini.ReadInteger(section, key, -1);
      ini.ReadBool(section, key, false);
    }
  }
  try {
    if (flags & 2) {
      IniFile::Batch batch(ini);
      ini.WriteInteger("Fuzz", "Count", static_cast<int>(sections.size()));
      ini.WriteBool("Fuzz", "Flag", flags & 4);
      batch.Commit();
    }
    if (!sections.empty()) {
      const auto keys = ini.ReadSection(sections.front());
      if (!keys.empty()) {
        ini.WriteString(sections.front(), keys.front(), ini.ReadString(sections.back(), keys.back()));
        if (flags & 8) ini.DeleteKey(sections.front(), keys.back());
      }
      if (flags & 16) ini.EraseSection(sections.back());
    }
    ini.Reload();
  } catch (const std::invalid_argument&) {
    // A value with CR or LF is refused for writing, as documented.
  } catch (const FileError&) {
  }
  ini.Text();
  return 0;
}

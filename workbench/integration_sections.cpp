#include "workbench/integration_sections.h"

#include "common/ini_file.h"
#include "common/text.h"

void SaveIntegrationScript(IniFile& ini, const std::string& section, const std::vector<std::string>& lines,
                           bool autoBox) {
  ini.EraseSection(section);
  for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(kMaxStoredScriptLines); ++i) {
    if (!lines[i].empty()) ini.WriteString(section, "Line" + std::to_string(i), lines[i]);
  }
  ini.WriteBool(section, "Auto", autoBox);
}

void LoadIntegrationScript(const IniFile& ini, const std::string& section, std::vector<std::string>& lines,
                           bool& autoBox) {
  lines.clear();
  for (int i = 0; i < kMaxStoredScriptLines; ++i) {
    std::string v = ini.ReadString(section, "Line" + std::to_string(i));
    if (!v.empty()) lines.push_back(v);
  }
  autoBox = ini.ReadBool(section, "Auto", false);
}

std::string FileNamePart(const std::string& name) {
  size_t p = name.find_last_of("\\/:");
  return p == std::string::npos ? name : name.substr(p + 1);
}

std::string CompilerOutputBase(const std::string& mergeFile) {
  std::string t = TrimCtl(mergeFile);
  if (EndsWithNoCase(t, "-M")) t.resize(t.size() - 2);
  return t;
}

std::vector<std::string> DefaultLoadScript(const std::string& device, const std::string& programFile) {
  return {"OLD " + device + "." + FileNamePart(programFile) + " :RET."};
}

std::vector<std::string> DefaultRunScript(const std::string& device, const std::string& programFile) {
  return {"RUN :S+:OEM7.:S-" + device + "." + FileNamePart(programFile) + ":S+:OEM7.:S- :RET."};
}

std::vector<std::string> DefaultCompileScript(const std::string& device, const std::string& mergeFile,
                                              const std::string& asmPath) {
  std::vector<std::string> s = {
      "RUN :S+:OEM7.:S-DSK1.COMPILER:S+:OEM7.:S- :RET.",
      ":WAIT3.:F3.",
      device + "." + FileNamePart(mergeFile) + " :RET.",
      ":RET.",
      "Y:RET.",
      "N:RET.",
      "Y:RET.",
  };
  if (!asmPath.empty()) {
    std::string p = CompilerOutputBase(mergeFile);
    s.push_back(":WAITFILE. " + p + ".txt");
    s.push_back(":ASSEMBLER. " + p + ".txt");
    s.push_back(":RET.:WAIT1.");
    s.push_back("N:RET.:WAIT1.:RET.:WAIT1.");
    s.push_back(":RET.:WAIT1.:RET.");
  }
  return s;
}

#pragma once
// A running fake emulator (fake_emulator.cpp) and what its log recorded.
#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

struct FakeEmulator {
  std::unique_ptr<QProcess> process;
  std::filesystem::path log;

  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& l : Lines()) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  // The text typed into the window, as the window's keyboard map reads it.
  std::string Typed() const {
    std::string out;
    for (const auto& l : Lines()) {
      const auto pos = l.find(" text=");
      if (l.rfind("PRESS ", 0) == 0 && pos != std::string::npos) out += l.substr(pos + 6);
    }
    return out;
  }
};

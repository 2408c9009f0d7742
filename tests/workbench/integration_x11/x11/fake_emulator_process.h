#pragma once
// A running fake emulator (fake_emulator.cpp) and what its log recorded.
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "workbench/integration/sleeper.h"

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

// The fake emulators of a test (the program QUORVEL_FAKE_EMULATOR), ended
// when the test ends.
class FakeEmulators {
 public:
  ~FakeEmulators() {
    for (auto& e : list_) {
      e->process->kill();
      e->process->waitForFinished(3000);
    }
  }
  // Starts one with its log in dir/tag.log and waits until its window shows.
  FakeEmulator& Start(const std::filesystem::path& dir, const std::string& tag, QStringList args, Sleeper& sleeper) {
    auto e = std::make_unique<FakeEmulator>();
    e->log = dir / (tag + ".log");
    e->process = std::make_unique<QProcess>();
    args << "--log" << QString::fromStdString(e->log.string());
    e->process->start(QStringLiteral(QUORVEL_FAKE_EMULATOR), args);
    EXPECT_TRUE(e->process->waitForStarted(5000));
    for (int i = 0; i < 100 && e->Count("READY") == 0; ++i) sleeper.Sleep(50);
    EXPECT_EQ(e->Count("READY"), 1) << tag << " did not show its window";
    list_.push_back(std::move(e));
    return *list_.back();
  }

 private:
  std::vector<std::unique_ptr<FakeEmulator>> list_;
};

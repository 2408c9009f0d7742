#pragma once
// Collects the messages of a TLogProc for tests.
#include <string>
#include <utility>
#include <vector>

#include "common/log.h"

struct Logged {
  std::vector<std::pair<int, std::string>> messages;
  TLogProc Proc() {
    return [this](int level, const std::string& m) { messages.emplace_back(level, m); };
  }
  // Messages of this level that contain text.
  int Count(int level, const std::string& text) const {
    int n = 0;
    for (const auto& [l, m] : messages)
      if (l == level && m.find(text) != std::string::npos) ++n;
    return n;
  }
  bool Has(int level, const std::string& text) const { return Count(level, text) > 0; }
};

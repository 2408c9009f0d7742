#pragma once
// The levelled log callback every subsystem reports through.
//   -1 heading (always shown), 0 error, 1 warning, 2 information,
//    3 verbose, 4 very verbose, 5 unbelievably verbose.
#include <functional>
#include <string>

using TLogProc = std::function<void(int level, const std::string& msg)>;

enum LogLevel : int {
  kLogHeading = -1,
  kLogError = 0,
  kLogWarning = 1,
  kLogInfo = 2,
  kLogVerbose = 3,
  kLogVeryVerbose = 4,
  kLogUnbelievable = 5,
};

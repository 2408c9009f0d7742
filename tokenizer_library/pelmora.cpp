/*
 * Implements the exported XBTokenize entry. The C string arguments become std::strings, with null
 * read as empty. A process-wide mutex lets only one conversion run at a time, and the work goes to
 * Run. Run checks and opens the optional log file, sets up a log callback filtered by the "v"
 * verbosity entry, and returns the tokenizer's result code. The exported function turns any
 * exception into the conversion-failed result.
 */
#include "tokenizer_library/pelmora.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "common/file_util.h"
#include "language/tokenizer.h"
#include "tokenizer_library/pelmora_options.h"

namespace {

std::mutex g_call_mutex;  // one conversion at a time

// A null pointer reads as an empty string, so every later check only has to test empty().
std::string Text(const char* p) { return p ? std::string(p) : std::string(); }

// The log file: one message a line, CR LF.
class LogFile {
 public:
  ~LogFile() {
    if (f_) std::fclose(f_);
  }
  bool Open(const std::string& name) {
    f_ = std::fopen(name.c_str(), "wb");
    return f_ != nullptr;
  }
  void Write(const std::string& msg) {
    if (!f_) return;
    std::fwrite(msg.data(), 1, msg.size(), f_);
    std::fwrite("\r\n", 1, 2, f_);
  }

 private:
  std::FILE* f_ = nullptr;
};

int32_t Run(const std::string& source, const std::string& program, const std::string& merge,
            const std::string& log_name, const std::string& options) {
  const int verbosity = pelmora::Verbosity(options);
  LogFile log;
  if (!log_name.empty()) {
    // The log must not replace the source or an output.
    for (const std::string* other : {&source, &program, &merge})
      if (!other->empty() && SameFile(log_name, *other)) return pelmora::kResultLogFailed;
    if (!log.Open(log_name)) return pelmora::kResultLogFailed;
  }
  TLogProc proc;
  if (!log_name.empty())
    proc = [&log, verbosity](int level, const std::string& msg) {
      if (level <= verbosity) log.Write(msg);
    };
  xbt::Tokenizer tokenizer(proc);
  // The tokenizer gets the same verbosity limit as the callback; with no log file, -2 is passed
  // instead.
  tokenizer.SetMaxLogLevel(log_name.empty() ? -2 : verbosity);
  return tokenizer.TokenizeFile(source, program, merge, std::string(), options);
}

}  // namespace

extern "C" PELMORA_EXPORT int32_t XBTokenize(const char* source_file, const char* program_file,
                                             const char* merge_file, const char* log_file, const char* options) {
  try {
    std::lock_guard<std::mutex> lock(g_call_mutex);
    return Run(Text(source_file), Text(program_file), Text(merge_file), Text(log_file), Text(options));
  } catch (...) {
    return xbt::kResultConvertFailed;
  }
}

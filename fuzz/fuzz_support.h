#pragma once
// Shared pieces of the fuzz harnesses: a private scratch folder for the files
// a reader needs on disk, and a small reader of the control bytes that pick a
// run's options.
//
// Each harness process owns one folder below the temporary folder, emptied
// after every input and removed when the process ends, so that runs do not
// see each other's files and nothing is written anywhere else.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace fuzz {

class Scratch {
 public:
  static Scratch& Get() {
    // Never destroyed: the folder is removed at exit through the pointer.
    static Scratch* s = new Scratch;
    return *s;
  }
  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  // Writes bytes to a file of the folder (plainly, without syncing: the
  // folder is thrown away).
  void Write(const std::string& name, std::string_view bytes) const {
    std::ofstream f(dir_ / name, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f.flush()) std::abort();
  }
  // Removes everything the last input left behind.
  void Clear() const {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir_, ec)) std::filesystem::remove_all(e.path(), ec);
  }

 private:
  Scratch() {
    std::error_code ec;
    std::string tmpl = (std::filesystem::temp_directory_path(ec) / "quorvel-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir_ = tmpl;
    std::atexit([] {
      std::error_code e;
      std::filesystem::remove_all(Get().dir_, e);
    });
  }
  std::filesystem::path dir_;
};

// Empties the scratch folder when it goes out of scope.
struct ScratchRun {
  ScratchRun() { Scratch::Get().Clear(); }
  ~ScratchRun() { Scratch::Get().Clear(); }
  ScratchRun(const ScratchRun&) = delete;
  ScratchRun& operator=(const ScratchRun&) = delete;
};

// The input as control bytes followed by the data proper.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}
  // The next control byte (0 when the input is used up).
  uint8_t Byte() {
    if (rest_.empty()) return 0;
    uint8_t b = static_cast<uint8_t>(rest_[0]);
    rest_.remove_prefix(1);
    return b;
  }
  // Everything up to the first NUL byte (or the end), consumed with the NUL.
  std::string_view Part() {
    size_t z = rest_.find('\0');
    std::string_view part = rest_.substr(0, z);
    rest_.remove_prefix(z == std::string_view::npos ? rest_.size() : z + 1);
    return part;
  }
  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// A property a harness checks: a broken one ends the run as a crash, which
// the fuzzer reports with its input.
inline void Check(bool ok) {
  if (!ok) std::abort();
}

// The source folder of the project (the shipped lib/ and test data).
inline std::filesystem::path SourceDir() { return QUORVEL_SOURCE_DIR; }

}  // namespace fuzz

#pragma once
// A temporary folder that removes itself.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("quorvel-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// True when this process is refused a file whose permission bits forbid it.
// A superuser with its capabilities is not; the test command also runs the
// permission tests once more without them, so they run under root too.
inline bool PermissionBitsApply() {
  TempDir dir;
  const auto probe = dir / "locked";
  { std::ofstream(probe) << "x"; }
  std::filesystem::permissions(probe, std::filesystem::perms::none);
  std::ifstream in(probe);
  return !in.is_open();
}

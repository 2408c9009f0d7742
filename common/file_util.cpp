/*
 * File helpers built on std::filesystem and POSIX calls: reading a whole file, replacing a file by
 * writing a temporary file and renaming it over the target, comparing paths, finding names written
 * with backslashes without regard to case, and locating the executable's folder. WriteFileAtomic
 * wraps TryWriteFileAtomic and throws FileError with its message.
 */
#include "common/file_util.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include "common/text.h"

// out is cleared first and filled only by the final swap, so any failure leaves it empty;
// directories are refused.
bool ReadFileBytes(const fs::path& path, std::string& out) {
  out.clear();
  std::error_code ec;
  if (fs::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string data;
  char buf[65536];
  // The condition also accepts the last partial chunk, where read fails at end of file but gcount
  // is above 0.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    data.append(buf, static_cast<size_t>(in.gcount()));
    if (in.eof()) break;
  }
  if (in.bad()) return false;
  out.swap(data);
  return true;
}

bool TryWriteFileAtomic(const fs::path& name, const std::string& data, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  // A symbolic link keeps pointing at the file it names: the file it leads to
  // is the one replaced, not the link.
  fs::path path = name;
  std::error_code lec;
  // A link whose target is missing fails exists and is replaced itself, as is a link whose
  // canonical path cannot be found.
  if (fs::is_symlink(name, lec) && fs::exists(name, lec)) {
    fs::path target = fs::canonical(name, lec);
    if (!lec) path = target;
  }
  // An existing file keeps its permissions, and one the user may not write
  // (a read-only file) is refused as a direct write would be.
  struct stat old_stat {};
  const bool had_file = ::stat(path.c_str(), &old_stat) == 0 && S_ISREG(old_stat.st_mode);
  if (had_file && ::access(path.c_str(), W_OK) != 0)
    return fail("Can't write file " + name.string() + ": " + std::strerror(errno));
  fs::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  static thread_local std::mt19937 rng{std::random_device{}()};
  fs::path tmp;
  FILE* f = nullptr;
  for (int attempt = 0; attempt < 16 && !f; ++attempt) {
    // The hidden temporary file sits beside the target, so the rename stays within one folder. The
    // "x" mode refuses an existing name, so up to 16 random names are tried.
    tmp = dir / ("." + path.filename().string() + ".tmp" + std::to_string(rng() % 1000000));
    f = std::fopen(tmp.c_str(), "wbx");
  }
  if (!f) return fail("Can't write file " + path.string() + ": " + std::strerror(errno));
  bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // Best effort: some file systems (FAT) have no permission bits to set.
  if (had_file) (void)::fchmod(fileno(f), old_stat.st_mode & 0777);
  // Each step runs even after an earlier failure, because the call comes before &&, so the file is
  // always closed. fsync puts the data on disk before the rename.
  ok = (std::fflush(f) == 0) && ok;
  ok = (fsync(fileno(f)) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  std::error_code ec;
  if (!ok) {
    fs::remove(tmp, ec);
    return fail("Can't write file " + path.string());
  }
  // On any failure the temporary file is removed and the target is left as it was.
  fs::rename(tmp, path, ec);
  if (ec) {
    const std::string why = ec.message();
    fs::remove(tmp, ec);
    return fail("Can't write file " + path.string() + ": " + why);
  }
  return true;
}

void WriteFileAtomic(const fs::path& path, const std::string& data) {
  std::string error;
  if (!TryWriteFileAtomic(path, data, &error)) throw FileError(error);
}

// Existing paths are compared with fs::equivalent; otherwise, or when that call fails, the
// normalised absolute paths are compared as text.
bool SameFile(const fs::path& a, const fs::path& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec1, ec2;
  if (fs::exists(a, ec1) && fs::exists(b, ec2)) {
    std::error_code ec;
    bool eq = fs::equivalent(a, b, ec);
    if (!ec) return eq;
  }
  std::error_code ec;
  fs::path ca = fs::weakly_canonical(fs::absolute(a, ec), ec);
  fs::path cb = fs::weakly_canonical(fs::absolute(b, ec), ec);
  return ca.lexically_normal() == cb.lexically_normal();
}

fs::path FromWindowsName(const std::string& name) {
  std::string s = name;
  for (auto& c : s)
    if (c == '\\') c = '/';
  return fs::path(s);
}

std::optional<fs::path> FindFileNoCase(const std::string& name) {
  if (name.empty()) return std::nullopt;
  std::error_code ec;
  fs::path given(name);
  if (fs::exists(given, ec)) return given;
  fs::path p = FromWindowsName(name);
  if (fs::exists(p, ec)) return p;
  // Walks the path one part at a time, taking the exact name or else the first directory entry
  // that matches without regard to case: "LIB\Foo.SXB" finds lib/foo.sxb. Empty, "." and ".."
  // parts are kept as they are.
  fs::path cur = p.is_absolute() ? p.root_path() : fs::path();
  for (const auto& part : p.relative_path()) {
    std::string ps = part.string();
    if (ps.empty() || ps == "." || ps == "..") {
      cur /= part;
      continue;
    }
    fs::path exact = cur / part;
    if (fs::exists(exact, ec)) {
      cur = exact;
      continue;
    }
    fs::path dir = cur.empty() ? fs::path(".") : cur;
    bool found = false;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::string entry = it->path().filename().string();
      if (EqualsNoCase(entry, ps)) {
        cur = cur / entry;
        found = true;
        break;
      }
    }
    // Any part without a match, or a folder that cannot be read, gives no result.
    if (!found) return std::nullopt;
  }
  if (fs::exists(cur, ec)) return cur;
  return std::nullopt;
}

fs::path ProgramDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // When /proc/self/exe cannot be read, the current folder is used instead.
  if (ec) return fs::current_path(ec);
  return exe.parent_path();
}

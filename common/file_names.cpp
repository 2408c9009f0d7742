/*
 * Cuts names at the character after the last slash or backslash, or at the last dot of the
 * file-name part.
 */
#include "common/file_names.h"

namespace {
size_t FileNameStart(const std::string& name) {
  size_t p = name.find_last_of("/\\");
  return p == std::string::npos ? 0 : p + 1;
}
}  // namespace

std::string BareFileName(const std::string& name) { return name.substr(FileNameStart(name)); }

std::string WithoutExtension(const std::string& name) {
  size_t start = FileNameStart(name);
  size_t dot = name.rfind('.');
  // A dot found only in a folder name, as in "a.b/c", leaves the name unchanged.
  if (dot == std::string::npos || dot < start) return name;
  return name.substr(0, dot);
}

std::string ChangeExtension(const std::string& name, const std::string& ext) { return WithoutExtension(name) + ext; }

#pragma once
// The TIFILES Editor's folder shortcuts, kept in the application settings
// (section "DataDSK"): entry 0 keeps the folder the editor showed last,
// entries 1 to 4 are its four shortcut buttons.
#include <array>
#include <cstddef>
#include <string>

// A button caption of at most 10 characters and a folder (never cut).
struct DataDiskShortcut {
  std::string name;
  std::string path;
};
using DataDiskShortcuts = std::array<DataDiskShortcut, 5>;
inline constexpr size_t kShortcutNameMax = 10;

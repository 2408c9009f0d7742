#pragma once
// Settings structs loaded from and saved to an IniFile through one table of
// {section, key, field} entries per struct: every key is spelled once, its
// default is the field's value in a default-made struct (or in the defaults
// passed in), and saving writes the entries of the groups asked for.
#include <span>
#include <string>
#include <variant>

#include "common/ini_file.h"

template <class Settings>
struct SettingKey {
  const char* section;
  const char* key;
  std::variant<std::string Settings::*, int Settings::*, bool Settings::*> field;
  unsigned groups = ~0u;  // the save groups that write this key
};

template <class Settings>
void LoadSettingKeys(const IniFile& ini, std::span<const SettingKey<Settings>> table, const Settings& defaults,
                     Settings& out) {
  for (const SettingKey<Settings>& k : table) {
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(out.*member)>;
          if constexpr (std::is_same_v<T, std::string>)
            out.*member = ini.ReadString(k.section, k.key, defaults.*member);
          else if constexpr (std::is_same_v<T, int>)
            out.*member = ini.ReadInteger(k.section, k.key, defaults.*member);
          else
            out.*member = ini.ReadBool(k.section, k.key, defaults.*member);
        },
        k.field);
  }
}

template <class Settings>
void SaveSettingKeys(IniFile& ini, std::span<const SettingKey<Settings>> table, const Settings& in, unsigned groups) {
  for (const SettingKey<Settings>& k : table) {
    if ((k.groups & groups) == 0) continue;
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(in.*member)>;
          if constexpr (std::is_same_v<T, std::string>) ini.WriteString(k.section, k.key, in.*member);
          else if constexpr (std::is_same_v<T, int>)
            ini.WriteInteger(k.section, k.key, in.*member);
          else
            ini.WriteBool(k.section, k.key, in.*member);
        },
        k.field);
  }
}

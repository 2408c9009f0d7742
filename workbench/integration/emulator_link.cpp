#include "workbench/integration/emulator_link.h"

#include <cstdio>

std::string KeyName(const EmulatorKey& key) {
  char buf[16];
  if (key.kind == EmulatorKey::kChar) {
    if (key.code >= 0x20 && key.code < 0x7F) {
      std::snprintf(buf, sizeof buf, "'%c'", static_cast<char>(key.code));
    } else {
      std::snprintf(buf, sizeof buf, "'\\x%02X'", key.code);
    }
    return buf;
  }
  switch (key.code) {
    case vk::kTab: return "VK_TAB";
    case vk::kReturn: return "VK_RETURN";
    case vk::kShift: return "VK_SHIFT";
    case vk::kControl: return "VK_CONTROL";
    case vk::kMenu: return "VK_MENU";
    case vk::kEscape: return "VK_ESCAPE";
    case vk::kOem1: return "VK_OEM_1";
    case vk::kOemPlus: return "VK_OEM_PLUS";
    case vk::kOemComma: return "VK_OEM_COMMA";
    case vk::kOemMinus: return "VK_OEM_MINUS";
    case vk::kOemPeriod: return "VK_OEM_PERIOD";
    case vk::kOem2: return "VK_OEM_2";
    case vk::kOem3: return "VK_OEM_3";
    case vk::kOem4: return "VK_OEM_4";
    case vk::kOem5: return "VK_OEM_5";
    case vk::kOem6: return "VK_OEM_6";
    case vk::kOem7: return "VK_OEM_7";
    case vk::kOem8: return "VK_OEM_8";
    case vk::kOem102: return "VK_OEM_102";
    default: break;
  }
  if (key.code >= vk::kF1 && key.code < vk::kF1 + 24) {
    std::snprintf(buf, sizeof buf, "VK_F%d", key.code - vk::kF1 + 1);
  } else {
    std::snprintf(buf, sizeof buf, "VK_0x%02X", key.code);
  }
  return buf;
}

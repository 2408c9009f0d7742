#pragma once
// Test helpers: bytes written as hexadecimal text, and the reverse.
#include <cstdio>
#include <string>
#include <string_view>

// "9C C7 01 41" -> the four bytes. Blanks separate; anything else is a digit.
inline std::string Hex(std::string_view text) {
  std::string out;
  int nibbles = 0, value = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else continue;
    value = value * 16 + d;
    if (++nibbles == 2) {
      out += static_cast<char>(value);
      nibbles = value = 0;
    }
  }
  return out;
}

inline std::string ToHex(std::string_view bytes) {
  std::string out;
  char buf[4];
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", b);
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

// n bytes of value b.
inline std::string Fill(size_t n, unsigned char b) { return std::string(n, static_cast<char>(b)); }

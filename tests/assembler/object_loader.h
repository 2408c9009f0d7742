#pragma once
// A small loader for tagged object files, used by the tests to check what a
// program assembles to (memory contents, DEFs, REFs, entry) rather than how
// the records happen to be cut.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct LoadedObject {
  std::array<uint8_t, 65536> mem{};
  std::array<bool, 65536> written{};
  uint16_t program_size = 0;
  std::string idt;
  std::optional<uint16_t> entry;
  std::map<std::string, uint16_t> defs;
  // For each external name: the addresses of the words that refer to it, in
  // chain order (last reference first).
  std::map<std::string, std::vector<uint16_t>> refs;
  std::map<std::string, uint16_t> segment_sizes;  // from M records
  std::vector<std::string> problems;              // format faults found while loading
  int records = 0;

  uint16_t Word(uint32_t addr) const {
    return static_cast<uint16_t>(mem[addr & 0xFFFF] << 8 | mem[(addr + 1) & 0xFFFF]);
  }
  bool WordWritten(uint32_t addr) const { return written[addr & 0xFFFF] && written[(addr + 1) & 0xFFFF]; }
  // The words from addr on, count of them.
  std::vector<uint16_t> Words(uint32_t addr, size_t count) const {
    std::vector<uint16_t> v;
    for (size_t i = 0; i < count; ++i) v.push_back(Word(addr + 2 * i));
    return v;
  }
  // Number of bytes written anywhere.
  size_t BytesWritten() const {
    size_t n = 0;
    for (bool b : written) n += b;
    return n;
  }
};

// Loads an object file text. Relocatable program addresses are placed at
// base; the data segment follows the program, common segments follow it.
LoadedObject LoadObject(const std::string& text, uint16_t base = 0);

// Resolves the external references as the linking loader does: every word of
// a name's chain receives the address given for that name.
void LinkReferences(LoadedObject& o, const std::map<std::string, uint16_t>& addresses);

struct ImageWord {
  uint16_t addr;
  uint16_t value;
};
// Compares the loaded memory with words: each must be written and hold its
// value, and no other byte may be written. Returns the differences, one per
// line ("" when the memory is exactly that).
std::string CompareImage(const LoadedObject& o, const std::vector<ImageWord>& words);

/*
 * Loads a tagged object file, given as CR LF records, into a 64K byte image with per-byte write
 * flags, so tests can check memory, DEFs, REFs and the entry point. LoadObject first cuts the text
 * into records. It then walks each record's fields by tag, keeping a current load address and the
 * program, data and common bases that relocated values add. Format faults go into problems instead
 * of stopping the load. After all records, each external reference chain is followed through the
 * loaded words. LinkReferences later patches those chain words, and CompareImage reports every way
 * memory and problems differ from an expected word list.
 */
#include "object_loader.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace {
// Reads n uppercase hex digits at pos into out; it returns false when the field runs past the
// record or holds any other character, lowercase included, and then leaves out unchanged.
bool HexField(const std::string& rec, size_t pos, size_t n, uint16_t& out) {
  if (pos + n > rec.size()) return false;
  unsigned v = 0;
  for (size_t i = 0; i < n; ++i) {
    char c = rec[pos + i];
    v <<= 4;
    if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
    else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
    else return false;
  }
  out = static_cast<uint16_t>(v);
  return true;
}
// Names sit in fixed-width columns padded with blanks; trailing blanks are cut, so "EXT   " gives
// "EXT".
std::string Name(const std::string& rec, size_t pos, size_t n) {
  std::string s = rec.substr(pos, n);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
}  // namespace

LoadedObject LoadObject(const std::string& text, uint16_t base) {
  LoadedObject o;
  std::vector<std::string> lines;
  size_t pos = 0;
  // Only CR LF ends a record; a lone LF stays inside the record text, which then fails the
  // 80-column check. Text that ends in CR LF adds no empty last record.
  while (pos < text.size()) {
    size_t nl = text.find("\r\n", pos);
    if (nl == std::string::npos) {
      o.problems.push_back("last line without CR LF");
      lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, nl - pos));
    pos = nl + 2;
  }
  // Relocation bases: program at base, data segment after it, commons after.
  uint16_t data_base = 0;
  std::map<uint16_t, uint16_t> common_base;  // by common number
  // A reference chain's name and the address of its first word; a head of zero gives an empty
  // chain.
  struct Ref {
    std::string name;
    uint16_t head;
  };
  std::vector<Ref> ref_list;
  // Current load address: the data words B, C, T and N are stored here and advance it by 2, and
  // the tags 9, A, S and P set it.
  uint16_t load = 0;
  bool end_seen = false;
  // Columns 77 to 80 must count up from 1. Every record advances the expected number, short ones
  // included, so after one missing record every later record is flagged.
  int expected_seq = 1;
  // The TMS9900 writes words at even addresses: the low bit of an odd load
  // address is ignored, as on the real machine.
  auto put = [&](uint16_t at, uint16_t w) {
    uint16_t addr = static_cast<uint16_t>(at & 0xFFFE);
    o.mem[addr] = static_cast<uint8_t>(w >> 8);
    o.mem[static_cast<uint16_t>(addr + 1)] = static_cast<uint8_t>(w & 0xFF);
    // Both bytes are marked, so WordWritten and CompareImage see the word; the high byte goes
    // first.
    o.written[addr] = o.written[static_cast<uint16_t>(addr + 1)] = true;
  };
  // Next free address for a common segment. Tag 0 sets it just past the program, and an M record
  // with common number 0 moves it past the data segment.
  uint16_t next_common = 0;
  for (const std::string& rec : lines) {
    ++o.records;
    // A wrong width is only reported; the fields are still parsed.
    if (rec.size() != 80) o.problems.push_back("record of " + std::to_string(rec.size()) + " columns: " + rec);
    if (rec.size() >= 80) {
      int seq = std::atoi(rec.substr(76, 4).c_str());
      if (seq != expected_seq) o.problems.push_back("sequence " + rec.substr(76, 4));
    }
    ++expected_seq;
    // A record starting with ':' is the end record and is not parsed; records after it are still
    // loaded but reported.
    if (!rec.empty() && rec[0] == ':') {
      end_seen = true;
      continue;
    }
    if (end_seen) o.problems.push_back("record after the end record");
    size_t i = 0;
    // Byte sum of every field read so far in this record, tag characters included, checked by tag
    // 7.
    uint16_t sum = 0;
    bool closed = false;
    while (i < rec.size() && !closed) {
      char tag = rec[i];
      size_t start = i;
      uint16_t v = 0, cc = 0;
      bool ok = true;
      // Adds len bytes from this field's start, stopping at the record's end.
      auto field_sum = [&](size_t len) {
        for (size_t k = start; k < start + len && k < rec.size(); ++k) sum = static_cast<uint16_t>(sum + static_cast<unsigned char>(rec[k]));
      };
      switch (tag) {
        case '0':
          ok = HexField(rec, i + 1, 4, v);
          o.program_size = v;
          o.idt = Name(rec, i + 5, 8);
          // The data segment follows the program with its size rounded up to even: size >0013 at
          // base >A000 puts data at >A014.
          data_base = static_cast<uint16_t>(base + ((v + 1) & ~1u));
          next_common = data_base;
          field_sum(13);
          i += 13;
          break;
        case 'M': {
          // The size is at offset 1, the name at 5 and the common number at 11. Number 0 gives the
          // data segment size. Any other number places that common at next_common and moves
          // next_common past it, rounded to even, so commons are laid out in M record order.
          ok = HexField(rec, i + 1, 4, v) && HexField(rec, i + 11, 4, cc);
          std::string n = Name(rec, i + 5, 6);
          o.segment_sizes[n] = v;
          if (cc == 0) {
            next_common = static_cast<uint16_t>(data_base + ((v + 1) & ~1u));
          } else {
            common_base[cc] = next_common;
            next_common = static_cast<uint16_t>(next_common + ((v + 1) & ~1u));
          }
          field_sum(15);
          i += 15;
          break;
        }
        case '9':
        case 'A':
        case 'S':
          ok = HexField(rec, i + 1, 4, v);
          // Tag 9 loads at v as given, A adds the program base, and S adds the data base.
          load = tag == '9' ? v : tag == 'A' ? static_cast<uint16_t>(v + base) : static_cast<uint16_t>(v + data_base);
          field_sum(5);
          i += 5;
          break;
        case 'P':
          ok = HexField(rec, i + 1, 4, v) && HexField(rec, i + 5, 4, cc);
          // operator[] yields 0, and adds an entry, for a common number that no M record placed.
          load = static_cast<uint16_t>(v + common_base[cc]);
          field_sum(9);
          i += 9;
          break;
        case 'B':
        case 'C':
        case 'T':
          ok = HexField(rec, i + 1, 4, v);
          // Tag B stores v as given; C relocates it by the program base, T by the data base.
          if (tag == 'C') v = static_cast<uint16_t>(v + base);
          if (tag == 'T') v = static_cast<uint16_t>(v + data_base);
          put(load, v);
          load = static_cast<uint16_t>(load + 2);
          field_sum(5);
          i += 5;
          break;
        case 'N':
          ok = HexField(rec, i + 1, 4, v) && HexField(rec, i + 5, 4, cc);
          put(load, static_cast<uint16_t>(v + common_base[cc]));
          load = static_cast<uint16_t>(load + 2);
          field_sum(9);
          i += 9;
          break;
        case '1':
        case '2':
          ok = HexField(rec, i + 1, 4, v);
          o.entry = tag == '1' ? v : static_cast<uint16_t>(v + base);
          field_sum(5);
          i += 5;
          break;
        case '5':
        case '6':
          ok = HexField(rec, i + 1, 4, v);
          // Tag 6 defines the name at v as given and 5 relocates it by base; a later definition of
          // the same name replaces the earlier one.
          o.defs[Name(rec, i + 5, 6)] = tag == '6' ? v : static_cast<uint16_t>(v + base);
          field_sum(11);
          i += 11;
          break;
        case 'W':
          ok = HexField(rec, i + 1, 4, v) && HexField(rec, i + 11, 4, cc);
          o.defs[Name(rec, i + 5, 6)] = static_cast<uint16_t>(v + (cc == 0 ? data_base : common_base[cc]));
          field_sum(15);
          i += 15;
          break;
        case '3':
        case '4':
          ok = HexField(rec, i + 1, 4, v);
          // Tag 3 relocates the head by base, except a zero head, which stays zero and yields an
          // empty chain; tag 4 keeps the head as given.
          ref_list.push_back({Name(rec, i + 5, 6), tag == '3' && v ? static_cast<uint16_t>(v + base) : v});
          field_sum(11);
          i += 11;
          break;
        case 'X':
          ok = HexField(rec, i + 1, 4, v) && HexField(rec, i + 11, 4, cc);
          ref_list.push_back({Name(rec, i + 5, 6), static_cast<uint16_t>(v + (cc == 0 ? data_base : common_base[cc]))});
          field_sum(15);
          i += 15;
          break;
        case '7': {
          // The tag byte joins the sum but the four checksum digits do not. The field must bring
          // the 16-bit total to zero, so bytes summing to >1234 need >EDCC.
          field_sum(1);
          ok = HexField(rec, i + 1, 4, v);
          if (static_cast<uint16_t>(sum + v) != 0) o.problems.push_back("checksum: " + rec);
          i += 5;
          break;
        }
        case 'F':
          // F closes the record's fields; nothing after it in the record is read.
          closed = true;
          break;
        default:
          o.problems.push_back(std::string("unknown tag ") + tag + " in " + rec);
          // An unknown tag stops the record, because its field width cannot be known.
          closed = true;
          break;
      }
      if (!ok) o.problems.push_back("bad field at column " + std::to_string(start + 1) + ": " + rec);
    }
    if (!closed) o.problems.push_back("record without F: " + rec);
    (void)next_common;
  }
  if (!end_seen) o.problems.push_back("no end record");
  // Follow each reference chain from its head.
  for (const Ref& r : ref_list) {
    // Chains of the same name append to one list.
    std::vector<uint16_t>& v = o.refs[r.name];
    uint16_t a = r.head;
    // Each word holds the address of the next word and zero ends the chain. The guard of 32768,
    // the count of even addresses, stops a chain that loops back on itself.
    for (int guard = 0; a != 0 && guard < 32768; ++guard) {
      v.push_back(a);
      a = o.Word(a);
    }
  }
  return o;
}

// Every word on a named chain gets the given address, high byte first, at its even address. Names
// absent from addresses keep their chains, and the written flags stay as loading left them.
void LinkReferences(LoadedObject& o, const std::map<std::string, uint16_t>& addresses) {
  for (const auto& [name, chain] : o.refs) {
    auto it = addresses.find(name);
    if (it == addresses.end()) continue;
    for (uint16_t a : chain) {
      o.mem[a & 0xFFFE] = static_cast<uint8_t>(it->second >> 8);
      o.mem[(a & 0xFFFE) + 1] = static_cast<uint8_t>(it->second & 0xFF);
    }
  }
}

std::string CompareImage(const LoadedObject& o, const std::vector<ImageWord>& words) {
  std::string diff;
  char buf[96];
  // Both bytes of each expected word are recorded, so the later scan does not count them as stray.
  std::set<uint16_t> expected;
  for (const ImageWord& w : words) {
    expected.insert(w.addr);
    expected.insert(static_cast<uint16_t>(w.addr + 1));
    if (!o.WordWritten(w.addr)) {
      std::snprintf(buf, sizeof buf, ">%04X: not written, expected >%04X\n", w.addr, w.value);
      diff += buf;
    } else if (o.Word(w.addr) != w.value) {
      std::snprintf(buf, sizeof buf, ">%04X: >%04X, expected >%04X\n", w.addr, o.Word(w.addr), w.value);
      diff += buf;
    }
  }
  // Any written byte outside the expected words is a difference, so an image must match exactly.
  for (uint32_t a = 0; a < 65536; ++a)
    if (o.written[a] && !expected.count(static_cast<uint16_t>(a))) {
      std::snprintf(buf, sizeof buf, ">%04X: byte >%02X written, none expected\n", a, o.mem[a]);
      diff += buf;
    }
  // Load problems count as differences too, so "" means memory and format both matched.
  for (const std::string& p : o.problems) diff += "object: " + p + "\n";
  return diff;
}

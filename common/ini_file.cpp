/*
 * Keeps an INI file as a list of parsed lines. Reload splits the file's bytes into lines, and
 * ParseLine tags each one as a section header, a key line or other text. Every lookup goes through
 * FindSection, which gives the body range of the first header with that name, and FindKey searches
 * within that range. Writes edit lines_ in place and end in Save, which writes the whole text at
 * once. While a Batch is open, Save only marks the store dirty until the outermost Batch commits.
 * A file that exists but could not be read blocks every save.
 */
#include "common/ini_file.h"

#include <stdexcept>

#include "common/file_util.h"
#include "common/text.h"

namespace {
// A CR or LF inside a name or value would become a line break once Text joins the lines with eol_,
// and the file would read back with a different structure.
void CheckNoLineBreak(const std::string& s, const char* what) {
  if (s.find_first_of("\r\n") != std::string::npos)
    throw std::invalid_argument(std::string("INI ") + what + " must not contain a line break");
}
}  // namespace

IniFile::IniFile(std::filesystem::path path, std::string default_eol)
    : path_(std::move(path)), eol_(std::move(default_eol)) {
  // The file is read at once; eol_ keeps default_eol unless the file read contains a line feed.
  Reload();
}

// A line is a header only when its first non-blank byte is '[' and a ']' follows it, so "[Main] ;
// c" gives section "Main". A '[' line without ']' stays kOther, even when it holds '='.
IniFile::Line IniFile::ParseLine(const std::string& raw) {
  Line line;
  line.raw = raw;
  std::string t = TrimCtl(raw);
  if (t.empty() || t[0] == ';' || t[0] == '#') return line;
  if (t[0] == '[') {
    size_t close = t.find(']');
    if (close != std::string::npos) {
      line.kind = Line::kSection;
      line.section = TrimCtl(t.substr(1, close - 1));
    }
    return line;
  }
  // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c".
  size_t eq = t.find('=');
  if (eq == std::string::npos) return line;  // a line without "=" is kept as it is
  line.kind = Line::kKey;
  line.key = TrimCtl(t.substr(0, eq));
  line.value = TrimCtl(t.substr(eq + 1));
  return line;
}

void IniFile::Reload() {
  lines_.clear();
  unreadable_ = false;
  std::string data;
  if (!ReadFileBytes(path_, data)) {
    std::error_code ec;
    // Only an existing regular file marks the store unreadable; a missing path gives an empty
    // store that may be written.
    unreadable_ = std::filesystem::is_regular_file(path_, ec);
    return;
  }
  size_t lf = data.find('\n');
  // The style comes from the first LF alone: a CR before it means CR LF. A file without any LF
  // keeps the previous eol_.
  if (lf != std::string::npos) eol_ = (lf > 0 && data[lf - 1] == '\r') ? "\r\n" : "\n";
  for (auto& raw : SplitLines(data)) lines_.push_back(ParseLine(raw));
}

std::pair<size_t, size_t> IniFile::FindSection(const std::string& section) const {
  std::string name = TrimCtl(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Line::kSection && EqualsNoCase(lines_[i].section, name)) {
      // The body runs to the next header of any name, or to the end. For "[A]", "x=1", "[B]",
      // FindSection("A") gives {1, 2}, so the header itself sits at begin - 1.
      size_t end = i + 1;
      while (end < lines_.size() && lines_[end].kind != Line::kSection) ++end;
      return {i + 1, end};
    }
  }
  return {std::string::npos, std::string::npos};
}

// Reads see only the first matching key in the first matching section; later duplicates are
// ignored.
const IniFile::Line* IniFile::FindKey(const std::string& section, const std::string& key) const {
  auto [b, e] = FindSection(section);
  if (b == std::string::npos) return nullptr;
  std::string name = TrimCtl(key);
  for (size_t i = b; i < e; ++i)
    if (lines_[i].kind == Line::kKey && EqualsNoCase(lines_[i].key, name)) return &lines_[i];
  return nullptr;
}

bool IniFile::SectionExists(const std::string& section) const {
  return FindSection(section).first != std::string::npos;
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
  return FindKey(section, key) != nullptr;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
  const Line* l = FindKey(section, key);
  return l ? l->value : def;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  const Line* l = FindKey(section, key);
  int v = 0;
  // A missing key, an empty value or a value that is not a number all give def.
  if (l && ParseInt32(l->value, v)) return v;
  return def;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  const Line* l = FindKey(section, key);
  if (!l) return def;
  // "1", "10" and "1abc" read true; "", "0" and "yes" read false.
  return !l->value.empty() && l->value[0] == '1';
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  auto [b, e] = FindSection(section);
  if (b == std::string::npos) return keys;
  for (size_t i = b; i < e; ++i)
    if (lines_[i].kind == Line::kKey) keys.push_back(lines_[i].key);
  return keys;
}

// Lines without '=' are included as well, trimmed, because the filter only skips blank lines and
// comments.
std::vector<std::string> IniFile::ReadSectionLines(const std::string& section) const {
  std::vector<std::string> out;
  auto [b, e] = FindSection(section);
  if (b == std::string::npos) return out;
  for (size_t i = b; i < e; ++i) {
    std::string t = TrimCtl(lines_[i].raw);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    out.push_back(t);
  }
  return out;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.kind == Line::kSection) out.push_back(l.section);
  return out;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  CheckNoLineBreak(section, "section name");
  CheckNoLineBreak(key, "key name");
  CheckNoLineBreak(value, "value");
  std::string sname = TrimCtl(section);
  std::string kname = TrimCtl(key);
  // A key holding '=' would be split at it when read back, and a section name holding ']' would be
  // cut at it, so neither could be found again under the same name.
  if (sname.empty() || kname.empty() || kname.find('=') != std::string::npos || sname.find(']') != std::string::npos)
    throw std::invalid_argument("INI section or key name is not valid");
  // The line is built through ParseLine so that its key and value match what a later Reload of the
  // same raw text gives.
  Line kl = ParseLine(kname + "=" + value);
  auto [b, e] = FindSection(sname);
  if (b == std::string::npos) {
    // New section at the end, separated from what precedes it by a blank line.
    if (!lines_.empty() && !TrimCtl(lines_.back().raw).empty()) lines_.push_back(ParseLine(""));
    lines_.push_back(ParseLine("[" + sname + "]"));
    lines_.push_back(kl);
  } else {
    bool done = false;
    for (size_t i = b; i < e; ++i) {
      if (lines_[i].kind == Line::kKey && EqualsNoCase(lines_[i].key, kname)) {
        // Only the first match is replaced, and the raw text is rebuilt as "key=value", which
        // drops the original spacing around '='.
        kl = ParseLine(lines_[i].key + "=" + value);  // keep the key's spelling
        lines_[i] = kl;
        done = true;
        break;
      }
    }
    if (!done) {
      // After the section's last non-blank line.
      size_t at = e;
      while (at > b && TrimCtl(lines_[at - 1].raw).empty()) --at;
      lines_.insert(lines_.begin() + static_cast<long>(at), kl);
    }
  }
  Save();
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::DeleteKey(const std::string& section, const std::string& key) {
  auto [b, e] = FindSection(section);
  if (b == std::string::npos) return;
  std::string kname = TrimCtl(key);
  bool changed = false;
  // Walking backwards means that erasing a line never shifts the lines still to be visited. Every
  // duplicate of the key in the section is removed.
  for (size_t i = e; i-- > b;) {
    if (lines_[i].kind == Line::kKey && EqualsNoCase(lines_[i].key, kname)) {
      lines_.erase(lines_.begin() + static_cast<long>(i));
      changed = true;
    }
  }
  if (changed) Save();
}

void IniFile::EraseSection(const std::string& section) {
  bool changed = false;
  // Each pass removes one header (index b - 1) and its body, comments included, so repeating the
  // search removes every section of that name.
  for (;;) {
    auto [b, e] = FindSection(section);
    if (b == std::string::npos) break;
    lines_.erase(lines_.begin() + static_cast<long>(b - 1), lines_.begin() + static_cast<long>(e));
    changed = true;
  }
  if (changed) Save();
}

std::string IniFile::Text() const {
  std::string out;
  for (const auto& l : lines_) {
    out += l.raw;
    // Every line, the last included, gets eol_, so non-empty text always ends with a line end.
    out += eol_;
  }
  return out;
}

void IniFile::Save() {
  if (batch_depth_ > 0) {
    dirty_ = true;
    return;
  }
  // This check comes after the batch test, so a batch of writes to an unreadable file throws only
  // when it commits.
  if (unreadable_) throw FileError("Can't read file " + path_.string() + "; it is not overwritten.");
  WriteFileAtomic(path_, Text());
  // dirty_ is cleared only once the write has succeeded; if WriteFileAtomic throws, it stays set.
  dirty_ = false;
}

void IniFile::Batch::Commit() {
  // open_ stops a second decrement when the destructor runs after an explicit Commit.
  if (!open_) return;
  open_ = false;
  // The depth is decremented before Save, so it stays balanced even if Save throws. Only the
  // outermost Batch writes.
  if (--ini_.batch_depth_ == 0 && ini_.dirty_) ini_.Save();
}

IniFile::Batch::~Batch() {
  try {
    // Errors of this write are dropped, because a destructor must not let them escape.
    Commit();
  } catch (...) {
    // Only reached when the batch is left by an exception: that exception is
    // the one the caller sees.
  }
}

// The layers of the source tree: which folders each folder's files may
// include, and where Qt and X11 headers may appear.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Describes one folder of the tree. The folder's own headers are always allowed, so `uses` only
// lists the other folders. The `qt` and `x11` flags are checked only against angle-bracket
// includes.
struct Layer {
  std::string folder;
  std::set<std::string> uses;  // folders its files may include besides its own
  bool qt = false;             // Qt headers allowed
  bool x11 = false;            // X11 headers allowed
};

// Lower layers first; the most specific folder of a file counts.
const std::vector<Layer>& Layers() {
  // Built once as a function-local static, so the pointers `LayerOf` returns stay valid and the
  // test can compare layers by address.
  static const std::vector<Layer> layers = {
      {"common", {}},
      {"language", {"common"}},
      {"tokenizer_library", {"common", "language"}},
      {"assembler", {"common", "language"}},
      {"tools", {"common", "language"}},
      {"workbench/integration", {"common"}},
      {"workbench/model", {"common", "language", "tools", "workbench/integration"}},
      {"workbench/widgets", {}, true},
      {"tools/ui", {"common", "language", "tools", "workbench/widgets"}, true},
      {"workbench/integration_x11", {"common", "workbench/integration"}, true, true},
      {"workbench/assembler_run", {"common", "language"}, true},
      {"workbench/ai", {"common"}, true},
      {"workbench/editor", {"common", "language"}, true},
      {"workbench/preferences",
       {"common", "language", "workbench/integration", "workbench/model", "workbench/widgets",
        "workbench/assembler_run"},
       true},
      {"workbench/pages",
       {"common", "language", "tools", "tools/ui", "workbench/integration", "workbench/model", "workbench/widgets",
        "workbench/editor"},
       true},
      {"workbench",
       {"common", "language", "tools", "tools/ui", "workbench/integration", "workbench/model", "workbench/widgets",
        "workbench/integration_x11", "workbench/assembler_run", "workbench/preferences", "workbench/ai",
        "workbench/editor", "workbench/pages"},
       true},
  };
  return layers;
}

// The layer of a path relative to the source folder, or null.
const Layer* LayerOf(const std::string& path) {
  // The longest matching folder wins. For "workbench/model/a.h", both "workbench/" and
  // "workbench/model/" match, and "workbench/model" is chosen, whatever the table order.
  const Layer* best = nullptr;
  for (const Layer& l : Layers()) {
    // Appending "/" keeps "tools" from matching "tools_x/a.h". A bare name such as "a.h" matches
    // nothing and gives null.
    if (path.rfind(l.folder + "/", 0) == 0 && (!best || l.folder.size() > best->folder.size())) best = &l;
  }
  return best;
}

// `rfind` starting at position 0 can only match at position 0, so this is a prefix test.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// <QWidget>, <QtCore/...>, <Qsci/...>, <qt6keychain/...>.
bool IsQtHeader(const std::string& h) {
  // "QWidget" passes the first clause. "QtCore/..." needs the "Qt" prefix because 't' is
  // lowercase. "Qsci/" also needs its own clause. A name such as "Quux.h" matches none of these.
  return (h.size() > 1 && h[0] == 'Q' && std::isupper(static_cast<unsigned char>(h[1]))) || StartsWith(h, "Qt") ||
         StartsWith(h, "Qsci/") || StartsWith(h, "qt6keychain/");
}

bool IsX11Header(const std::string& h) { return StartsWith(h, "X11/"); }

// `file` is relative to the source root with forward slashes, `line` counts from 1, and `header`
// is the text between the delimiters.
struct Include {
  std::string file;
  int line;
  std::string header;
  bool quoted;
};

// The #include lines of a file: the header and whether it was quoted.
std::vector<Include> IncludesOf(const fs::path& root, const fs::path& file) {
  std::vector<Include> out;
  std::ifstream in(file);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    // Counted before any filtering, so the line numbers match the file even when the line is
    // skipped.
    ++n;
    size_t p = line.find_first_not_of(" \t");
    // Blanks may come before '#' and between '#' and "include". A commented-out "// #include"
    // starts with '/' and is skipped.
    if (p == std::string::npos || line[p] != '#') continue;
    p = line.find_first_not_of(" \t", p + 1);
    if (p == std::string::npos || line.compare(p, 7, "include") != 0) continue;
    p = line.find_first_of("<\"", p + 7);
    if (p == std::string::npos) continue;
    // A '<' looks for '>' and a '"' looks for another '"'. A line with no closing delimiter is not
    // reported.
    const char close = line[p] == '<' ? '>' : '"';
    const size_t e = line.find(close, p + 1);
    if (e == std::string::npos) continue;
    out.push_back({fs::relative(file, root).generic_string(), n, line.substr(p + 1, e - p - 1), close == '"'});
  }
  return out;
}

}  // namespace

TEST(Layers, FoldersIncludeOnlyTheLayersBelowThem) {
  const fs::path root = QUORVEL_SOURCE_DIR;
  std::vector<std::string> problems;
  int files = 0;
  for (const Layer& layer : Layers()) {
    // A layer folder absent from disk is skipped, not reported.
    if (!fs::is_directory(root / layer.folder)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root / layer.folder)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string rel = fs::relative(e.path(), root).generic_string();
      // A recursive walk of "workbench" also reaches files under "workbench/model" and the other
      // subfolders. This check makes each such file count once, under its deepest layer.
      if (LayerOf(rel) != &layer) continue;  // a deeper folder's file
      ++files;
      for (const Include& inc : IncludesOf(root, e.path())) {
        const std::string where = inc.file + ":" + std::to_string(inc.line) + ": " + inc.header;
        // Angle-bracket headers are checked only against the Qt and X11 flags, and quoted headers
        // only against `uses`. So a Qt header written in quotes is not flagged here.
        if (!inc.quoted) {
          if (IsQtHeader(inc.header) && !layer.qt) problems.push_back(where + " (Qt below the Qt layers)");
          if (IsX11Header(inc.header) && !layer.x11) problems.push_back(where + " (X11 outside the X11 link)");
          continue;
        }
        // Quoted paths are read relative to the source root. A path outside every layer folder,
        // such as "tests/common/test_support.h", gives null and is accepted too.
        const Layer* target = LayerOf(inc.header);
        if (!target) continue;  // a header beside the file
        if (target != &layer && !layer.uses.count(target->folder))
          problems.push_back(where + " (" + layer.folder + " may not use " + target->folder + ")");
      }
    }
  }
  // Guards against a wrong root, where no file is found and the test would otherwise pass with
  // nothing checked.
  EXPECT_GT(files, 0);
  // Problems are gathered first and reported one failure each, so a run lists every violation.
  for (const std::string& p : problems) ADD_FAILURE() << p;
}

TEST(Layers, EachFolderHasItsLayer) {
  // A new top-level source folder must be given its place here.
  const fs::path root = QUORVEL_SOURCE_DIR;
  // Folders in this set, plus any name starting with "build" or '.', are not part of the layering.
  const std::set<std::string> other = {"tests", "bench", "fuzz", "scripts", "lib", "build", ".git", ".ci"};
  for (const auto& e : fs::directory_iterator(root)) {
    const std::string name = e.path().filename().string();
    if (!e.is_directory() || other.count(name) || name.rfind("build", 0) == 0 || name[0] == '.') continue;
    // The dummy file name supplies the "/" after the folder that `LayerOf`'s prefix test needs.
    EXPECT_NE(LayerOf(name + "/x.h"), nullptr) << name;
  }
  // Each direct subfolder of workbench needs an entry of its own. Falling back to the "workbench"
  // layer counts as missing.
  for (const auto& e : fs::directory_iterator(root / "workbench")) {
    if (!e.is_directory()) continue;
    const std::string name = "workbench/" + e.path().filename().string();
    const Layer* l = LayerOf(name + "/x.h");
    EXPECT_TRUE(l && l->folder == name) << name << " has no layer of its own";
  }
}

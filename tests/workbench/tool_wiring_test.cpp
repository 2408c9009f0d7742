// The Util menu's tools and the "Char" page in the main window: each Util
// command opens its dialog, the folder shortcuts of the TIFILES Editor go
// through the settings file, the cartridge patcher's values go back into the
// project, and the pattern editor follows New, project load and save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "common/ini_file.h"
#include "gui_support.h"
#include "language/charset_files.h"
#include "tools/ui/char_page.h"
#include "tools/ui/tifiles_editor.h"

namespace fs = std::filesystem;

namespace {

struct Tools : ::testing::Test {
  WorkbenchFixture fx;
  fs::path work() const { return fx.dir / "work"; }
  // A saved program (and so a project) named p.sxb.
  fs::path Program(const std::string& project = "") {
    WriteAll(work() / "p.sxb", "PRINT 1\n");
    if (!project.empty()) WriteAll(work() / "p.xbp", project);
    return work() / "p.sxb";
  }
  MainWindow& StartWith(const fs::path& sxb) { return fx.Start({QString::fromStdString(sxb.string())}); }
};

// Shows the Char page and paints grid pixel (x, y) with the left button.
void Paint(MainWindow& f, int x, int y) {
  f.showPage(&f.charPage());
  QApplication::processEvents();
  PixelGridView* grid = W<PixelGridView>(f, "CharEd");
  const int size = grid->cellSize();
  const QPointF p(x * size + size / 2, y * size + size / 2);
  QMouseEvent press(QEvent::MouseButtonPress, p, grid->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, p, grid->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(grid, &release);
}

// The pattern of set 2, code 0 (the first row of the "Auxiliary" table) in a
// character-set file.
std::string FirstPatternIn(const fs::path& cset) {
  CharSetStore store;
  EXPECT_TRUE(LoadCharSetFile(store, cset));
  return store.Entry(2, 0).Pattern;
}

}  // namespace

TEST_F(Tools, EachUtilCommandOpensItsDialog) {
  MainWindow& f = StartWith(Program());
  struct Case {
    const char* command;
    const char* dialog;
  } cases[] = {{"MnHexBin", "FormHex2Bin"}, {"MnTiFilesEdit", "FormTiFiles"}, {"MenuCart", "FormCartPatch"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_TRUE(A(f, c.command)->isEnabled());
    std::string seen;
    ModalDriver d;
    d.Add([&](QWidget* w) {
      seen = w->objectName().toStdString();
      static_cast<QDialog*>(w)->reject();
    });
    A(f, c.command)->trigger();
    EXPECT_EQ(seen, c.dialog);
    EXPECT_EQ(d.unexpected, 0);
  }
}

TEST_F(Tools, HexToBinKeepsItsTextsBetweenShowings) {
  MainWindow& f = fx.Start();
  QWidget* first = nullptr;
  {
    ModalDriver d;
    d.Add([&](QWidget* w) {
      first = w;
      W<QPlainTextEdit>(*w, "MemoInput")->setPlainText(">1234 ABCD");
      static_cast<QDialog*>(w)->reject();
    });
    A(f, "MnHexBin")->trigger();
  }
  // A driver of its own: the same dialog shows again.
  ModalDriver d;
  QString again;
  QWidget* second = nullptr;
  d.Add([&](QWidget* w) {
    second = w;
    again = W<QPlainTextEdit>(*w, "MemoInput")->toPlainText();
    static_cast<QDialog*>(w)->reject();
  });
  A(f, "MnHexBin")->trigger();
  EXPECT_EQ(second, first);
  EXPECT_EQ(again, ">1234 ABCD");
}

TEST_F(Tools, TiFilesShortcutsGoThroughTheSettingsFile) {
  // A folder whose path is longer than 128 characters: kept whole.
  const fs::path folder = work() / std::string(60, 'a') / std::string(60, 'b') / std::string(30, 'c');
  fs::create_directories(folder);
  const std::string path = folder.string();
  ASSERT_GT(path.size(), 128u);
  MainWindow& f = fx.Start();
  auto d = std::make_unique<ModalDriver>();
  // "DSK1" has no folder yet: a click asks for one in "Set Shortcut".
  d->Add([](QWidget* w) { W<QPushButton>(*w, "bbDSK1")->click(); });
  d->Add([&](QWidget* w) {
    EXPECT_EQ(w->objectName(), "FormDSKx");
    W<QLineEdit>(*w, "edLabel")->setText("GAMES");
    W<QLineEdit>(*w, "edDir")->setText(QString::fromStdString(path));
    W<QPushButton>(*w, "bbOK")->click();
  });
  d->Add([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  A(f, "MnTiFilesEdit")->trigger();
  EXPECT_EQ(d->pending(), 0u);
  d.reset();
  EXPECT_EQ(f.appSettings().dataDisks[1].name, "GAMES");
  EXPECT_EQ(f.appSettings().dataDisks[1].path, path);
  // Stored when the editor closed, and read back by the next start.
  IniFile ini(fx.ini());
  EXPECT_EQ(ini.ReadString("DataDSK", "DSK1"), "GAMES");
  EXPECT_EQ(ini.ReadString("DataDSK", "Path1"), path);
  ASSERT_TRUE(fx.Close());
  fx.form.reset();
  MainWindow& g = fx.Start();
  EXPECT_EQ(g.appSettings().dataDisks[1].name, "GAMES");
  EXPECT_EQ(g.appSettings().dataDisks[1].path, path);
  // The editor of the new window shows the caption.
  ModalDriver d2;
  QString caption;
  d2.Add([&](QWidget* w) {
    caption = W<QPushButton>(*w, "bbDSK1")->text();
    static_cast<QDialog*>(w)->reject();
  });
  A(g, "MnTiFilesEdit")->trigger();
  EXPECT_EQ(caption, "GAMES");
}

TEST_F(Tools, CartPatchValuesGoBackToTheProject) {
  const fs::path sxb = Program("[CartPatch]\nCartDevPath=dev.bin\nCartDevBase=40\n");
  MainWindow& f = StartWith(sxb);
  ModalDriver d;
  bool logShown = false;
  d.Add([&](QWidget* w) {
    logShown = f.pages()->currentWidget() == &f.logPage();
    EXPECT_EQ(W<QLineEdit>(*w, "FileNameEditDev")->text(), "dev.bin");
    EXPECT_EQ(W<QSpinBox>(*w, "SpinEditDev")->value(), 40);
    W<QLineEdit>(*w, "FileNameEditRel")->setText("rel.bin");
    W<QSpinBox>(*w, "SpinEditRel")->setValue(6);
    W<QCheckBox>(*w, "cbRelPad")->setChecked(true);
    W<QPushButton>(*w, "BitBtn1")->click();
  });
  A(f, "MenuCart")->trigger();
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_TRUE(logShown);
  const CartPatchSettings& c = f.workspace().cartPatch;
  EXPECT_EQ(c.devPath, "dev.bin");
  EXPECT_EQ(c.relPath, "rel.bin");
  EXPECT_EQ(c.devBase, 40);
  EXPECT_EQ(c.relBase, 6);
  EXPECT_TRUE(c.relPad);
  // The list went beside the project file when the dialog closed; the values
  // go into the project file with the next save.
  EXPECT_TRUE(fs::exists(work() / "p.cart"));
  ASSERT_TRUE(f.saveProgram());
  IniFile prj(work() / "p.xbp");
  EXPECT_EQ(prj.ReadString("CartPatch", "CartRelPath"), "rel.bin");
  EXPECT_EQ(prj.ReadInteger("CartPatch", "CartRelBase", -1), 6);
  EXPECT_TRUE(prj.ReadBool("CartPatch", "CartRelPad", false));
  EXPECT_EQ(prj.ReadInteger("CartPatch", "CartDevBase", -1), 40);
}

TEST_F(Tools, CartPatchWithoutAProjectAsksToSaveFirst) {
  MainWindow& f = fx.Start();
  ModalDriver d;
  // The dialog and its message, in whichever order they become the top window.
  std::string dialog;
  auto step = [&](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      box->button(QMessageBox::Ok)->click();
      return;
    }
    dialog = w->objectName().toStdString();
    static_cast<QDialog*>(w)->reject();
  };
  d.Add(step);
  d.Add(step);
  A(f, "MenuCart")->trigger();
  EXPECT_EQ(dialog, "FormCartPatch");
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_NE(d.texts[0].find("Save the project first"), std::string::npos);
  EXPECT_FALSE(fs::exists(fx.dir / "prog" / ".cart"));
  EXPECT_FALSE(fs::exists(work() / ".cart"));
}

TEST_F(Tools, CharPageIsThePatternEditor) {
  MainWindow& f = fx.Start();
  QTabWidget* pages = f.pages();
  const int index = pages->indexOf(&f.charPage());
  ASSERT_GE(index, 0);
  EXPECT_EQ(pages->tabText(index), "Char");
  EXPECT_EQ(f.charPage().objectName(), "TabSheet5");
  for (const char* name : {"CharEd", "ImPreview", "rgCharSize", "hexstr", "ColorBoxFG", "ColorBoxBG", "bbBgImage"})
    EXPECT_NE(f.charPage().findChild<QWidget*>(name), nullptr) << name;
  // The "Auxiliary" set is shown, its 256 characters listed.
  EXPECT_EQ(W<QTabBar>(f, "TabControl1")->currentIndex(), 2);
  EXPECT_EQ(W<QTableWidget>(f, "ctab")->rowCount(), 256);
  // Drawing reaches the workspace's character sets.
  Paint(f, 0, 0);
  f.charPage().syncNow();
  EXPECT_EQ(f.workspace().charSets.Entry(2, 0).Pattern, "8000000000000000");
}

TEST_F(Tools, SaveTakesAPatternDrawnJustBefore) {
  MainWindow& f = StartWith(Program());
  Paint(f, 0, 0);
  // No event loop ran: the one-second synchronisation has not stored it.
  ASSERT_TRUE(f.saveProgram());
  EXPECT_EQ(FirstPatternIn(work() / "p.cset"), "8000000000000000");
  EXPECT_TRUE(f.charPage().hexTimer->isActive());
}

TEST_F(Tools, NewResetsThePatternEditor) {
  MainWindow& f = fx.Start();
  Paint(f, 0, 0);
  f.charPage().syncNow();
  ASSERT_FALSE(W<QLineEdit>(f, "hexstr")->text().isEmpty());
  A(f, "MenuNew")->trigger();
  EXPECT_EQ(f.workspace().charSets.Entry(2, 0).Pattern, "");
  EXPECT_FALSE(f.charPage().model().Pixel(0, 0));
  EXPECT_TRUE(W<QLineEdit>(f, "hexstr")->text().isEmpty());
  EXPECT_EQ(W<QTableWidget>(f, "ctab")->currentRow(), 0);
  // The synchronisation runs again, and stores nothing of the old grid.
  EXPECT_TRUE(f.charPage().hexTimer->isActive());
  f.charPage().syncNow();
  EXPECT_EQ(f.workspace().charSets.Entry(2, 0).Pattern, "");
}

TEST_F(Tools, ProjectLoadShowsItsCharacterSets) {
  CharSetStore sets;
  sets.SetPattern(2, 0, "FF00000000000000");
  ASSERT_TRUE(SaveCharSetFile(sets, work() / "p.cset"));
  const fs::path sxb = Program();
  MainWindow& f = fx.Start();
  Paint(f, 7, 7);  // a pattern of the program before
  ASSERT_TRUE(f.loadProgram(sxb.string()));
  EXPECT_TRUE(f.charPage().model().Pixel(0, 0));
  EXPECT_TRUE(f.charPage().model().Pixel(7, 0));
  EXPECT_FALSE(f.charPage().model().Pixel(7, 7));
  EXPECT_EQ(W<QTableWidget>(f, "ctab")->currentRow(), 0);
  EXPECT_TRUE(f.charPage().hexTimer->isActive());
  // The next synchronisation keeps the loaded pattern.
  f.charPage().syncNow();
  EXPECT_EQ(f.workspace().charSets.Entry(2, 0).Pattern, "FF00000000000000");
}

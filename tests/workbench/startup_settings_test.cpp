// Start-up with and without a settings file, the settings written at
// shut-down, and the AI key kept only in the secret store.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "common/ini_file.h"
#include "gui_support.h"
#include "workbench/texts.h"

namespace fs = std::filesystem;

namespace {
// This is what the settings file's [Gemini] API-Key holds once the key is in the secret store: the
// reference prefix followed by "Gemini/API-Key". That is the same entry name the store's entries
// map is checked with below.
const std::string kStoredKeyRef = std::string(kSecretRefPrefix) + "Gemini/API-Key";
// Reads the API-Key value from the settings file on disk at each call. Polling it therefore sees a
// reference that a background store write adds later.
std::string StoredKey(const WorkbenchFixture& fx) { return IniFile(fx.ini()).ReadString("Gemini", "API-Key"); }
}  // namespace

// Start without a settings file puts the window at 1,1 with a size of 800 by 640. The font size is
// 14 both in the settings and in the editor's default style. The tool paths are empty, the timeout
// is 30, the convention is 1, and data disks 0 to 4 are named DSK0 to DSK4 with no path.
TEST(Startup, NoSettingsFileGivesEveryDefault) {
  WorkbenchFixture fx;
  WriteAll(fx.dir / "prog" / "lib" / "b.xbpkg", "");
  WriteAll(fx.dir / "prog" / "lib" / "a.xbpkg", "");
  WriteAll(fx.dir / "prog" / "lib" / "notes.txt", "");
  MainWindow& f = fx.Start();
  EXPECT_EQ(f.windowTitle().toStdString(), "Quorvel");
  EXPECT_EQ(f.x(), 1);
  EXPECT_EQ(f.y(), 1);
  EXPECT_EQ(f.width(), 800);
  EXPECT_EQ(f.height(), 640);
  EXPECT_EQ(f.appSettings().fontSize, 14);
  EXPECT_EQ(f.sxbPage().editor()->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, QsciScintillaBase::STYLE_DEFAULT),
            14);
  EXPECT_EQ(f.appSettings().asmPath, "");
  EXPECT_EQ(f.appSettings().asmIncludeDir, "");
  EXPECT_FALSE(f.appSettings().asmListing);
  EXPECT_EQ(f.appSettings().asmTimeout, 30);
  EXPECT_EQ(f.appSettings().fiadDir, "");
  EXPECT_EQ(f.appSettings().fileNameConvention, 1);
  // The URL is compared with a freshly built AppSettings, not a literal, so this check follows the
  // default wherever it is set.
  EXPECT_EQ(f.appSettings().geminiUrl, AppSettings().geminiUrl);
  EXPECT_EQ(f.appSettings().geminiKey, "");
  EXPECT_EQ(f.appSettings().geminiModel, "");
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(f.appSettings().dataDisks[i].name, "DSK" + std::to_string(i));
    EXPECT_EQ(f.appSettings().dataDisks[i].path, "");
  }
  for (const char* name : {"Recent1", "Recent2", "Recent3", "Recent4"}) EXPECT_TRUE(A(f, name)->text().isEmpty());
  // Preferences controls filled at the first showing.
  EXPECT_EQ(f.appSettings().targetKind, 0);
  // With targetKind 0 the integration group stays hidden. Target 2 or 3 shows it, as later tests
  // check.
  EXPECT_FALSE(!W<QGroupBox>(f, "GroupBoxIntegration")->isHidden());
  EXPECT_EQ(f.appSettings().targetId, "TIWndClass");
  EXPECT_EQ(f.appSettings().delayText, "20");
  // deviceIndex 3 is turned into "DSK3" by IntegrationDevice.
  EXPECT_EQ(f.appSettings().deviceIndex, 3);
  EXPECT_EQ(IntegrationDevice(f.appSettings()), "DSK3");
  EXPECT_FALSE(f.appSettings().xbToClipboard);
  EXPECT_TRUE(f.appSettings().mem32k);
  // The source editor page is the current page after start.
  EXPECT_EQ(f.pages()->currentWidget(), &f.sxbPage());
  // Packages: only "*.xbpkg" of lib, bare names.
  ASSERT_EQ(W<QListWidget>(f, "clbLib")->count(), 2);
  // The list is sorted by name: a.xbpkg comes first although b.xbpkg was written first. notes.txt
  // is left out.
  EXPECT_EQ(W<QListWidget>(f, "clbLib")->item(0)->text().toStdString(), "a.xbpkg");
  EXPECT_EQ(W<QListWidget>(f, "clbLib")->item(1)->text().toStdString(), "b.xbpkg");
  // Start leaves the working folder at the program folder, fx.dir/prog.
  EXPECT_EQ(fs::current_path(), fx.dir / "prog");
  EXPECT_EQ(f.workspace().log.errors(), 0);
  EXPECT_EQ(f.workspace().log.warnings(), 0);
}

// The settings file holds every key with a value other than its default, so each check below can
// only pass if its key was read.
TEST(Startup, SettingsFileWithEveryKey) {
  WorkbenchFixture fx;
  fs::create_directories(fx.dir / "disk2");
  std::string disk2 = (fx.dir / "disk2").string() + "/";
  // DSK0 points at a file in an existing folder, DSK1 has a label longer than ten characters and a
  // folder that does not exist, DSK2 points at the folder itself, and DSK3 is absent. Recent File3
  // is empty.
  WriteAll(fx.ini(),
           "[Font]\nSize=40\n"
           "[Window]\nLeft=30\nTop=40\nHeight=500\nWidth=900\n"
           "[Assembler]\nPath=/opt/asm/zelk\nInclude=/opt/rt\nList=1\nTimeout=60\n"
           "[Environment]\nFIAD=/fiad\nMem32k=0\n"
           "[Integration]\nFileConv=0\nTarget=2\nTargetID=MyEmu\nDelay=35\nDevice=10\nXBCopy=1\n"
           "[Gemini]\nURL=https://example.test/v1/models/\nAPI-Key=plain-old-key\nModel=m-1\n"
           "[DataDSK]\nDSK0=Last\nPath0=" +
               disk2 +
               "x.dat\nDSK1=AVeryLongLabelName\nPath1=/no/such/folder/x\n"
               "DSK2=Two\nPath2=" +
               disk2 +
               "\n"
               "[Recent]\nFile1=/a.sxb\nFile2=/b.sxb\nFile3=\nFile4=/d.sxb\n");
  MainWindow& f = fx.Start();
  EXPECT_EQ(f.appSettings().fontSize, 40);  // used unchanged, no range check
  // The size from the file reaches the log's font too, not only the settings.
  EXPECT_EQ(W<QPlainTextEdit>(f, "Log")->font().pointSize(), 40);
  EXPECT_EQ(f.x(), 30);
  EXPECT_EQ(f.y(), 40);
  EXPECT_EQ(f.height(), 500);
  EXPECT_EQ(f.width(), 900);
  EXPECT_EQ(f.appSettings().asmPath, "/opt/asm/zelk");
  EXPECT_EQ(f.appSettings().asmIncludeDir, "/opt/rt");
  EXPECT_TRUE(f.appSettings().asmListing);
  EXPECT_EQ(f.appSettings().asmTimeout, 60);  // "Timeout" and "TimeOut" are one key
  EXPECT_EQ(f.appSettings().fiadDir, "/fiad");
  EXPECT_EQ(f.appSettings().fileNameConvention, 0);
  EXPECT_EQ(f.appSettings().geminiUrl, "https://example.test/v1/models/");
  EXPECT_EQ(f.appSettings().geminiKey, "plain-old-key");  // an older plain key is used
  EXPECT_EQ(f.appSettings().geminiModel, "m-1");
  EXPECT_EQ(f.appSettings().dataDisks[0].name, "Last");
  EXPECT_EQ(f.appSettings().dataDisks[0].path, disk2 + "x.dat");
  // Labels keep their first ten characters. A path whose folder is missing is dropped, but the
  // label is kept.
  EXPECT_EQ(f.appSettings().dataDisks[1].name, "AVeryLongL");  // cut to 10
  EXPECT_EQ(f.appSettings().dataDisks[1].path, "");            // folder gone
  EXPECT_EQ(f.appSettings().dataDisks[2].path, disk2);
  EXPECT_EQ(f.appSettings().dataDisks[3].name, "DSK3");
  EXPECT_EQ(A(f, "Recent1")->text().toStdString(), "/a.sxb");
  EXPECT_EQ(A(f, "Recent2")->text().toStdString(), "/b.sxb");
  // An empty recent entry keeps its slot: Recent3 is empty and Recent4 still shows /d.sxb, so the
  // later entries do not move up.
  EXPECT_EQ(A(f, "Recent3")->text().toStdString(), "");
  EXPECT_EQ(A(f, "Recent4")->text().toStdString(), "/d.sxb");
  EXPECT_EQ(f.appSettings().targetKind, 2);
  // Target=2 shows the integration group.
  EXPECT_TRUE(!W<QGroupBox>(f, "GroupBoxIntegration")->isHidden());
  EXPECT_EQ(f.appSettings().targetId, "MyEmu");
  EXPECT_EQ(f.appSettings().delayText, "35");
  // Device=10 is turned into "TIPI" by IntegrationDevice.
  EXPECT_EQ(IntegrationDevice(f.appSettings()), "TIPI");
  EXPECT_TRUE(f.appSettings().xbToClipboard);
  EXPECT_FALSE(f.appSettings().mem32k);
  EXPECT_EQ(f.appSettings().fiadDir, "/fiad");
}

// Each broken line is skipped or falls back to its default: the section-less line, the unclosed
// "[Font" header, "abc" and "x1" as numbers, an empty Width, a key-less line, a fraction for a
// timeout and non-text bytes. Device=99 leaves no device text, and Target=-7 ends as -1.
TEST(Startup, DamagedSettingsFileFallsBackToDefaults) {
  WorkbenchFixture fx;
  WriteAll(fx.ini(), std::string("garbage without section\n[Font\nSize=abc\n[Font]\nSize=0\n") +
                         "[Window]\nLeft=x1\nWidth=\n=nokey\n[Assembler]\nTimeOut=3.5\n\x01\xff\xfe\n"
                         "[Integration]\nDevice=99\nTarget=-7\n");
  MainWindow& f = fx.Start();
  EXPECT_EQ(f.appSettings().fontSize, 14);  // 0 means the default
  EXPECT_EQ(f.x(), 1);
  EXPECT_EQ(f.width(), 800);
  EXPECT_EQ(f.appSettings().asmTimeout, 30);
  EXPECT_EQ(f.appSettings().deviceText, "");
  EXPECT_EQ(f.appSettings().targetKind, -1);
}

// A negative size is treated like 0 and gives the default 14.
TEST(Startup, NegativeFontSizeMeansDefault) {
  WorkbenchFixture fx;
  WriteAll(fx.ini(), "[Font]\nSize=-3\n");
  MainWindow& f = fx.Start();
  EXPECT_EQ(f.appSettings().fontSize, 14);
}

// A file named on the command line is loaded during Start, so its path, text and the window title
// are in place when Start returns.
TEST(Startup, CommandLineFileIsLoadedBeforeShowing) {
  WorkbenchFixture fx;
  fs::path sxb = fx.dir / "work" / "demo.sxb";
  WriteAll(sxb, "PRINT 1\n");
  MainWindow& f = fx.Start({QString::fromStdString(sxb.string())});
  EXPECT_EQ(f.workspace().sxbFile, sxb.string());
  EXPECT_EQ(f.sxbPage().text(), "PRINT 1\n");
  EXPECT_EQ(f.windowTitle().toStdString(), "Quorvel - " + sxb.string());
}

// "rel.sxb" is resolved against the folder current at start, fx.dir/work. After that the working
// folder is changed to the program folder, as the last check shows.
TEST(Startup, RelativeCommandLineNameMeansTheStartFolder) {
  WorkbenchFixture fx;
  WriteAll(fx.dir / "work" / "rel.sxb", "R=1\n");
  fs::current_path(fx.dir / "work");
  MainWindow& f = fx.Start({"rel.sxb"});
  EXPECT_EQ(f.workspace().sxbFile, (fx.dir / "work" / "rel.sxb").string());
  EXPECT_EQ(f.sxbPage().text(), "R=1\n");
  EXPECT_EQ(fs::current_path(), fx.dir / "prog");
}

// A command-line file that does not exist loads nothing: no source path is set and the title has
// no file part.
TEST(Startup, MissingCommandLineFileIsIgnored) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start({"/no/such/file.sxb"});
  EXPECT_EQ(f.workspace().sxbFile, "");
  EXPECT_EQ(f.windowTitle().toStdString(), "Quorvel");
}

// Close writes the geometry, data disks, recent files and AI settings to the settings file. The
// newest recent file comes first, so two.sxb is File1 and one.sxb is File2.
TEST(Shutdown, WritesWindowShortcutsRecentAndKey) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  f.move(12, 34);
  f.resize(1000, 700);
  f.appSettings().dataDisks[4] = {"Four", "/tmp/"};
  f.addRecentFile("/x/one.sxb");
  f.addRecentFile("/x/two.sxb");
  f.appSettings().geminiKey = "secret-123";
  f.appSettings().geminiModel = "gemini-x";
  ASSERT_TRUE(fx.Close());
  IniFile ini(fx.ini());
  EXPECT_EQ(ini.ReadInteger("Window", "Left", 0), 12);
  EXPECT_EQ(ini.ReadInteger("Window", "Top", 0), 34);
  EXPECT_EQ(ini.ReadInteger("Window", "Width", 0), 1000);
  EXPECT_EQ(ini.ReadInteger("Window", "Height", 0), 700);
  EXPECT_EQ(ini.ReadString("DataDSK", "DSK4"), "Four");
  EXPECT_EQ(ini.ReadString("DataDSK", "Path4"), "/tmp/");
  // A disk that was not touched is written with its default name.
  EXPECT_EQ(ini.ReadString("DataDSK", "DSK0"), "DSK0");
  EXPECT_EQ(ini.ReadString("Recent", "File1"), "/x/two.sxb");
  EXPECT_EQ(ini.ReadString("Recent", "File2"), "/x/one.sxb");
  EXPECT_EQ(ini.ReadString("Recent", "File3"), "");
  // The URL was never changed and is written with its default value.
  EXPECT_EQ(ini.ReadString("Gemini", "URL"), AppSettings().geminiUrl);
  EXPECT_EQ(ini.ReadString("Gemini", "Model"), "gemini-x");
  // The key lives in the secret store; the file only refers to it.
  EXPECT_EQ(ReadAll(fx.ini()).find("secret-123"), std::string::npos);
  // The store got exactly one entry, holding the key text.
  ASSERT_EQ(fx.secrets.entries.size(), 1u);
  EXPECT_EQ(fx.secrets.entries.begin()->second, "secret-123");
  // Read back at the next start.
  fx.form.reset();
  MainWindow& g = fx.Start();
  EXPECT_EQ(g.appSettings().geminiKey, "secret-123");
}

TEST(Shutdown, WithoutSecretStoreTheKeyIsNeverWrittenInClear) {
  // The fixture is built with false, and with it the key is never written to the file. The old
  // plain value stays, a kKeyStoreMissing warning is logged without the key's text, and the new
  // key is still used for this run.
  WorkbenchFixture fx(false);
  WriteAll(fx.ini(), "[Gemini]\nAPI-Key=old-plain\n");
  MainWindow& f = fx.Start();
  EXPECT_EQ(f.appSettings().geminiKey, "old-plain");
  f.appSettings().geminiKey = "new-key";
  ASSERT_TRUE(fx.Close());
  std::string text = ReadAll(fx.ini());
  EXPECT_EQ(text.find("new-key"), std::string::npos);
  EXPECT_NE(text.find("API-Key=old-plain"), std::string::npos);  // left as it was
  EXPECT_NE(W<QPlainTextEdit>(f, "Log")->toPlainText().toStdString().find(kKeyStoreMissing), std::string::npos);
  EXPECT_EQ(W<QPlainTextEdit>(f, "Log")->toPlainText().toStdString().find("new-key"), std::string::npos);
  EXPECT_EQ(f.appSettings().geminiKey, "new-key");  // kept for this run
}

// With a store present, a plain key found at start is moved at close: the store entry holds it and
// the file no longer contains its text.
TEST(Shutdown, OlderPlainKeyIsMovedIntoTheStore) {
  WorkbenchFixture fx;
  WriteAll(fx.ini(), "[Gemini]\nAPI-Key=legacy-key\n");
  MainWindow& f = fx.Start();
  EXPECT_EQ(f.appSettings().geminiKey, "legacy-key");
  ASSERT_TRUE(fx.Close());
  EXPECT_EQ(ReadAll(fx.ini()).find("legacy-key"), std::string::npos);
  EXPECT_EQ(fx.secrets.entries["Gemini/API-Key"], "legacy-key");
}

// Without the lib folder the package list is empty and one warning is counted and logged.
TEST(Startup, MissingLibFolderIsReported) {
  WorkbenchFixture fx;
  fs::remove_all(fx.dir / "prog" / "lib");
  MainWindow& f = fx.Start();
  EXPECT_EQ(W<QListWidget>(f, "clbLib")->count(), 0);
  EXPECT_EQ(f.workspace().log.warnings(), 1);
  EXPECT_NE(W<QPlainTextEdit>(f, "Log")->toPlainText().toStdString().find("Warning: Library folder "),
            std::string::npos);
}

// Triggering MenuExit hides the window.
TEST(Shutdown, ExitClosesTheWindow) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  A(f, "MenuExit")->trigger();
  EXPECT_FALSE(f.isVisible());
}

// The store is unreachable while the file holds a reference. The key is then empty for this run,
// with one warning carrying the kKeyStoreReadFailed text.
TEST(Shutdown, UnreachableStoreAtStartWarnsWithoutKey) {
  WorkbenchFixture fx;
  fx.secrets.available = false;
  WriteAll(fx.ini(), std::string("[Gemini]\nAPI-Key=") + kSecretRefPrefix + "Gemini/API-Key\n");
  MainWindow& f = fx.Start();
  EXPECT_EQ(f.appSettings().geminiKey, "");
  EXPECT_EQ(f.workspace().log.warnings(), 1);
  EXPECT_NE(W<QPlainTextEdit>(f, "Log")->toPlainText().toStdString().find(kKeyStoreReadFailed), std::string::npos);
  // The reference is kept for a later run that reaches the store.
  ASSERT_TRUE(fx.Close());
  // Close writes the same reference back, not an empty value.
  EXPECT_EQ(IniFile(fx.ini()).ReadString("Gemini", "API-Key"), std::string(kSecretRefPrefix) + "Gemini/API-Key");
}

// Closing with an empty editor still writes the settings file but creates no file in the work
// folder. Any entry found there fails the test.
TEST(Shutdown, EmptyEditorSavesNothing) {
  WorkbenchFixture fx;
  fx.Start();
  ASSERT_TRUE(fx.Close());
  EXPECT_TRUE(fs::exists(fx.ini()));
  for (const auto& e : fs::directory_iterator(fx.dir / "work")) ADD_FAILURE() << e.path();
}

namespace {
// Runs the Preferences command; edit changes the dialog's controls and closes it.
// Cancel reports the missing assembler settings file (no assembler path is
// set); that box is answered too.
void RunPreferences(MainWindow& f, const std::function<void(PreferencesDialog*)>& edit, bool cancel = false) {
  ModalDriver d;
  // The first modal window is expected to be the Preferences dialog, which edit changes and
  // closes. With cancel set, the box that follows is answered with Ok.
  d.Add([&](QWidget* w) {
    auto* p = qobject_cast<PreferencesDialog*>(w);
    // An ASSERT inside the lambda returns only from the lambda, so edit is skipped when the window
    // is not the dialog.
    ASSERT_NE(p, nullptr);
    edit(p);
  });
  if (cancel) d.Click(QMessageBox::Ok);
  f.showPreferences();
  // After showPreferences returns, every queued answer must have been used and no other modal
  // window may have appeared.
  EXPECT_EQ(d.pending(), 0u);
  EXPECT_EQ(d.unexpected, 0);
}
}  // namespace

// Rejecting after changes keeps font size 14 and timeout 30, and the settings file gets no TimeOut
// key.
TEST(Preferences, CancelStoresNothing) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  RunPreferences(
      f,
      [](PreferencesDialog* p) {
        p->SetEditorFontSize(20);
        p->SetAsmTimeout(100);
        p->reject();
      },
      true);
  EXPECT_EQ(f.appSettings().fontSize, 14);
  EXPECT_EQ(f.appSettings().asmTimeout, 30);
  EXPECT_FALSE(IniFile(fx.ini()).ValueExists("Assembler", "TimeOut"));
}

// The typed device text is kept whole in deviceText, but IntegrationDevice uses only its first
// eight characters. The file stores Device as -1 and Target 3, which shows the integration group.
// The key goes only to the store.
TEST(Preferences, OkStoresEverySettingAndATypedDevice) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  RunPreferences(f, [](PreferencesDialog* p) {
    p->SetAsmTimeout(100);
    p->SetDeviceText("MYDEV123456");
    p->SetTargetKind(3);
    p->SetTargetId("Classic99 Window");
    p->SetDelayText("35");
    p->SetXbToClipboard(true);
    p->SetFileNameConvention(0);
    p->SetMem32k(false);
    p->SetFiadDir("/fiad");
    p->SetAsmListing(true);
    p->SetGeminiUrl("https://u.test/v1/models/");
    p->SetGeminiKey("k-1");
    p->accept();
  });
  EXPECT_EQ(f.appSettings().asmTimeout, 100);
  EXPECT_EQ(IntegrationDevice(f.appSettings()), "MYDEV123");  // cut to 8
  EXPECT_EQ(f.appSettings().fileNameConvention, 0);
  EXPECT_EQ(f.appSettings().fiadDir, "/fiad");
  EXPECT_TRUE(f.appSettings().asmListing);
  EXPECT_EQ(f.appSettings().geminiUrl, "https://u.test/v1/models/");
  EXPECT_EQ(f.appSettings().geminiKey, "k-1");
  EXPECT_TRUE(!W<QGroupBox>(f, "GroupBoxIntegration")->isHidden());
  IniFile ini(fx.ini());
  EXPECT_EQ(ini.ReadInteger("Assembler", "TimeOut", 0), 100);
  EXPECT_EQ(ini.ReadInteger("Integration", "Device", 0), -1);
  EXPECT_EQ(ini.ReadInteger("Integration", "Target", 0), 3);
  EXPECT_EQ(ini.ReadString("Integration", "TargetID"), "Classic99 Window");
  EXPECT_EQ(ini.ReadString("Integration", "Delay"), "35");
  EXPECT_TRUE(ini.ReadBool("Integration", "XBCopy", false));
  EXPECT_EQ(ini.ReadInteger("Integration", "FileConv", 1), 0);
  EXPECT_FALSE(ini.ReadBool("Environment", "Mem32k", true));
  EXPECT_EQ(ini.ReadString("Environment", "FIAD"), "/fiad");
  EXPECT_EQ(ReadAll(fx.ini()).find("k-1"), std::string::npos);
  // The reference appears in the file only after the background store write finishes, so the test
  // polls for it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return StoredKey(fx) == kStoredKeyRef; }));
  EXPECT_EQ(fx.secrets.entries["Gemini/API-Key"], "k-1");
  // A typed device survives the next start.
  fx.form.reset();
  MainWindow& g = fx.Start();
  EXPECT_EQ(IntegrationDevice(g.appSettings()), "MYDEV123");
  EXPECT_EQ(g.appSettings().deviceText, "MYDEV123456");
}

// The font size taken from the dialog is applied to the xb view and written as Size under [Font].
TEST(Preferences, OkTakesFontSize) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  RunPreferences(f, [](PreferencesDialog* p) {
    p->SetEditorFontSize(9);
    p->accept();
  });
  EXPECT_EQ(f.appSettings().fontSize, 9);
  EXPECT_EQ(W<QPlainTextEdit>(f, "xb")->font().pointSize(), 9);
  EXPECT_EQ(IniFile(fx.ini()).ReadInteger("Font", "Size", 0), 9);
}

// The AI key is stored in the background: while the secret store waits (for
// the user to answer an unlock prompt, say) the window goes on handling the
// user's input; the file refers to the key once the store has it.
TEST(KeyStore, WindowTakesInputWhileTheKeyIsStored) {
  WorkbenchFixture fx;
  // With answerAfterMs -1 the store holds its answer until Answer is called. The write has been
  // requested once, and the file has no reference yet.
  fx.secrets.answerAfterMs = -1;
  MainWindow& f = fx.Start();
  RunPreferences(f, [](PreferencesDialog* p) {
    p->SetGeminiKey("k-slow");
    p->accept();
  });
  EXPECT_EQ(fx.secrets.writes, 1);
  EXPECT_EQ(StoredKey(fx), "");
  // The Preferences returned with the store still waiting; the window's
  // event loop runs on: a key typed from it reaches the editor.
  QsciScintilla* editor = f.sxbPage().editor();
  // The key click is queued and runs from the event loop inside qWaitFor. The editor receiving "x"
  // shows that the loop keeps running while the store write is still pending.
  QTimer::singleShot(0, editor, [editor] { QTest::keyClick(editor, Qt::Key_X); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return editor->text() == "x"; }));
  EXPECT_TRUE(fx.secrets.entries.empty());  // the store has not answered
  fx.secrets.Answer();
  EXPECT_TRUE(QTest::qWaitFor([&] { return StoredKey(fx) == kStoredKeyRef; }));
  EXPECT_EQ(fx.secrets.entries["Gemini/API-Key"], "k-slow");
  EXPECT_EQ(f.workspace().log.warnings(), 0);
}

// A refused or cancelled store: the key stays for this run with the warning,
// the file gets no reference, and the close does not ask the store again.
TEST(KeyStore, RefusedStoreKeepsTheKeyForThisRun) {
  WorkbenchFixture fx;
  MainWindow& f = fx.Start();
  // The store becomes unavailable only after start, so nothing fails at start. The warning then
  // arrives in the background, which is why the test polls for it.
  fx.secrets.available = false;
  RunPreferences(f, [](PreferencesDialog* p) {
    p->SetGeminiKey("k-new");
    p->accept();
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.workspace().log.warnings() == 1; }));
  EXPECT_NE(W<QPlainTextEdit>(f, "Log")->toPlainText().toStdString().find(kKeyStoreMissing), std::string::npos);
  EXPECT_EQ(f.appSettings().geminiKey, "k-new");
  EXPECT_EQ(StoredKey(fx), "");
  ASSERT_TRUE(fx.Close());
  // Close does not try the store again: writes stays at 1, and the file gets neither a reference
  // nor the key text.
  EXPECT_EQ(fx.secrets.writes, 1);
  EXPECT_EQ(StoredKey(fx), "");
  EXPECT_EQ(ReadAll(fx.ini()).find("k-new"), std::string::npos);
}

// A store that does not answer never holds the closing window up: whether
// the close started it (an older plain key moving into the store) or the
// Preferences did, the close returns after its short wait and the file keeps
// the key it held, so nothing is lost. An answer after the window is gone
// changes nothing.
TEST(KeyStore, CloseDoesNotWaitForAStoreThatNeverAnswers) {
  // Runs twice: once with only the legacy key moving at close, once with a new key from
  // Preferences. The store never answers, and close waits 300 ms for it. Close must return well
  // under 3000 ms after one write request, leaving legacy-key in the file. Answering after the
  // window is gone, followed by a 20 ms wait, must leave the file unchanged.
  for (const bool fromPreferences : {false, true}) {
    WorkbenchFixture fx;
    fx.secrets.answerAfterMs = -1;
    fx.keyStoreCloseWaitMs = 300;
    WriteAll(fx.ini(), "[Gemini]\nAPI-Key=legacy-key\n");
    MainWindow& f = fx.Start();
    if (fromPreferences) {
      RunPreferences(f, [](PreferencesDialog* p) {
        p->SetGeminiKey("k-new");
        p->accept();
      });
    }
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(fx.Close());
    EXPECT_LT(clock.elapsed(), 3000) << fromPreferences;
    EXPECT_EQ(fx.secrets.writes, 1) << fromPreferences;
    EXPECT_EQ(StoredKey(fx), "legacy-key") << fromPreferences;
    fx.form.reset();
    fx.secrets.Answer();
    QTest::qWait(20);
    EXPECT_EQ(StoredKey(fx), "legacy-key") << fromPreferences;
  }
}

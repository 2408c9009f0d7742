/*
 * Tests the preferences dialog through its getters and setters and through child widgets found by
 * object name. Each test gets a fresh dialog pointed at a temporary program folder. Its message,
 * confirm and wait hooks are replaced by recorders, so the tests read the texts and pauses instead
 * of meeting modal boxes or sleeping. Values set before show() are what Cancel restores, so each
 * test orders its setter calls around show(). MakeAssembler and the PrefsPatch fixture lay out
 * files under the program folder so that include-path upkeep and patch scripts can be checked
 * against the bytes written and the lines sent.
 */
#include "workbench/preferences/preferences_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <string>
#include <vector>

#include "common/file_util.h"
#include "common/ini_file.h"
#include "tests/common/test_support.h"

namespace {

// One QApplication serves every test in the process; it is made on the first call and never
// deleted. argc and argv are static because QApplication keeps a reference to argc for its whole
// life. The offscreen platform is chosen only when the caller has not set one, so the tests run
// without a display.
QApplication* App() {
  static int argc = 1;
  static char name[] = "preferences_tests";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

// A read failure records a nonfatal failure naming the path, and the caller then compares against
// an empty string.
std::string Read(const fs::path& p) {
  std::string s;
  EXPECT_TRUE(ReadFileBytes(p, s)) << p;
  return s;
}

class Prefs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dialog's widgets need the application to exist before the constructor runs.
    App();
    form_ = std::make_unique<PreferencesDialog>();
    // The dialog looks under this folder for asm/zelk and for lib, which MakeAssembler and
    // PrefsPatch create.
    form_->SetProgramDir(prog_.path());
    PreferencesDialog::UiHooks hooks;
    hooks.message = [this](const std::string& t) { messages_.push_back(t); };
    // Each confirmation is recorded as "caption|text", and its answer is whatever answer_yes_
    // holds at that moment, so a test can refuse by clearing it first.
    hooks.confirm = [this](const std::string& caption, const std::string& text) {
      confirms_.push_back(caption + "|" + text);
      return answer_yes_;
    };
    // Pauses are only recorded, so a patch run costs no real time and its pause lengths can be
    // compared.
    hooks.wait = [this](int ms) { waits_.push_back(ms); };
    form_->SetUiHooks(hooks);
  }
  void TearDown() override { form_.reset(); }

  template <class T>
  T* Child(const char* name) {
    // A missing name fails the test with that name and returns null.
    T* w = form_->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QRadioButton* Radio(const char* group, int i) {
    // Radio buttons are named after their group with an index, so Radio("RGIntTarget", 3) looks up
    // "RGIntTarget_3".
    return Child<QRadioButton>((std::string(group) + "_" + std::to_string(i)).c_str());
  }
  // A program folder with asm/zelk, its settings file and two runtime folders.
  void MakeAssembler() {
    fs::create_directories(prog_ / "asm");
    fs::create_directories(prog_ / "old");
    fs::create_directories(prog_ / "new");
    WriteFileAtomic(prog_ / "asm" / "zelk", "");
    WriteFileAtomic(prog_ / "new" / "RUNTIME1.TXT", "");
    ini_ = prog_ / "asm" / "zelk.ini";
    // INCLUDE starts with "/x;" before the old folder, so the later checks show that only the
    // runtime folder entry is swapped and the rest of the line and its CRLF end are kept.
    WriteFileAtomic(ini_, "[CONFIG]\r\nINCLUDE=/x;" + (prog_ / "old").string() + "\r\n");
  }

  TempDir prog_;
  fs::path ini_;
  std::unique_ptr<PreferencesDialog> form_;
  std::vector<std::string> messages_, confirms_;
  std::vector<int> waits_;
  bool answer_yes_ = true;
};

TEST_F(Prefs, PagesControlsAndDefaults) {
  EXPECT_EQ(form_->windowTitle(), "Preferences");
  auto* pages = Child<QTabWidget>("PageControl");
  ASSERT_EQ(pages->count(), 4);
  EXPECT_EQ(pages->tabText(0), "General  ");
  EXPECT_EQ(pages->tabText(1), "Integration  ");
  EXPECT_EQ(pages->tabText(2), "Compiler  ");
  EXPECT_EQ(pages->tabText(3), "Gemini");
  QStringList groups;
  for (auto* g : form_->findChildren<QGroupBox*>()) groups << g->title();
  // Titles are compared raw: "&&" is how a literal ampersand is written in a Qt title, and the
  // trailing spaces are part of the text.
  for (const char* t : {"Appearance ", "Environment ", "Integration ", "Target ", "Filename Convention",
                        "Compiler && Assembler ", "API", "Required DLL"})
    EXPECT_TRUE(groups.contains(t)) << t;

  auto* font = Child<QSpinBox>("SpinEditFontSize");
  EXPECT_EQ(font->value(), 14);
  EXPECT_EQ(font->minimum(), 6);
  EXPECT_EQ(font->maximum(), 24);
  auto* timeout = Child<QSpinBox>("SpinEditTimeout");
  EXPECT_EQ(timeout->value(), 30);
  EXPECT_EQ(timeout->minimum(), 15);
  EXPECT_EQ(timeout->maximum(), 240);
  EXPECT_TRUE(form_->Mem32k());
  EXPECT_EQ(form_->TargetKind(), 0);
  EXPECT_EQ(form_->TargetId(), "TIWndClass");
  // Target kind 0 ("None") leaves the ID field disabled.
  EXPECT_FALSE(Child<QLineEdit>("EdIntStr")->isEnabled());
  EXPECT_EQ(form_->DelayText(), "20");
  EXPECT_EQ(Child<QLineEdit>("EdIntDel")->maxLength(), 4);
  EXPECT_EQ(form_->FileNameConvention(), 1);
  EXPECT_EQ(Child<QLineEdit>("DirEditFIAD")->placeholderText(), "FIAD in Classic99");
  EXPECT_EQ(Child<QLineEdit>("edGeminiAPI")->echoMode(), QLineEdit::Password);

  auto* device = Child<QComboBox>("CbDevice");
  QStringList items;
  for (int i = 0; i < device->count(); ++i) items << device->itemText(i);
  EXPECT_EQ(items.join(","),
            "DSK0,DSK1,DSK2,DSK3,DSK4,DSK5,DSK6,DSK7,DSK8,DSK9,TIPI,SCS1,SCS2,SCS3,WDS1,WDS2,WDS3,"
            "HDX1,HDX2,HDX3,IDE1,IDE2,IDE3");
  EXPECT_EQ(form_->DeviceText(), "DSK4");
  // The device box accepts typed text; a value that is not among its items gives index -1 while
  // the text is kept.
  form_->SetDeviceText("PIO");  // typed, not an item
  EXPECT_EQ(form_->DeviceIndex(), -1);
  EXPECT_EQ(form_->DeviceText(), "PIO");

  const char* targets[] = {"None", "Classic99", "Class Name <ID>", "Window Title <ID>", "Named Pipe <ID>"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Radio("RGIntTarget", i)->text(), targets[i]);
  EXPECT_EQ(Radio("rgWinFile", 0)->text(), "Use dots in filenames (old Classic99 behaviour)");
  EXPECT_EQ(Radio("rgWinFile", 1)->text(), "Toggle dots and slashes (TI-99/4a compatible)");

  // The font spin box drives the example label's point size directly.
  font->setValue(20);
  EXPECT_EQ(Child<QLabel>("LabelExample")->font().pointSize(), 20);
}

TEST_F(Prefs, TargetChoiceEnablesTheIdField) {
  auto* id = Child<QLineEdit>("EdIntStr");
  // Only the kinds with an ID shown here (3 and 4) enable the ID field; Classic99 disables it
  // again.
  Radio("RGIntTarget", 3)->click();  // "Window Title <ID>"
  EXPECT_TRUE(id->isEnabled());
  EXPECT_EQ(form_->TargetKind(), 3);
  Radio("RGIntTarget", 1)->click();  // "Classic99"
  EXPECT_FALSE(id->isEnabled());
  form_->SetTargetKind(4);
  EXPECT_TRUE(id->isEnabled());
}

TEST_F(Prefs, DelayAndAssemblerFieldChecks) {
  // Text that is not a number is replaced by the default 20, while "35" is kept as typed.
  form_->SetDelayText("5x");
  form_->CheckDelay();
  EXPECT_EQ(form_->DelayText(), "20");
  form_->SetDelayText("35");
  form_->CheckDelay();
  EXPECT_EQ(form_->DelayText(), "35");

  const std::string missing = (prog_ / "nowhere" / "zelk").string();
  // A missing assembler file gives one warning; an empty field gives none, so exactly one message
  // is expected.
  form_->SetAsmPath(missing);
  form_->CheckAssemblerPath();
  form_->SetAsmPath("");
  form_->CheckAssemblerPath();
  EXPECT_EQ(messages_, std::vector<std::string>{"Warning: " + missing + " not found!"});
}

TEST_F(Prefs, OkKeepsTheEditedValues) {
  form_->show();
  form_->SetEditorFontSize(18);
  form_->SetTargetKind(2);
  form_->SetTargetId("MyEmu");
  // Index 10 follows DSK0 to DSK9 in the device list, so the text reads back as TIPI.
  form_->SetDeviceIndex(10);
  form_->SetAsmTimeout(60);
  form_->SetGeminiKey("secret");
  Child<QPushButton>("BitBtnOK")->click();
  EXPECT_EQ(form_->result(), QDialog::Accepted);
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(form_->EditorFontSize(), 18);
  EXPECT_EQ(form_->TargetKind(), 2);
  EXPECT_EQ(form_->TargetId(), "MyEmu");
  EXPECT_EQ(form_->DeviceIndex(), 10);
  EXPECT_EQ(form_->DeviceText(), "TIPI");
  EXPECT_EQ(form_->AsmTimeout(), 60);
  EXPECT_EQ(form_->GeminiKey(), "secret");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Prefs, CancelPutsEveryControlBack) {
  // These values, set before show(), form the snapshot; everything changed after show() must
  // return to it on Cancel (BitBtn1). Fields never set before show() return to their defaults,
  // such as "TIWndClass", 30 and an empty key.
  form_->SetEditorFontSize(16);
  form_->SetFiadDir("/fiad");
  form_->SetTargetKind(1);
  form_->SetDeviceIndex(2);
  form_->SetAsmListing(true);
  form_->SetGeminiUrl("https://example.invalid/v1/models/");
  form_->show();
  form_->SetEditorFontSize(22);
  form_->SetMem32k(false);
  form_->SetFiadDir("/other");
  form_->SetTargetKind(3);
  form_->SetTargetId("Title");
  form_->SetDelayText("99");
  form_->SetDeviceText("XYZ");
  form_->SetXbToClipboard(true);
  form_->SetFileNameConvention(0);
  form_->SetAsmPath("/usr/bin/xas99.py");
  form_->SetAsmListing(false);
  form_->SetAsmTimeout(200);
  form_->SetGeminiUrl("https://changed.invalid/");
  form_->SetGeminiKey("k");
  Child<QPushButton>("BitBtn1")->click();
  EXPECT_EQ(form_->result(), QDialog::Rejected);
  EXPECT_EQ(form_->EditorFontSize(), 16);
  EXPECT_TRUE(form_->Mem32k());
  EXPECT_EQ(form_->FiadDir(), "/fiad");
  EXPECT_EQ(form_->TargetKind(), 1);
  EXPECT_FALSE(Child<QLineEdit>("EdIntStr")->isEnabled());
  EXPECT_EQ(form_->TargetId(), "TIWndClass");
  EXPECT_EQ(form_->DelayText(), "20");
  EXPECT_EQ(form_->DeviceIndex(), 2);
  EXPECT_EQ(form_->DeviceText(), "DSK2");
  EXPECT_FALSE(form_->XbToClipboard());
  EXPECT_EQ(form_->FileNameConvention(), 1);
  EXPECT_EQ(form_->AsmPath(), "");
  EXPECT_TRUE(form_->AsmListing());
  EXPECT_EQ(form_->AsmTimeout(), 30);
  EXPECT_EQ(form_->GeminiUrl(), "https://example.invalid/v1/models/");
  EXPECT_EQ(form_->GeminiKey(), "");
}

TEST_F(Prefs, ZelkOfferedOnlyForAnEmptyField) {
  form_->show();
  form_->hide();
  // With no asm/zelk present, show() leaves the path empty.
  EXPECT_EQ(form_->AsmPath(), "");  // no asm/zelk yet
  MakeAssembler();
  form_->show();
  // Once asm/zelk exists, show() fills an empty path with it; a path the user typed is left alone
  // on the next show.
  EXPECT_EQ(form_->AsmPath(), (prog_ / "asm" / "zelk").string());
  form_->hide();
  form_->SetAsmPath("/opt/xdt99/xas99.py");
  form_->show();
  EXPECT_EQ(form_->AsmPath(), "/opt/xdt99/xas99.py");
}

TEST_F(Prefs, RuntimeFolderChangeUpdatesIncludeOnCancelToo) {
  MakeAssembler();
  const std::string old_dir = (prog_ / "old").string(), new_dir = (prog_ / "new").string();
  form_->SetAsmIncludeDir(old_dir);
  form_->show();
  // show() records the include folder, and later edits are compared against this value.
  EXPECT_EQ(form_->PrevIncludeDir(), old_dir);
  form_->SetAsmIncludeDir(new_dir);
  // Cancel still rewrites the settings file with the new runtime folder and reports it, even
  // though the field itself returns to the old folder.
  Child<QPushButton>("BitBtn1")->click();
  EXPECT_EQ(messages_, std::vector<std::string>{"Success: Include path updated."});
  EXPECT_EQ(Read(ini_), "[CONFIG]\r\nINCLUDE=/x;" + new_dir + "\r\n");
  EXPECT_EQ(form_->AsmIncludeDir(), old_dir);  // the field itself is put back
}

TEST_F(Prefs, RuntimeFolderIsAddedOnceHoweverOftenTheFieldIsLeft) {
  MakeAssembler();
  const std::string old_dir = (prog_ / "old").string(), new_dir = (prog_ / "new").string();
  form_->SetAsmIncludeDir(old_dir);
  form_->show();
  // The upkeep compares the field with the folder recorded at show(), so an unchanged field writes
  // nothing and shows nothing.
  form_->UpdateRuntimeInclude();  // unchanged: nothing written, nothing shown
  EXPECT_TRUE(messages_.empty());
  form_->SetAsmIncludeDir(new_dir);
  form_->UpdateRuntimeInclude();
  form_->UpdateRuntimeInclude();
  // Two calls and the OK click together give one message and one replacement. The recorded folder
  // must follow each update, or the next call would add the new folder again.
  Child<QPushButton>("BitBtnOK")->click();
  EXPECT_EQ(messages_, std::vector<std::string>{"Success: Include path updated."});
  EXPECT_EQ(Read(ini_), "[CONFIG]\r\nINCLUDE=/x;" + new_dir + "\r\n");
  EXPECT_EQ(form_->AsmIncludeDir(), new_dir);
}

TEST_F(Prefs, OkWithUnchangedFolderLeavesTheSettingsFileAlone) {
  form_->SetAsmIncludeDir("/rt");
  form_->show();
  // No MakeAssembler here, so there is no assembler path; OK with an unchanged folder neither
  // reads nor writes any settings file.
  Child<QPushButton>("BitBtnOK")->click();
  EXPECT_TRUE(messages_.empty());
  // Cancel checks even an unchanged folder: without an assembler the settings
  // file ".ini" is reported missing.
  form_->show();
  Child<QPushButton>("BitBtn1")->click();
  EXPECT_EQ(messages_, std::vector<std::string>{"Error: Assembler INI-File not found: .ini"});
}

class PrefsPatch : public Prefs {
 protected:
  void SetUp() override {
    Prefs::SetUp();
    // The lib folder holds two scripts that differ in the case of their extension, a text file,
    // and a script one level down. Only the first two are expected in the list.
    fs::create_directories(prog_ / "lib");
    WriteFileAtomic(prog_ / "lib" / "b.patch", "OLD DSK1.COMPILER\r\n100 DATA 1,2\r\nsave DSK1.COMPILER\r\n");
    WriteFileAtomic(prog_ / "lib" / "a.PATCH", std::string(300, 'A') + "\n");
    WriteFileAtomic(prog_ / "lib" / "notes.txt", "x\n");
    fs::create_directories(prog_ / "lib" / "sub");
    WriteFileAtomic(prog_ / "lib" / "sub" / "c.patch", "x\n");
    // The combo is filled when the dialog is shown, so the files are written before show().
    form_->show();
    patch_ = Child<QComboBox>("cbPatch");
  }
  // An unknown item gives index -1 and leaves nothing chosen.
  void Choose(const char* item) { patch_->setCurrentIndex(patch_->findText(item)); }
  QComboBox* patch_ = nullptr;
  std::vector<std::string> sent_;
};

TEST_F(PrefsPatch, ScriptsOfTheLibFolderAreListed) {
  QStringList items;
  for (int i = 0; i < patch_->count(); ++i) items << patch_->itemText(i);
  EXPECT_EQ(items.join(","), "lib/a.PATCH,lib/b.patch");
}

TEST_F(PrefsPatch, EveryLineReachesTheEmulatorWithItsPause) {
  form_->SetPatchSender([this](const std::string& line) {
    sent_.push_back(line);
    return true;
  });
  Choose("lib/b.patch");
  Child<QPushButton>("BnPatch")->click();
  EXPECT_EQ(confirms_, std::vector<std::string>{
                           "Quorvel Patching|Make sure your emulator is ready to receive commands to patch."});
  EXPECT_EQ(sent_, (std::vector<std::string>{"OLD DSK1.COMPILER", "100 DATA 1,2", "save DSK1.COMPILER"}));
  // One pause follows each sent line: 3000 ms after the first line, 500 ms after a middle one and
  // 3000 ms after the last.
  EXPECT_EQ(waits_, (std::vector<int>{3000, 500, 3000}));
  EXPECT_EQ(messages_, std::vector<std::string>{"Patching completed."});

  sent_.clear();
  Choose("lib/a.PATCH");
  Child<QPushButton>("BnPatch")->click();
  ASSERT_EQ(sent_.size(), 1u);
  // The 300-character line of a.PATCH arrives cut to 255 characters.
  EXPECT_EQ(sent_[0], std::string(255, 'A'));
}

TEST_F(PrefsPatch, NoCompletionWhenALineDoesNotArrive) {
  form_->SetPatchSender([this](const std::string& line) {
    sent_.push_back(line);
    // The second line reports failure, so sending stops there with only the first line's pause
    // recorded and no completion message.
    return sent_.size() < 2;
  });
  Choose("lib/b.patch");
  Child<QPushButton>("BnPatch")->click();
  EXPECT_EQ(sent_.size(), 2u);
  EXPECT_EQ(waits_, std::vector<int>{3000});
  EXPECT_EQ(messages_, std::vector<std::string>{"Patching stopped: line 2 of 3 did not reach the emulator."});
}

TEST_F(PrefsPatch, NothingIsSentWithoutYesOrWithoutAnEmulatorLink) {
  form_->SetPatchSender([this](const std::string& line) {
    sent_.push_back(line);
    return true;
  });
  Choose("lib/b.patch");
  answer_yes_ = false;
  // Refusing the confirmation sends nothing and shows no message.
  Child<QPushButton>("BnPatch")->click();
  EXPECT_TRUE(sent_.empty());
  EXPECT_TRUE(messages_.empty());

  answer_yes_ = true;
  form_->SetPatchSender(nullptr);
  Child<QPushButton>("BnPatch")->click();
  EXPECT_EQ(messages_, std::vector<std::string>{"Patching stopped: line 1 of 3 did not reach the emulator."});
}

TEST_F(Prefs, TlsReportNamesQtNetworkAndOpenSsl) {
  // The TLS labels are on the fourth page, the Gemini page.
  Child<QTabWidget>("PageControl")->setCurrentIndex(3);
  const QString backend = Child<QLabel>("stssleay")->text();
  const QString openssl = Child<QLabel>("stlibeay")->text();
  EXPECT_TRUE(backend.startsWith("Qt Network TLS backend")) << backend.toStdString();
  EXPECT_TRUE(openssl.startsWith("OpenSSL")) << openssl.toStdString();
}

}  // namespace

namespace {

// Leaving the runtime folder field runs the upkeep; moving from it onto OK or
// Cancel leaves that to the button, so the update and its box come once.
TEST_F(Prefs, LeavingTheRuntimeFolderField) {
  MakeAssembler();
  const std::string old_dir = (prog_ / "old").string(), new_dir = (prog_ / "new").string();
  form_->SetAsmIncludeDir(old_dir);
  form_->show();
  form_->activateWindow();
  // The window is made active so that setFocus really moves focus and sends focus-out events to
  // the field.
  QApplication::setActiveWindow(form_.get());
  ASSERT_TRUE(form_->isActiveWindow());
  Child<QTabWidget>("PageControl")->setCurrentIndex(2);
  auto* inc = Child<QLineEdit>("DirEditInc");
  auto* ok = Child<QPushButton>("BitBtnOK");
  inc->setFocus(Qt::OtherFocusReason);
  form_->SetAsmIncludeDir(new_dir);
  // Focus taken by a mouse press on OK leaves the upkeep to the button, so no message appears yet.
  ok->setFocus(Qt::MouseFocusReason);
  EXPECT_TRUE(messages_.empty());
  inc->setFocus(Qt::OtherFocusReason);
  // Tabbing to another field counts as leaving it, so the update runs here. The OK click after it
  // must not repeat the message or append the folder a second time.
  Child<QLineEdit>("EdAssembler")->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(messages_, std::vector<std::string>{"Success: Include path updated."});
  ok->click();
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(Read(ini_), "[CONFIG]\r\nINCLUDE=/x;" + new_dir + "\r\n");
}

}  // namespace

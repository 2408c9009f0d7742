/*
 * Builds a four-tab preferences dialog whose controls are the only store of its values: the main
 * window fills them through the setters or ShowSettings and reads them back through the getters or
 * StoreSettings. Each showing runs PrepareShowing, which records the runtime folder, fills in a
 * default assembler path, lists the patch scripts and snapshots every control so that Cancel can
 * restore them. Focus-out events on the delay, assembler and runtime-folder fields, caught by the
 * event filter, run the checks and the include-list update that OK and Cancel also perform.
 * Messages, confirmations, waits and the sending of patch lines go through replaceable hooks.
 */
#include "workbench/preferences/preferences_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QSslSocket>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "common/file_util.h"
#include "common/text.h"
#include "workbench/assembler_run/assembler_run.h"
#include "workbench/model/app_settings.h"
#include "workbench/widgets/qt_text.h"

namespace {

// The index of each entry is its radio button's id and the value TargetKind returns; TargetChosen
// enables the Target-ID edit only for ids above 1, the three entries that take an <ID>.
const char* const kTargetItems[] = {"None", "Classic99", "Class Name <ID>", "Window Title <ID>", "Named Pipe <ID>"};
// The index is the button id that FileNameConvention returns; the constructor checks id 1 by
// default.
const char* const kFileConvItems[] = {"Use dots in filenames (old Classic99 behaviour)",
                                      "Toggle dots and slashes (TI-99/4a compatible)"};

// Puts the button both in the exclusive group, under id, and in the layout; the object name gets
// "_" and the id appended, e.g. "RGIntTarget_2" for the third target, so each button can be found
// by name.
QRadioButton* Radio(QButtonGroup* group, QVBoxLayout* layout, const char* name, const char* text, int id) {
  auto* b = new QRadioButton(QString::fromLatin1(text));
  b->setObjectName(QString::fromLatin1(name) + "_" + QString::number(id));
  group->addButton(b, id);
  layout->addWidget(b);
  return b;
}

// The same label shows either text, coloured green when found and red when missing, so a later
// call can switch it either way.
void ShowTls(QLabel* label, bool found, const QString& found_text, const QString& missing_text) {
  label->setText(found ? found_text : missing_text);
  label->setStyleSheet(found ? "color: green;" : "color: red;");
}

// True only for one or more ASCII digits: "20" passes, while "", "-5" and " 20" fail.
bool IsDecimal(const QString& text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// program_dir_ starts at ProgramDir(); PrepareShowing and SendPatch resolve the "asm" and "lib"
// paths against it.
PreferencesDialog::PreferencesDialog(QWidget* parent) : QDialog(parent), program_dir_(ProgramDir()) {
  setObjectName("FormPrefs");
  setWindowTitle(prefs_text::kCaption);
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl");

  // General: appearance and build environment.
  generalPage_ = new QWidget;
  generalPage_->setObjectName("tsGeneral");
  {
    auto* page = new QVBoxLayout(generalPage_);
    auto* appearance = new QGroupBox("Appearance ");
    auto* al = new QFormLayout(appearance);
    fontSizeBox_ = new QSpinBox;
    fontSizeBox_->setObjectName("SpinEditFontSize");
    // setValue runs before the valueChanged connection below, so it cannot reach exampleLabel_
    // before that label exists; ShowExampleSize is called by hand once the connections are made.
    fontSizeBox_->setRange(6, 24);
    fontSizeBox_->setValue(14);
    exampleLabel_ = new QLabel("Example Text");
    exampleLabel_->setObjectName("LabelExample");
    al->addRow("Edit Font Size", fontSizeBox_);
    al->addRow(exampleLabel_);
    page->addWidget(appearance);

    auto* env = new QGroupBox("Environment ");
    auto* el = new QFormLayout(env);
    memory32kBox_ = new QCheckBox("32k Memory");
    memory32kBox_->setObjectName("CbMemoryExp");
    memory32kBox_->setToolTip("Base for calculating the free memory");
    memory32kBox_->setChecked(true);
    el->addRow(memory32kBox_);
    QWidget* fiad_row = nullptr;
    // BrowseEdit returns the edit and stores the row, which holds the edit and its "..." button,
    // in fiad_row; the row is what goes into the form.
    fiadDirEdit_ = BrowseEdit(env, "DirEditFIAD", &fiad_row, FolderBrowser("Default FIAD"));
    fiadDirEdit_->setToolTip("Default directory for tokenized files, empty for same as SXB file.");
    fiadDirEdit_->setPlaceholderText("FIAD in Classic99");
    el->addRow("Default FIAD", fiad_row);
    page->addWidget(env);
    page->addStretch();
  }
  pages_->addTab(generalPage_, "General  ");

  // Integration: the emulator target and the file-name convention.
  integrationPage_ = new QWidget;
  integrationPage_->setObjectName("tsIntegration");
  {
    auto* page = new QVBoxLayout(integrationPage_);
    integrationGroup_ = new QGroupBox("Integration ");
    integrationGroup_->setObjectName("GroupIntegration");
    auto* il = new QVBoxLayout(integrationGroup_);
    targetGroup_ = new QGroupBox("Target ");
    targetGroup_->setObjectName("RGIntTarget");
    targetGroup_->setToolTip("Select Target-Window for Keyboard Emulation");
    auto* tl = new QVBoxLayout(targetGroup_);
    // A QButtonGroup is not a widget, so the layout does not own it; parenting it to the dialog
    // ties its lifetime to the dialog.
    targetButtons_ = new QButtonGroup(this);
    // Ids 0 to 4 match the kTargetItems indexes; "None" (id 0) starts checked.
    for (int i = 0; i < 5; ++i) Radio(targetButtons_, tl, "RGIntTarget", kTargetItems[i], i);
    targetButtons_->button(0)->setChecked(true);
    il->addWidget(targetGroup_);

    auto* fl = new QFormLayout;
    targetIdEdit_ = new QLineEdit(prefs_text::kDefaultTargetId);
    targetIdEdit_->setObjectName("EdIntStr");
    // Starts disabled because the default target is id 0; TargetChosen enables it for ids 2 to 4.
    targetIdEdit_->setEnabled(false);
    fl->addRow("Target-ID", targetIdEdit_);
    delayEdit_ = new QLineEdit(prefs_text::kDefaultDelay);
    delayEdit_->setObjectName("EdIntDel");
    // At most four characters; CheckDelay replaces any text that is not all digits with the
    // default.
    delayEdit_->setMaxLength(4);
    delayEdit_->setToolTip("Milliseconds to wait between each keystroke to be send.");
    fl->addRow("Delay (ms)", delayEdit_);
    deviceBox_ = new QComboBox;
    deviceBox_->setObjectName("CbDevice");
    // Editable with NoInsert: the user can type a device that is not in the list, but the text
    // never becomes an item, so DeviceIndex gives -1 for it and DeviceText carries the text.
    deviceBox_->setEditable(true);
    deviceBox_->setInsertPolicy(QComboBox::NoInsert);
    deviceBox_->setToolTip("Default Device for Integration (load, run, compile)");
    for (const std::string& d : IntegrationDevices()) deviceBox_->addItem(Q(d));
    deviceBox_->setCurrentIndex(4);  // "DSK4"
    fl->addRow("Device", deviceBox_);
    il->addLayout(fl);
    xbToClipboardBox_ = new QCheckBox("XB to Clipboard");
    xbToClipboardBox_->setObjectName("cbXBtoClipboard");
    xbToClipboardBox_->setToolTip("Copy XB Source to Clipboard on successful build,");
    il->addWidget(xbToClipboardBox_);
    page->addWidget(integrationGroup_);

    fileNameConventionGroup_ = new QGroupBox("Filename Convention");
    fileNameConventionGroup_->setObjectName("rgWinFile");
    auto* wl = new QVBoxLayout(fileNameConventionGroup_);
    fileNameConventionButtons_ = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) Radio(fileNameConventionButtons_, wl, "rgWinFile", kFileConvItems[i], i);
    fileNameConventionButtons_->button(1)->setChecked(true);
    page->addWidget(fileNameConventionGroup_);
    page->addStretch();
  }
  pages_->addTab(integrationPage_, "Integration  ");

  // Compiler and assembler.
  compilerPage_ = new QWidget;
  compilerPage_->setObjectName("tsCompiler");
  {
    auto* page = new QVBoxLayout(compilerPage_);
    auto* group = new QGroupBox("Compiler && Assembler ");
    auto* cl = new QFormLayout(group);
    QWidget* asm_row = nullptr;
    // Opens the file chooser at the current text; a cancelled chooser returns an empty name and
    // leaves the field alone, while a chosen file is checked at once by CheckAssemblerPath.
    assemblerEdit_ = BrowseEdit(group, "EdAssembler", &asm_row, [this](QLineEdit* edit) {
      QString f = QFileDialog::getOpenFileName(this, QString(), edit->text());
      if (!f.isEmpty()) {
        edit->setText(f);
        CheckAssemblerPath();
      }
    });
    assemblerEdit_->setToolTip("Path to Zelk,exe or xas99,py assembler");
    assemblerEdit_->setPlaceholderText("Path to Zelk,exe or xas99,py assembler");
    cl->addRow(asm_row);
    QWidget* inc_row = nullptr;
    runtimeDirEdit_ = BrowseEdit(group, "DirEditInc", &inc_row, FolderBrowser("Select BASIC Compiler Directory "));
    runtimeDirEdit_->setToolTip("Path to BASIC Compiler Runtime Files");
    runtimeDirEdit_->setPlaceholderText("Path to BASIC Compiler Runtime Files");
    cl->addRow(inc_row);
    listingBox_ = new QCheckBox("Generate ASM Listing");
    listingBox_->setObjectName("cbAsmList");
    listingBox_->setToolTip("Monitors File-Size of Assembler-Source. May fail in some environments.");
    cl->addRow(listingBox_);
    timeoutBox_ = new QSpinBox;
    timeoutBox_->setObjectName("SpinEditTimeout");
    timeoutBox_->setRange(15, 240);
    timeoutBox_->setValue(30);
    cl->addRow("Timeout in seconds", timeoutBox_);
    patchList_ = new QComboBox;
    patchList_->setObjectName("cbPatch");
    patchButton_ = new QPushButton("Patch");
    patchButton_->setObjectName("BnPatch");
    // Keeps the Patch button from becoming the default button when it takes focus, so Return keeps
    // going to OK instead of starting a patch run.
    patchButton_->setAutoDefault(false);
    auto* patch_row = new QWidget;
    auto* prl = new QHBoxLayout(patch_row);
    prl->setContentsMargins(0, 0, 0, 0);
    prl->addWidget(patchList_, 1);
    prl->addWidget(patchButton_);
    cl->addRow("Patch BASIC Program", patch_row);
    page->addWidget(group);
    page->addStretch();
  }
  pages_->addTab(compilerPage_, "Compiler  ");

  // The AI service.
  geminiPage_ = new QWidget;
  geminiPage_->setObjectName("tsGemini");
  {
    auto* page = new QVBoxLayout(geminiPage_);
    auto* api = new QGroupBox("API");
    auto* gl = new QFormLayout(api);
    geminiUrlEdit_ = new QLineEdit;
    geminiUrlEdit_->setObjectName("edGeminiURL");
    gl->addRow("Gemini URL", geminiUrlEdit_);
    geminiKeyEdit_ = new QLineEdit;
    geminiKeyEdit_->setObjectName("edGeminiAPI");
    // Only the display is masked; Take, Restore and GeminiKey still work with the plain text.
    geminiKeyEdit_->setEchoMode(QLineEdit::Password);
    gl->addRow("Gemini API Key", geminiKeyEdit_);
    keyPageLink_ = new QLabel(QString("Get your free Google Gemini API key at ") + prefs_text::kKeyPageUrl);
    keyPageLink_->setObjectName("StaticText4");
    keyPageLink_->setStyleSheet("color: blue;");
    keyPageLink_->setCursor(Qt::PointingHandCursor);
    // The label is no button: the event filter opens the key page when a mouse button is released
    // over it.
    keyPageLink_->installEventFilter(this);
    gl->addRow(keyPageLink_);
    page->addWidget(api);
    auto* dll = new QGroupBox("Required DLL");
    auto* dl = new QVBoxLayout(dll);
    // Both TLS labels stay empty until ShowTlsLibraries fills them when the AI page becomes the
    // current tab.
    tlsBackendLabel_ = new QLabel;
    tlsBackendLabel_->setObjectName("stssleay");
    tlsBackendLabel_->setAlignment(Qt::AlignCenter);
    openSslLabel_ = new QLabel;
    openSslLabel_->setObjectName("stlibeay");
    openSslLabel_->setAlignment(Qt::AlignCenter);
    dl->addWidget(tlsBackendLabel_);
    dl->addWidget(openSslLabel_);
    page->addWidget(dll);
    page->addStretch();
  }
  pages_->addTab(geminiPage_, "Gemini");

  okButton_ = new QPushButton("OK");
  okButton_->setObjectName("BitBtnOK");
  okButton_->setDefault(true);
  cancelButton_ = new QPushButton("Cancel");
  cancelButton_->setObjectName("BitBtn1");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);

  auto* top = new QVBoxLayout(this);
  top->addWidget(pages_);
  top->addLayout(buttons);
  top->setSizeConstraint(QLayout::SetFixedSize);  // single border: not resizable

  connect(fontSizeBox_, &QSpinBox::valueChanged, this, &PreferencesDialog::ShowExampleSize);
  connect(targetButtons_, &QButtonGroup::idClicked, this, &PreferencesDialog::TargetChosen);
  connect(patchButton_, &QPushButton::clicked, this, &PreferencesDialog::SendPatch);
  connect(okButton_, &QPushButton::clicked, this, &PreferencesDialog::accept);
  connect(cancelButton_, &QPushButton::clicked, this, &PreferencesDialog::reject);
  // The TLS query runs each time the AI tab is switched to, not at construction, so the labels
  // show the state at that moment.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int) {
    if (pages_->currentWidget() == geminiPage_) ShowTlsLibraries();
  });
  // These three fields are watched for FocusOut, which eventFilter turns into their checks.
  delayEdit_->installEventFilter(this);
  assemblerEdit_->installEventFilter(this);
  runtimeDirEdit_->installEventFilter(this);
  // Applies the spin box's starting value, which was set before the connection above existed.
  ShowExampleSize(fontSizeBox_->value());

  // The dialog's messages name files and folders: shown as file names.
  // An error or a warning shows with its own icon.
  ui_.message = [this](const std::string& text) {
    // rfind with position 0 is a starts-with test: a text such as kWarning1 + path + kWarning2
    // begins with "Warning" and gets the warning icon, one beginning with "Error" gets the
    // critical icon, and any other text gets the information icon.
    const QMessageBox::Icon icon = text.rfind("Error", 0) == 0     ? QMessageBox::Critical
                                   : text.rfind("Warning", 0) == 0 ? QMessageBox::Warning
                                                                   : QMessageBox::Information;
    QMessageBox(icon, "Quorvel", ShownName(text), QMessageBox::Ok, this).exec();
  };
  ui_.confirm = [this](const std::string& caption, const std::string& text) {
    return QMessageBox::question(this, ShownName(caption), ShownName(text), QMessageBox::Yes | QMessageBox::Cancel) ==
           QMessageBox::Yes;
  };
  // A local event loop keeps repainting and timers running while it waits; ExcludeUserInputEvents
  // holds clicks and keys back until the single-shot timer quits the loop.
  ui_.wait = [](int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  };
  // Until the first PrepareShowing replaces it, shown_ holds the construction defaults, so a
  // reject before any showing restores those.
  shown_ = Take();
}

QLineEdit* PreferencesDialog::BrowseEdit(QWidget* parent, const char* name, QWidget** row,
                                         std::function<void(QLineEdit*)> browse) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  *row = new QWidget(parent);
  auto* l = new QHBoxLayout(*row);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(edit);
  auto* button = new QToolButton(*row);
  button->setObjectName(QString::fromLatin1(name) + "Button");
  button->setText("...");
  button->setFocusPolicy(Qt::NoFocus);  // choosing is no leaving of the field
  l->addWidget(button);
  // The lambda captures edit and browse by value, so each "..." button keeps its own browser for
  // the dialog's lifetime.
  connect(button, &QToolButton::clicked, this, [edit, browse] { browse(edit); });
  return edit;
}

std::function<void(QLineEdit*)> PreferencesDialog::FolderBrowser(const QString& title) {
  // The folder chooser opens at the current text; cancelling returns an empty string and leaves
  // the field as it was.
  return [this, title](QLineEdit* edit) {
    QString d = QFileDialog::getExistingDirectory(this, title, edit->text());
    if (!d.isEmpty()) edit->setText(d);
  };
}

// Only non-empty hooks replace the defaults set in the constructor, so a test can replace, for
// example, just wait and keep the real message boxes.
void PreferencesDialog::SetUiHooks(UiHooks hooks) {
  if (hooks.message) ui_.message = std::move(hooks.message);
  if (hooks.confirm) ui_.confirm = std::move(hooks.confirm);
  if (hooks.wait) ui_.wait = std::move(hooks.wait);
}

void PreferencesDialog::Message(const std::string& text) { ui_.message(text); }

// ---- values ----

int PreferencesDialog::EditorFontSize() const { return fontSizeBox_->value(); }
void PreferencesDialog::SetEditorFontSize(int size) { fontSizeBox_->setValue(size); }
bool PreferencesDialog::Mem32k() const { return memory32kBox_->isChecked(); }
void PreferencesDialog::SetMem32k(bool on) { memory32kBox_->setChecked(on); }
// FileName and ShownName convert between the stored form and the shown form of path text; the path
// getters and setters use this pair, while the plain texts use S and Q.
std::string PreferencesDialog::FiadDir() const { return FileName(fiadDirEdit_->text()); }
void PreferencesDialog::SetFiadDir(const std::string& dir) { fiadDirEdit_->setText(ShownName(dir)); }
int PreferencesDialog::TargetKind() const { return targetButtons_->checkedId(); }
// A kind with no button unchecks every button: an exclusive group will not uncheck its checked
// button, so exclusivity is switched off for the moment. TargetChosen is called in both cases
// because setChecked from code does not emit idClicked.
void PreferencesDialog::SetTargetKind(int kind) {
  if (QAbstractButton* b = targetButtons_->button(kind)) {
    b->setChecked(true);
  } else {
    // An index outside the list shows no item.
    targetButtons_->setExclusive(false);
    if (QAbstractButton* c = targetButtons_->checkedButton()) c->setChecked(false);
    targetButtons_->setExclusive(true);
  }
  TargetChosen(kind);
}
std::string PreferencesDialog::TargetId() const { return S(targetIdEdit_->text()); }
void PreferencesDialog::SetTargetId(const std::string& id) { targetIdEdit_->setText(Q(id)); }
std::string PreferencesDialog::DelayText() const { return S(delayEdit_->text()); }
void PreferencesDialog::SetDelayText(const std::string& text) { delayEdit_->setText(Q(text)); }
// Looks the current text up exactly: typed text equal to an item gives that item's index, and any
// other text gives -1.
int PreferencesDialog::DeviceIndex() const { return deviceBox_->findText(deviceBox_->currentText(), Qt::MatchExactly); }
std::string PreferencesDialog::DeviceText() const { return S(deviceBox_->currentText()); }
// An index outside the list clears both the selection and the edit text.
void PreferencesDialog::SetDeviceIndex(int index) {
  if (index >= 0 && index < deviceBox_->count()) {
    deviceBox_->setCurrentIndex(index);
  } else {
    deviceBox_->setCurrentIndex(-1);
    deviceBox_->setEditText(QString());
  }
}
// Text equal to an item selects that item; any other text goes into the edit field without adding
// an item.
void PreferencesDialog::SetDeviceText(const std::string& text) {
  int i = deviceBox_->findText(Q(text), Qt::MatchExactly);
  if (i >= 0) deviceBox_->setCurrentIndex(i);
  else
    deviceBox_->setEditText(Q(text));
}
bool PreferencesDialog::XbToClipboard() const { return xbToClipboardBox_->isChecked(); }
void PreferencesDialog::SetXbToClipboard(bool on) { xbToClipboardBox_->setChecked(on); }
int PreferencesDialog::FileNameConvention() const { return fileNameConventionButtons_->checkedId(); }
// Uses the same brief switch-off of exclusivity as SetTargetKind, so an unknown item leaves no
// button checked.
void PreferencesDialog::SetFileNameConvention(int item) {
  if (QAbstractButton* b = fileNameConventionButtons_->button(item)) {
    b->setChecked(true);
  } else {
    fileNameConventionButtons_->setExclusive(false);
    if (QAbstractButton* c = fileNameConventionButtons_->checkedButton()) c->setChecked(false);
    fileNameConventionButtons_->setExclusive(true);
  }
}
std::string PreferencesDialog::AsmPath() const { return FileName(assemblerEdit_->text()); }
void PreferencesDialog::SetAsmPath(const std::string& path) { assemblerEdit_->setText(ShownName(path)); }
std::string PreferencesDialog::AsmIncludeDir() const { return FileName(runtimeDirEdit_->text()); }
void PreferencesDialog::SetAsmIncludeDir(const std::string& dir) { runtimeDirEdit_->setText(ShownName(dir)); }
bool PreferencesDialog::AsmListing() const { return listingBox_->isChecked(); }
void PreferencesDialog::SetAsmListing(bool on) { listingBox_->setChecked(on); }
int PreferencesDialog::AsmTimeout() const { return timeoutBox_->value(); }
void PreferencesDialog::SetAsmTimeout(int seconds) { timeoutBox_->setValue(seconds); }
std::string PreferencesDialog::GeminiUrl() const { return S(geminiUrlEdit_->text()); }
void PreferencesDialog::SetGeminiUrl(const std::string& url) { geminiUrlEdit_->setText(Q(url)); }
std::string PreferencesDialog::GeminiKey() const { return S(geminiKeyEdit_->text()); }
void PreferencesDialog::SetGeminiKey(const std::string& key) { geminiKeyEdit_->setText(Q(key)); }
// The device index is set first; the stored text is used only when the index did not select an
// item, e.g. an index of -1 together with a typed device text shows that text.
void PreferencesDialog::ShowSettings(const AppSettings& s) {
  SetEditorFontSize(s.fontSize);
  SetTargetKind(s.targetKind);
  SetTargetId(s.targetId);
  SetDelayText(s.delayText);
  SetDeviceIndex(s.deviceIndex);
  if (DeviceIndex() < 0) SetDeviceText(s.deviceText);
  SetXbToClipboard(s.xbToClipboard);
  SetFileNameConvention(s.fileNameConvention);
  SetMem32k(s.mem32k);
  SetFiadDir(s.fiadDir);
  SetAsmPath(s.asmPath);
  SetAsmIncludeDir(s.asmIncludeDir);
  SetAsmListing(s.asmListing);
  SetAsmTimeout(s.asmTimeout);
  SetGeminiUrl(s.geminiUrl);
  SetGeminiKey(s.geminiKey);
}

// Both the device index and the device text are stored, so a typed device is kept as its text with
// an index of -1.
void PreferencesDialog::StoreSettings(AppSettings& s) const {
  s.fontSize = EditorFontSize();
  s.targetKind = TargetKind();
  s.targetId = TargetId();
  s.delayText = DelayText();
  s.deviceIndex = DeviceIndex();
  s.deviceText = DeviceText();
  s.xbToClipboard = XbToClipboard();
  s.fileNameConvention = FileNameConvention();
  s.mem32k = Mem32k();
  s.fiadDir = FiadDir();
  s.asmPath = AsmPath();
  s.asmIncludeDir = AsmIncludeDir();
  s.asmListing = AsmListing();
  s.asmTimeout = AsmTimeout();
  s.geminiUrl = GeminiUrl();
  s.geminiKey = GeminiKey();
}

void PreferencesDialog::SetIntegrationEnabled(bool on) { integrationGroup_->setEnabled(on); }

// Records the raw control texts without path conversion, so Restore puts back exactly what was
// shown; for the device it records both the index and the text.
PreferencesDialog::Snapshot PreferencesDialog::Take() const {
  Snapshot s;
  s.font_size = fontSizeBox_->value();
  s.target = TargetKind();
  s.device_index = deviceBox_->currentIndex();
  s.file_conv = FileNameConvention();
  s.timeout = timeoutBox_->value();
  s.mem32k = memory32kBox_->isChecked();
  s.xb_copy = xbToClipboardBox_->isChecked();
  s.listing = listingBox_->isChecked();
  s.fiad = fiadDirEdit_->text();
  s.target_id = targetIdEdit_->text();
  s.delay = delayEdit_->text();
  s.device_text = deviceBox_->currentText();
  s.asm_path = assemblerEdit_->text();
  s.inc_dir = runtimeDirEdit_->text();
  s.url = geminiUrlEdit_->text();
  s.key = geminiKeyEdit_->text();
  return s;
}

// setEditText after setCurrentIndex lets a typed device text take the place of the item text;
// SetTargetKind also sets the Target-ID edit's enabled state again.
void PreferencesDialog::Restore(const Snapshot& s) {
  fontSizeBox_->setValue(s.font_size);
  SetTargetKind(s.target);
  deviceBox_->setCurrentIndex(s.device_index);
  deviceBox_->setEditText(s.device_text);
  SetFileNameConvention(s.file_conv);
  timeoutBox_->setValue(s.timeout);
  memory32kBox_->setChecked(s.mem32k);
  xbToClipboardBox_->setChecked(s.xb_copy);
  listingBox_->setChecked(s.listing);
  fiadDirEdit_->setText(s.fiad);
  targetIdEdit_->setText(s.target_id);
  delayEdit_->setText(s.delay);
  assemblerEdit_->setText(s.asm_path);
  runtimeDirEdit_->setText(s.inc_dir);
  geminiUrlEdit_->setText(s.url);
  geminiKeyEdit_->setText(s.key);
}

// ---- events ----

void PreferencesDialog::showEvent(QShowEvent* event) {
  // PrepareShowing runs before the base handler, so the controls and the snapshot are ready before
  // the window appears.
  PrepareShowing();
  QDialog::showEvent(event);
}

bool PreferencesDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Another window taking the keyboard (a message box) is no leaving.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible()) {
      if (watched == delayEdit_) {
        CheckDelay();
      } else if (watched == assemblerEdit_) {
        CheckAssemblerPath();
      } else if (watched == runtimeDirEdit_) {
        // OK and Cancel perform the update themselves.
        QWidget* next = QApplication::focusWidget();
        if (next != okButton_ && next != cancelButton_) UpdateRuntimeInclude();
      }
    }
  } else if (watched == keyPageLink_ && event->type() == QEvent::MouseButtonRelease) {
    OpenKeyPage();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void PreferencesDialog::PrepareShowing() {
  // The runtime folder at showing: accept compares the field against it, and UpdateRuntimeInclude
  // passes it as the old folder.
  prev_include_dir_ = FileName(runtimeDirEdit_->text());
  // A call to SetIntegrationEnabled(false) holds only until the next showing.
  integrationGroup_->setEnabled(true);
  // Only an empty field gets the default file under "asm"; the error_code overload makes a missing
  // folder count as not found instead of throwing.
  if (assemblerEdit_->text().isEmpty()) {
    const fs::path zelk = program_dir_ / "asm" / "zelk";
    std::error_code ec;
    if (fs::is_regular_file(zelk, ec)) assemblerEdit_->setText(ShownName(zelk.string()));
  }
  FillPatchList();
  // The snapshot is taken after the defaults are filled in, so Cancel keeps an auto-filled
  // assembler path.
  shown_ = Take();
}

void PreferencesDialog::FillPatchList() {
  patchList_->clear();
  std::vector<std::string> names;
  std::error_code ec;
  // When "lib" is missing or unreadable, ec is set, the loop never runs and the list stays empty.
  for (fs::directory_iterator it(program_dir_ / "lib", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The length test skips a file named only ".patch"; the suffix test ignores case.
    if (it->is_regular_file(ec) && name.size() > 6 && EndsWithNoCase(name, ".patch")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  // The sort is by bytes, so upper-case names come before lower-case ones; items carry "lib/" so
  // that SendPatch resolves them against program_dir_.
  for (const auto& n : names) patchList_->addItem(ShownName("lib/" + n));
}

void PreferencesDialog::ShowExampleSize(int value) {
  QFont f = exampleLabel_->font();
  f.setPointSize(value);
  exampleLabel_->setFont(f);
}

// Ids 2, 3 and 4 (class name, window title, named pipe) need the ID; ids 0 and 1 do not.
void PreferencesDialog::TargetChosen(int index) { targetIdEdit_->setEnabled(index > 1); }

void PreferencesDialog::CheckDelay() {
  // Text such as "2a", or an empty field, becomes the default "20".
  if (!IsDecimal(delayEdit_->text())) delayEdit_->setText(prefs_text::kDefaultDelay);
}

void PreferencesDialog::CheckAssemblerPath() {
  const std::string path = FileName(assemblerEdit_->text());
  std::error_code ec;
  // An empty path gives no warning; a path that is missing or names a folder gives "Warning:
  // <path> not found!".
  if (!path.empty() && !fs::is_regular_file(fs::path(path), ec))
    Message(prefs_text::kWarning1 + path + prefs_text::kWarning2);
}

void PreferencesDialog::UpdateRuntimeInclude() {
  // Message opens a modal box whose event loop could call back here through a focus or button
  // event; the flag, restored by the rollback on every return, stops that nesting.
  if (updating_include_) return;
  QScopedValueRollback<bool> busy(updating_include_, true);
  IncludeUpdateResult r;
  try {
    r = UpdateAssemblerInclude(FileName(assemblerEdit_->text()), FileName(runtimeDirEdit_->text()), prev_include_dir_);
  } catch (const std::exception& e) {
    Message(e.what());
    return;
  }
  // The list now holds the new folder: a further leaving of the field must
  // neither add it again nor look for the old one.
  if (r.kind == IncludeUpdateResult::kUpdated) prev_include_dir_ = TrimCtl(FileName(runtimeDirEdit_->text()));
  if (r.kind != IncludeUpdateResult::kNothing) Message(r.message);
}

void PreferencesDialog::SendPatch() {
  // An empty selection, such as an empty patch list, returns without any message.
  const std::string item = FileName(patchList_->currentText());
  if (item.empty()) return;
  std::string data;
  // List items are relative "lib/..." names resolved against program_dir_; an absolute path is
  // used as it is.
  const fs::path file = fs::path(item).is_absolute() ? fs::path(item) : program_dir_ / item;
  if (!ReadFileBytes(file, data)) {
    Message("Cannot read file " + file.string());
    return;
  }
  const std::vector<std::string> lines = SplitLines(data);
  // The file is read before the question is asked, so an unreadable script is reported without
  // asking first.
  if (!ui_.confirm(prefs_text::kPatchCaption, prefs_text::kPatchConfirm)) return;
  for (size_t i = 0; i < lines.size(); ++i) {
    // substr counts bytes, so a longer line is cut to its first 255 bytes.
    const std::string line = lines[i].substr(0, prefs_text::kPatchLineMax);
    if (!patch_sender_ || !patch_sender_(line)) {
      Message(prefs_text::kPatchStopped1 + std::to_string(i + 1) + prefs_text::kPatchStopped2 +
              std::to_string(lines.size()) + prefs_text::kPatchStopped3);
      return;
    }
    // The prefixes ignore case and need the trailing space. For ten lines with one OLD line, the
    // waits add up to 9 × 500 + 3000 = 7500 ms.
    const bool load = StartsWithNoCase(line, "OLD ") || StartsWithNoCase(line, "SAVE ");
    ui_.wait(load ? prefs_text::kPatchWaitLoad : prefs_text::kPatchWaitLine);
  }
  Message(prefs_text::kPatchCompleted);
}

void PreferencesDialog::ShowTlsLibraries() {
  // The TLS library the AI client really uses: Qt Network's backend and the
  // OpenSSL it loaded.
  const bool tls = QSslSocket::supportsSsl();
  // When supportsSsl is false, both labels show "not found" in red.
  ShowTls(tlsBackendLabel_, tls, "Qt Network TLS backend found: " + QSslSocket::activeBackend(),
          "Qt Network TLS backend not found");
  const QString version = QSslSocket::sslLibraryVersionString();
  // The OpenSSL label also needs a non-empty library version string.
  ShowTls(openSslLabel_, tls && !version.isEmpty(), "OpenSSL found: " + version, "OpenSSL not found");
}

void PreferencesDialog::OpenKeyPage() { QDesktopServices::openUrl(QUrl(prefs_text::kKeyPageUrl)); }

void PreferencesDialog::accept() {
  // The comparison trims control characters and ignores ASCII case, so a folder that differs from
  // the one at showing only in letter case does not start an update.
  if (UpperAscii(TrimCtl(FileName(runtimeDirEdit_->text()))) != UpperAscii(TrimCtl(prev_include_dir_)))
    UpdateRuntimeInclude();
  // Return in the delay field accepts through the default OK button without the field losing
  // focus, so the delay is checked here too.
  CheckDelay();
  QDialog::accept();
}

void PreferencesDialog::reject() {
  // The include update runs for the folder in the field, and Restore then puts every control back
  // to its value at showing; Escape also comes here.
  UpdateRuntimeInclude();
  Restore(shown_);
  QDialog::reject();
}

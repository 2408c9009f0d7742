/*
 * Builds the preferences dialog as four tabs of widgets and exposes each setting as a getter and
 * setter pair over its widget. A Snapshot of the values is taken at construction and again on each
 * show; Cancel restores it, while OK keeps what the widgets hold. Leaving the delay, assembler or
 * include-folder field runs that field's check through the focus-out filter, and accept and reject
 * run the include-folder update themselves. Messages, confirmations and the pacing wait of the
 * patch sender go through hooks that default to message boxes and a local event loop.
 */
#include "workbench/preferences/form_prefs.h"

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

namespace {

// fromStdString reads the bytes as UTF-8 and toStdString writes UTF-8, so texts round-trip through
// std::string as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The list position is the button id. RGIntTargetClick enables the Target-ID field only for ids
// above 1, which are the three "<ID>" entries.
const char* const kTargetItems[] = {"None", "Classic99", "Class Name <ID>", "Window Title <ID>",
                                    "Named Pipe <ID>"};
// The constructor selects index 4 by default. DeviceIndex finds the current text in this list.
const char* const kDeviceItems[] = {"DSK0", "DSK1", "DSK2", "DSK3", "DSK4", "DSK5", "DSK6", "DSK7",
                                    "DSK8", "DSK9", "TIPI", "SCS1", "SCS2", "SCS3", "WDS1", "WDS2",
                                    "WDS3", "HDX1", "HDX2", "HDX3", "IDE1", "IDE2", "IDE3"};
const char* const kFileConvItems[] = {"Use dots in filenames (old Classic99 behaviour)",
                                      "Toggle dots and slashes (TI-99/4a compatible)"};

// The group id equals the list position, so checkedId() returns that position. The object name
// carries it too, as in "RGIntTarget_3".
QRadioButton* Radio(QButtonGroup* group, QVBoxLayout* layout, const char* name, const char* text, int id) {
  auto* b = new QRadioButton(QString::fromLatin1(text));
  b->setObjectName(QString::fromLatin1(name) + "_" + QString::number(id));
  group->addButton(b, id);
  layout->addWidget(b);
  return b;
}

// Turns the label green when found is true and red otherwise.
void ShowTls(QLabel* label, bool found, const QString& found_text, const QString& missing_text) {
  label->setText(found ? found_text : missing_text);
  label->setStyleSheet(found ? "color: green;" : "color: red;");
}

// Accepts only a non-empty run of ASCII digits. "0250" passes, while "", "12a" and "-5" fail.
bool IsDecimal(const QString& text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

}  // namespace

TFormPrefs::TFormPrefs(QWidget* parent) : QDialog(parent), program_dir_(ProgramDir()) {
  setObjectName("FormPrefs");
  setWindowTitle(prefs_text::kCaption);
  // The dialog stays above other windows, and a fixed-size border is requested on Windows.
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl");

  // General: appearance and build environment.
  tsGeneral = new QWidget;
  tsGeneral->setObjectName("tsGeneral");
  {
    auto* page = new QVBoxLayout(tsGeneral);
    auto* appearance = new QGroupBox("Appearance ");
    auto* al = new QFormLayout(appearance);
    SpinEditFontSize = new QSpinBox;
    SpinEditFontSize->setObjectName("SpinEditFontSize");
    // QSpinBox clamps setValue into this range, so SetEditorFontSize(30) shows 24.
    SpinEditFontSize->setRange(6, 24);
    SpinEditFontSize->setValue(14);
    LabelExample = new QLabel("Example Text");
    LabelExample->setObjectName("LabelExample");
    al->addRow("Edit Font Size", SpinEditFontSize);
    al->addRow(LabelExample);
    page->addWidget(appearance);

    auto* env = new QGroupBox("Environment ");
    auto* el = new QFormLayout(env);
    CbMemoryExp = new QCheckBox("32k Memory");
    CbMemoryExp->setObjectName("CbMemoryExp");
    CbMemoryExp->setToolTip("Base for calculating the free memory");
    CbMemoryExp->setChecked(true);
    el->addRow(CbMemoryExp);
    QWidget* fiad_row = nullptr;
    // BrowseEdit returns the line edit and hands back the row holding it and its "..." button
    // through fiad_row; the row is what goes into the form.
    DirEditFIAD = BrowseEdit(env, "DirEditFIAD", &fiad_row, FolderBrowser("Default FIAD"));
    DirEditFIAD->setToolTip("Default directory for tokenized files, empty for same as SXB file.");
    DirEditFIAD->setPlaceholderText("FIAD in Classic99");
    el->addRow("Default FIAD", fiad_row);
    page->addWidget(env);
    page->addStretch();
  }
  pages_->addTab(tsGeneral, "General  ");

  // Integration: the emulator target and the file-name convention.
  tsIntegration = new QWidget;
  tsIntegration->setObjectName("tsIntegration");
  {
    auto* page = new QVBoxLayout(tsIntegration);
    GroupIntegration = new QGroupBox("Integration ");
    GroupIntegration->setObjectName("GroupIntegration");
    auto* il = new QVBoxLayout(GroupIntegration);
    RGIntTarget = new QGroupBox("Target ");
    RGIntTarget->setObjectName("RGIntTarget");
    RGIntTarget->setToolTip("Select Target-Window for Keyboard Emulation");
    auto* tl = new QVBoxLayout(RGIntTarget);
    target_buttons_ = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) Radio(target_buttons_, tl, "RGIntTarget", kTargetItems[i], i);
    // "None" is the starting choice, which is why EdIntStr starts disabled below.
    target_buttons_->button(0)->setChecked(true);
    il->addWidget(RGIntTarget);

    auto* fl = new QFormLayout;
    EdIntStr = new QLineEdit(prefs_text::kDefaultTargetId);
    EdIntStr->setObjectName("EdIntStr");
    EdIntStr->setEnabled(false);
    fl->addRow("Target-ID", EdIntStr);
    EdIntDel = new QLineEdit(prefs_text::kDefaultDelay);
    EdIntDel->setObjectName("EdIntDel");
    // Four characters allow a delay of at most 9999 ms once EdIntDelExit has forced digits only.
    EdIntDel->setMaxLength(4);
    EdIntDel->setToolTip("Milliseconds to wait between each keystroke to be send.");
    fl->addRow("Delay (ms)", EdIntDel);
    CbDevice = new QComboBox;
    CbDevice->setObjectName("CbDevice");
    CbDevice->setEditable(true);
    // Typed device names stay only as edit text and are never added as items. DeviceIndex then
    // returns -1 for them, while DeviceText returns the typed name.
    CbDevice->setInsertPolicy(QComboBox::NoInsert);
    CbDevice->setToolTip("Default Device for Integration (load, run, compile)");
    for (const char* d : kDeviceItems) CbDevice->addItem(d);
    CbDevice->setCurrentIndex(4);  // "DSK4"
    fl->addRow("Device", CbDevice);
    il->addLayout(fl);
    cbXBtoClipboard = new QCheckBox("XB to Clipboard");
    cbXBtoClipboard->setObjectName("cbXBtoClipboard");
    cbXBtoClipboard->setToolTip("Copy XB Source to Clipboard on successful build,");
    il->addWidget(cbXBtoClipboard);
    page->addWidget(GroupIntegration);

    rgWinFile = new QGroupBox("Filename Convention");
    rgWinFile->setObjectName("rgWinFile");
    auto* wl = new QVBoxLayout(rgWinFile);
    file_conv_buttons_ = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) Radio(file_conv_buttons_, wl, "rgWinFile", kFileConvItems[i], i);
    file_conv_buttons_->button(1)->setChecked(true);
    page->addWidget(rgWinFile);
    page->addStretch();
  }
  pages_->addTab(tsIntegration, "Integration  ");

  // Compiler and assembler.
  tsCompiler = new QWidget;
  tsCompiler->setObjectName("tsCompiler");
  {
    auto* page = new QVBoxLayout(tsCompiler);
    auto* group = new QGroupBox("Compiler && Assembler ");
    auto* cl = new QFormLayout(group);
    QWidget* asm_row = nullptr;
    // The "..." button takes no focus, so choosing a file fires no focus-out on the field. The
    // chosen path is therefore checked here directly.
    EdAssembler = BrowseEdit(group, "EdAssembler", &asm_row, [this](QLineEdit* edit) {
      QString f = QFileDialog::getOpenFileName(this, QString(), edit->text());
      if (!f.isEmpty()) {
        edit->setText(f);
        EdAssemblerExit();
      }
    });
    EdAssembler->setToolTip("Path to Zelk,exe or xas99,py assembler");
    EdAssembler->setPlaceholderText("Path to Zelk,exe or xas99,py assembler");
    cl->addRow(asm_row);
    QWidget* inc_row = nullptr;
    DirEditInc = BrowseEdit(group, "DirEditInc", &inc_row, FolderBrowser("Select BASIC Compiler Directory "));
    DirEditInc->setToolTip("Path to BASIC Compiler Runtime Files");
    DirEditInc->setPlaceholderText("Path to BASIC Compiler Runtime Files");
    cl->addRow(inc_row);
    cbAsmList = new QCheckBox("Generate ASM Listing");
    cbAsmList->setObjectName("cbAsmList");
    cbAsmList->setToolTip("Monitors File-Size of Assembler-Source. May fail in some environments.");
    cl->addRow(cbAsmList);
    SpinEditTimeout = new QSpinBox;
    SpinEditTimeout->setObjectName("SpinEditTimeout");
    SpinEditTimeout->setRange(15, 240);
    SpinEditTimeout->setValue(30);
    cl->addRow("Timeout in seconds", SpinEditTimeout);
    cbPatch = new QComboBox;
    cbPatch->setObjectName("cbPatch");
    BnPatch = new QPushButton("Patch");
    BnPatch->setObjectName("BnPatch");
    // Without auto-default, Enter reaches OK, the default button, and never starts a patch run.
    BnPatch->setAutoDefault(false);
    auto* patch_row = new QWidget;
    auto* prl = new QHBoxLayout(patch_row);
    prl->setContentsMargins(0, 0, 0, 0);
    prl->addWidget(cbPatch, 1);
    prl->addWidget(BnPatch);
    cl->addRow("Patch BASIC Program", patch_row);
    page->addWidget(group);
    page->addStretch();
  }
  pages_->addTab(tsCompiler, "Compiler  ");

  // The AI service.
  tsGemini = new QWidget;
  tsGemini->setObjectName("tsGemini");
  {
    auto* page = new QVBoxLayout(tsGemini);
    auto* api = new QGroupBox("API");
    auto* gl = new QFormLayout(api);
    edGeminiURL = new QLineEdit;
    edGeminiURL->setObjectName("edGeminiURL");
    gl->addRow("Gemini URL", edGeminiURL);
    edGeminiAPI = new QLineEdit;
    edGeminiAPI->setObjectName("edGeminiAPI");
    edGeminiAPI->setEchoMode(QLineEdit::Password);
    gl->addRow("Gemini API Key", edGeminiAPI);
    StaticText4 = new QLabel(QString("Get your free Google Gemini API key at ") + prefs_text::kKeyPageUrl);
    StaticText4->setObjectName("StaticText4");
    StaticText4->setStyleSheet("color: blue;");
    StaticText4->setCursor(Qt::PointingHandCursor);
    // Makes the label act as a link: eventFilter turns its mouse release into StaticText4Click.
    StaticText4->installEventFilter(this);
    gl->addRow(StaticText4);
    page->addWidget(api);
    auto* dll = new QGroupBox("Required DLL");
    auto* dl = new QVBoxLayout(dll);
    stssleay = new QLabel;
    stssleay->setObjectName("stssleay");
    stssleay->setAlignment(Qt::AlignCenter);
    stlibeay = new QLabel;
    stlibeay->setObjectName("stlibeay");
    stlibeay->setAlignment(Qt::AlignCenter);
    dl->addWidget(stssleay);
    dl->addWidget(stlibeay);
    page->addWidget(dll);
    page->addStretch();
  }
  pages_->addTab(tsGemini, "Gemini");

  BitBtnOK = new QPushButton("OK");
  BitBtnOK->setObjectName("BitBtnOK");
  BitBtnOK->setDefault(true);
  BitBtn1 = new QPushButton("Cancel");
  BitBtn1->setObjectName("BitBtn1");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtnOK);
  buttons->addWidget(BitBtn1);

  auto* top = new QVBoxLayout(this);
  top->addWidget(pages_);
  top->addLayout(buttons);
  // SetFixedSize pins the dialog to its layout's size hint.
  top->setSizeConstraint(QLayout::SetFixedSize);  // single border: not resizable

  connect(SpinEditFontSize, &QSpinBox::valueChanged, this, &TFormPrefs::SpinEditFontSizeChange);
  connect(target_buttons_, &QButtonGroup::idClicked, this, &TFormPrefs::RGIntTargetClick);
  connect(BnPatch, &QPushButton::clicked, this, &TFormPrefs::BnPatchClick);
  connect(BitBtnOK, &QPushButton::clicked, this, &TFormPrefs::BitBtnOKClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TFormPrefs::BitBtn1Click);
  // The TLS labels stay empty until the Gemini tab becomes current, and they are refreshed on each
  // visit.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int) {
    if (pages_->currentWidget() == tsGemini) tsGeminiShow();
  });
  // Each of these fields gets its check on focus-out through eventFilter.
  EdIntDel->installEventFilter(this);
  EdAssembler->installEventFilter(this);
  DirEditInc->installEventFilter(this);
  // setValue(14) ran before the signal was connected, so the example label is sized here once by
  // hand.
  SpinEditFontSizeChange(SpinEditFontSize->value());

  ui_.message = [this](const std::string& text) { QMessageBox::information(this, "Quorvel", Q(text)); };
  ui_.confirm = [this](const std::string& caption, const std::string& text) {
    return QMessageBox::question(this, Q(caption), Q(text), QMessageBox::Yes | QMessageBox::Cancel) ==
           QMessageBox::Yes;
  };
  // The local loop keeps painting and timers running for ms milliseconds. It processes no keyboard
  // or mouse input, so nothing can be clicked while patch lines are paced.
  ui_.wait = [](int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  };
  // Taken once the widgets hold their defaults. FormShow takes it again on each show, so Cancel
  // returns to the values of the latest opening.
  shown_ = Take();
}

QLineEdit* TFormPrefs::BrowseEdit(QWidget* parent, const char* name, QWidget** row,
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
  // The lambda holds edit and browse by value, so the browse function outlives this call.
  connect(button, &QToolButton::clicked, this, [edit, browse] { browse(edit); });
  return edit;
}

// A cancelled folder dialog returns an empty string, which leaves the field's text as it was.
std::function<void(QLineEdit*)> TFormPrefs::FolderBrowser(const QString& title) {
  return [this, title](QLineEdit* edit) {
    QString d = QFileDialog::getExistingDirectory(this, title, edit->text());
    if (!d.isEmpty()) edit->setText(d);
  };
}

// Only non-empty functions replace a default. A UiHooks with just wait set keeps the message-box
// message and confirm.
void TFormPrefs::SetUiHooks(UiHooks hooks) {
  if (hooks.message) ui_.message = std::move(hooks.message);
  if (hooks.confirm) ui_.confirm = std::move(hooks.confirm);
  if (hooks.wait) ui_.wait = std::move(hooks.wait);
}

void TFormPrefs::Message(const std::string& text) { ui_.message(text); }

// ---- values ----

int TFormPrefs::EditorFontSize() const { return SpinEditFontSize->value(); }
void TFormPrefs::SetEditorFontSize(int size) { SpinEditFontSize->setValue(size); }
bool TFormPrefs::Mem32k() const { return CbMemoryExp->isChecked(); }
void TFormPrefs::SetMem32k(bool on) { CbMemoryExp->setChecked(on); }
std::string TFormPrefs::FiadDir() const { return S(DirEditFIAD->text()); }
void TFormPrefs::SetFiadDir(const std::string& dir) { DirEditFIAD->setText(Q(dir)); }
// Returns -1 when no button is checked, as after SetTargetKind with an index outside 0..4.
int TFormPrefs::TargetKind() const { return target_buttons_->checkedId(); }
// An exclusive group refuses to uncheck its checked button, so exclusivity is lifted briefly to
// clear it. RGIntTargetClick is called by hand because programmatic checking does not emit
// idClicked. For example, SetTargetKind(7) checks nothing and enables Target-ID, since 7 > 1.
void TFormPrefs::SetTargetKind(int kind) {
  if (QAbstractButton* b = target_buttons_->button(kind)) {
    b->setChecked(true);
  } else {
    // An index outside the list shows no item.
    target_buttons_->setExclusive(false);
    if (QAbstractButton* c = target_buttons_->checkedButton()) c->setChecked(false);
    target_buttons_->setExclusive(true);
  }
  RGIntTargetClick(kind);
}
std::string TFormPrefs::TargetId() const { return S(EdIntStr->text()); }
void TFormPrefs::SetTargetId(const std::string& id) { EdIntStr->setText(Q(id)); }
std::string TFormPrefs::DelayText() const { return S(EdIntDel->text()); }
void TFormPrefs::SetDelayText(const std::string& text) { EdIntDel->setText(Q(text)); }
// Looks up the current text rather than currentIndex, so a typed "DSK2" gives 2 and a typed name
// not in the list gives -1.
int TFormPrefs::DeviceIndex() const { return CbDevice->findText(CbDevice->currentText(), Qt::MatchExactly); }
std::string TFormPrefs::DeviceText() const { return S(CbDevice->currentText()); }
// An out-of-range index leaves no item selected and an empty edit text.
void TFormPrefs::SetDeviceIndex(int index) {
  if (index >= 0 && index < CbDevice->count()) {
    CbDevice->setCurrentIndex(index);
  } else {
    CbDevice->setCurrentIndex(-1);
    CbDevice->setEditText(QString());
  }
}
// Text that matches an item selects it; any other text is shown as typed, with no item added.
void TFormPrefs::SetDeviceText(const std::string& text) {
  int i = CbDevice->findText(Q(text), Qt::MatchExactly);
  if (i >= 0) CbDevice->setCurrentIndex(i);
  else CbDevice->setEditText(Q(text));
}
bool TFormPrefs::XbToClipboard() const { return cbXBtoClipboard->isChecked(); }
void TFormPrefs::SetXbToClipboard(bool on) { cbXBtoClipboard->setChecked(on); }
int TFormPrefs::FileNameConvention() const { return file_conv_buttons_->checkedId(); }
// Uses the same unchecking trick as SetTargetKind. No other widget depends on this choice.
void TFormPrefs::SetFileNameConvention(int item) {
  if (QAbstractButton* b = file_conv_buttons_->button(item)) {
    b->setChecked(true);
  } else {
    file_conv_buttons_->setExclusive(false);
    if (QAbstractButton* c = file_conv_buttons_->checkedButton()) c->setChecked(false);
    file_conv_buttons_->setExclusive(true);
  }
}
std::string TFormPrefs::AsmPath() const { return S(EdAssembler->text()); }
void TFormPrefs::SetAsmPath(const std::string& path) { EdAssembler->setText(Q(path)); }
std::string TFormPrefs::AsmIncludeDir() const { return S(DirEditInc->text()); }
void TFormPrefs::SetAsmIncludeDir(const std::string& dir) { DirEditInc->setText(Q(dir)); }
bool TFormPrefs::AsmListing() const { return cbAsmList->isChecked(); }
void TFormPrefs::SetAsmListing(bool on) { cbAsmList->setChecked(on); }
int TFormPrefs::AsmTimeout() const { return SpinEditTimeout->value(); }
void TFormPrefs::SetAsmTimeout(int seconds) { SpinEditTimeout->setValue(seconds); }
std::string TFormPrefs::GeminiUrl() const { return S(edGeminiURL->text()); }
void TFormPrefs::SetGeminiUrl(const std::string& url) { edGeminiURL->setText(Q(url)); }
std::string TFormPrefs::GeminiKey() const { return S(edGeminiAPI->text()); }
void TFormPrefs::SetGeminiKey(const std::string& key) { edGeminiAPI->setText(Q(key)); }
void TFormPrefs::SetIntegrationEnabled(bool on) { GroupIntegration->setEnabled(on); }

// Both the device index and the text are kept, because a typed device name has no index of its
// own.
TFormPrefs::Snapshot TFormPrefs::Take() const {
  Snapshot s;
  s.font_size = SpinEditFontSize->value();
  s.target = TargetKind();
  s.device_index = CbDevice->currentIndex();
  s.file_conv = FileNameConvention();
  s.timeout = SpinEditTimeout->value();
  s.mem32k = CbMemoryExp->isChecked();
  s.xb_copy = cbXBtoClipboard->isChecked();
  s.listing = cbAsmList->isChecked();
  s.fiad = DirEditFIAD->text();
  s.target_id = EdIntStr->text();
  s.delay = EdIntDel->text();
  s.device_text = CbDevice->currentText();
  s.asm_path = EdAssembler->text();
  s.inc_dir = DirEditInc->text();
  s.url = edGeminiURL->text();
  s.key = edGeminiAPI->text();
  return s;
}

// The index is set before the text, so a typed name overwrites the item's text. SpinEditFontSize's
// setValue emits valueChanged, which keeps the example label in step.
void TFormPrefs::Restore(const Snapshot& s) {
  SpinEditFontSize->setValue(s.font_size);
  SetTargetKind(s.target);
  CbDevice->setCurrentIndex(s.device_index);
  CbDevice->setEditText(s.device_text);
  SetFileNameConvention(s.file_conv);
  SpinEditTimeout->setValue(s.timeout);
  CbMemoryExp->setChecked(s.mem32k);
  cbXBtoClipboard->setChecked(s.xb_copy);
  cbAsmList->setChecked(s.listing);
  DirEditFIAD->setText(s.fiad);
  EdIntStr->setText(s.target_id);
  EdIntDel->setText(s.delay);
  EdAssembler->setText(s.asm_path);
  DirEditInc->setText(s.inc_dir);
  edGeminiURL->setText(s.url);
  edGeminiAPI->setText(s.key);
}

// ---- events ----

void TFormPrefs::showEvent(QShowEvent* event) {
  // The values are prepared and the snapshot is taken before the dialog is actually shown.
  FormShow();
  QDialog::showEvent(event);
}

bool TFormPrefs::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Another window taking the keyboard (a message box) is no leaving.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible()) {
      if (watched == EdIntDel) {
        EdIntDelExit();
      } else if (watched == EdAssembler) {
        EdAssemblerExit();
      } else if (watched == DirEditInc) {
        // OK and Cancel perform the update themselves.
        QWidget* next = QApplication::focusWidget();
        if (next != BitBtnOK && next != BitBtn1) DirEditIncExit();
      }
    }
  } else if (watched == StaticText4 && event->type() == QEvent::MouseButtonRelease) {
    StaticText4Click();
    // Returning true consumes the release, so the label does nothing further with it.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFormPrefs::FormShow() {
  // This is the folder UpdateAssemblerInclude compares the new one against. A change is only seen
  // relative to the folder shown on opening.
  prev_include_dir_ = S(DirEditInc->text());
  GroupIntegration->setEnabled(true);
  // An empty assembler path is filled only when program_dir_/asm/zelk exists as a regular file.
  // The error_code overload keeps a missing folder from throwing.
  if (EdAssembler->text().isEmpty()) {
    const fs::path zelk = program_dir_ / "asm" / "zelk";
    std::error_code ec;
    if (fs::is_regular_file(zelk, ec)) EdAssembler->setText(Q(zelk.string()));
  }
  FillPatchList();
  // Taken after the auto-fill, so Cancel keeps an auto-filled assembler path.
  shown_ = Take();
}

void TFormPrefs::FillPatchList() {
  cbPatch->clear();
  std::vector<std::string> names;
  std::error_code ec;
  // Any directory error stops the listing quietly through the !ec condition, leaving whatever
  // names were gathered.
  for (fs::directory_iterator it(program_dir_ / "lib", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The size check needs at least one character before the suffix, which is matched without
    // regard to case. "a.PATCH" (7 characters) is listed, while ".patch" (6) is not.
    if (it->is_regular_file(ec) && name.size() > 6 && EndsWithNoCase(name, ".patch")) names.push_back(name);
  }
  // This is a plain byte-order sort, so "B.patch" comes before "a.patch".
  std::sort(names.begin(), names.end());
  // Items are stored relative to program_dir_, and BnPatchClick joins them back onto it.
  for (const auto& n : names) cbPatch->addItem(Q("lib/" + n));
}

void TFormPrefs::SpinEditFontSizeChange(int value) {
  QFont f = LabelExample->font();
  f.setPointSize(value);
  LabelExample->setFont(f);
}

// Ids 0 and 1, and -1 when nothing is checked, disable Target-ID; ids 2, 3 and 4 enable it.
void TFormPrefs::RGIntTargetClick(int index) { EdIntStr->setEnabled(index > 1); }

void TFormPrefs::EdIntDelExit() {
  // Empty or non-digit text falls back to the default delay rather than being refused.
  if (!IsDecimal(EdIntDel->text())) EdIntDel->setText(prefs_text::kDefaultDelay);
}

void TFormPrefs::EdAssemblerExit() {
  const std::string path = S(EdAssembler->text());
  std::error_code ec;
  // Only a non-empty path that is not a regular file draws the warning. The path is kept either
  // way.
  if (!path.empty() && !fs::is_regular_file(fs::path(path), ec))
    Message(prefs_text::kWarning1 + path + prefs_text::kWarning2);
}

void TFormPrefs::DirEditIncExit() {
  IncludeUpdateResult r;
  try {
    // When this throws, the message shows the error and prev_include_dir_ stays as it was, so the
    // next leaving of the field tries again.
    r = UpdateAssemblerInclude(S(EdAssembler->text()), S(DirEditInc->text()), prev_include_dir_);
  } catch (const std::exception& e) {
    Message(e.what());
    return;
  }
  // The list now holds the new folder: a further leaving of the field must
  // neither add it again nor look for the old one.
  if (r.kind == IncludeUpdateResult::kUpdated) prev_include_dir_ = TrimCtl(S(DirEditInc->text()));
  // A kNothing result stays silent; every other result shows its message.
  if (r.kind != IncludeUpdateResult::kNothing) Message(r.message);
}

void TFormPrefs::BnPatchClick() {
  const std::string item = S(cbPatch->currentText());
  if (item.empty()) return;
  std::string data;
  // Absolute items are used as they are; the "lib/..." items from FillPatchList resolve against
  // program_dir_.
  const fs::path file = fs::path(item).is_absolute() ? fs::path(item) : program_dir_ / item;
  // The file is read before the confirmation, so an unreadable file is reported without asking.
  if (!ReadFileBytes(file, data)) {
    Message("Cannot read file " + file.string());
    return;
  }
  const std::vector<std::string> lines = SplitLines(data);
  if (!ui_.confirm(prefs_text::kPatchCaption, prefs_text::kPatchConfirm)) return;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Each line is cut to kPatchLineMax characters before it is sent.
    const std::string line = lines[i].substr(0, prefs_text::kPatchLineMax);
    // A missing sender stops at once. A failure on the 3rd of 10 lines reports 3 (counted from 1)
    // and 10, and the remaining lines are not sent.
    if (!patch_sender_ || !patch_sender_(line)) {
      Message(prefs_text::kPatchStopped1 + std::to_string(i + 1) + prefs_text::kPatchStopped2 +
              std::to_string(lines.size()) + prefs_text::kPatchStopped3);
      return;
    }
    // Lines starting with "OLD " or "SAVE ", in any case, get the longer load wait before the next
    // line goes out.
    const bool load = StartsWithNoCase(line, "OLD ") || StartsWithNoCase(line, "SAVE ");
    ui_.wait(load ? prefs_text::kPatchWaitLoad : prefs_text::kPatchWaitLine);
  }
  Message(prefs_text::kPatchCompleted);
}

void TFormPrefs::tsGeminiShow() {
  // The TLS library the AI client really uses: Qt Network's backend and the
  // OpenSSL it loaded.
  const bool tls = QSslSocket::supportsSsl();
  ShowTls(stssleay, tls, "Qt Network TLS backend found: " + QSslSocket::activeBackend(),
          "Qt Network TLS backend not found");
  const QString version = QSslSocket::sslLibraryVersionString();
  // The second label turns green only when TLS is supported and a library version string is
  // reported.
  ShowTls(stlibeay, tls && !version.isEmpty(), "OpenSSL found: " + version, "OpenSSL not found");
}

void TFormPrefs::StaticText4Click() { QDesktopServices::openUrl(QUrl(prefs_text::kKeyPageUrl)); }

void TFormPrefs::BitBtnOKClick() { accept(); }
void TFormPrefs::BitBtn1Click() { reject(); }

void TFormPrefs::accept() {
  // The update runs only when the folder really changed. Surrounding control characters and ASCII
  // letter case are ignored, so "c:\lib" against "C:\LIB" counts as unchanged. The delay is then
  // checked, and the assembler path is not checked again here.
  if (UpperAscii(TrimCtl(S(DirEditInc->text()))) != UpperAscii(TrimCtl(prev_include_dir_))) DirEditIncExit();
  EdIntDelExit();
  QDialog::accept();
}

void TFormPrefs::reject() {
  // The include update runs for the field's current text before the widgets return to the snapshot
  // values.
  DirEditIncExit();
  Restore(shown_);
  QDialog::reject();
}

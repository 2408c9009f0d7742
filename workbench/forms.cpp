#include "workbench/forms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "workbench/texts.h"

int EditorFontSize = kDefaultFontSize;

TFormAbout* FormAbout = nullptr;
TFormPrefs* FormPrefs = nullptr;
TFormImport* FormImport = nullptr;
TFormHighlight* FormHighlight = nullptr;
TFormHex2Bin* FormHex2Bin = nullptr;
TFormRepIdent* FormRepIdent = nullptr;
TFormTiFiles* FormTiFiles = nullptr;
TFormDSKx* FormDSKx = nullptr;
TFormCartPatch* FormCartPatch = nullptr;
TFormGemini* FormGemini = nullptr;

namespace {
QPixmap AboutPicture() {
  // A TI-style badge drawn in code: a blue square with the letter Q.
  QPixmap pm(128, 128);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0, 64, 160));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(4, 4, 120, 120, 16, 16);
  p.setPen(Qt::white);
  QFont f("Monospace", 64, QFont::Bold);
  f.setStyleHint(QFont::TypeWriter);
  p.setFont(f);
  p.drawText(QRect(0, 0, 128, 128), Qt::AlignCenter, "Q");
  return pm;
}
}  // namespace

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent) {
  setWindowTitle("About");
  auto* lay = new QVBoxLayout(this);
  auto* pic = new QLabel;
  pic->setPixmap(AboutPicture());
  pic->setAlignment(Qt::AlignCenter);
  lay->addWidget(pic);
  auto* name = new QLabel(texts::kCaption);
  QFont bf = name->font();
  bf.setBold(true);
  bf.setPointSize(bf.pointSize() + 4);
  name->setFont(bf);
  name->setAlignment(Qt::AlignCenter);
  lay->addWidget(name);
  auto* notice = new QLabel("A workbench for Structured Extended BASIC on the TI-99/4A.\nFree software by the Quorvel developers.");
  notice->setAlignment(Qt::AlignCenter);
  lay->addWidget(notice);
  auto* contact = new QLineEdit("quorvel.org");
  contact->setReadOnly(true);
  contact->setAlignment(Qt::AlignCenter);
  lay->addWidget(contact);
  // FormCreate: the version label.
  LVersion = new QLabel(texts::kVersion);
  LVersion->setAlignment(Qt::AlignCenter);
  lay->addWidget(LVersion);
  auto* ok = new QPushButton("OK");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TFormAbout::ButtonOKClick);
  lay->addWidget(ok, 0, Qt::AlignCenter);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormAbout::ButtonOKClick() { accept(); }

TFormPrefs::TFormPrefs(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Preferences");
  auto* lay = new QVBoxLayout(this);
  pages = new QTabWidget;
  lay->addWidget(pages);

  // General: appearance and environment.
  auto* general = new QWidget;
  auto* gl = new QVBoxLayout(general);
  auto* appearance = new QGroupBox("Appearance ");
  auto* al = new QFormLayout(appearance);
  SpinEditFontSize = new QSpinBox;
  SpinEditFontSize->setRange(6, 24);
  SpinEditFontSize->setValue(kDefaultFontSize);
  al->addRow("Edit Font Size", SpinEditFontSize);
  LabelExample = new QLabel("Example Text");
  al->addRow(LabelExample);
  connect(SpinEditFontSize, &QSpinBox::valueChanged, this, [this](int v) {
    QFont f = LabelExample->font();
    f.setPointSize(v);
    LabelExample->setFont(f);
  });
  gl->addWidget(appearance);
  auto* env = new QGroupBox("Environment ");
  auto* el = new QFormLayout(env);
  CbMemoryExp = new QCheckBox("32k Memory");
  CbMemoryExp->setToolTip("Base for calculating the free memory");
  CbMemoryExp->setChecked(true);
  el->addRow(CbMemoryExp);
  DirEditFIAD = new QLineEdit;
  DirEditFIAD->setToolTip("Default directory for tokenized files, empty for same as SXB file.");
  DirEditFIAD->setPlaceholderText("FIAD in Classic99");
  el->addRow("Default FIAD", DirEditFIAD);
  gl->addWidget(env);
  gl->addStretch();
  pages->addTab(general, "General  ");

  // Integration.
  auto* integ = new QWidget;
  auto* il = new QVBoxLayout(integ);
  auto* target = new QGroupBox("Target ");
  target->setToolTip("Select Target-Window for Keyboard Emulation");
  auto* tl = new QVBoxLayout(target);
  RGIntTarget = new QButtonGroup(this);
  const char* targets[] = {"None", "Classic99", "Class Name <ID>", "Window Title <ID>", "Named Pipe <ID>"};
  for (int i = 0; i < 5; ++i) {
    auto* rb = new QRadioButton(targets[i]);
    RGIntTarget->addButton(rb, i);
    tl->addWidget(rb);
  }
  il->addWidget(target);
  auto* fl = new QFormLayout;
  EdIntStr = new QLineEdit("TIWndClass");
  fl->addRow("Target-ID", EdIntStr);
  EdIntDel = new QLineEdit("20");
  EdIntDel->setMaxLength(4);
  EdIntDel->setToolTip("Milliseconds to wait between each keystroke to be send.");
  fl->addRow("Delay (ms)", EdIntDel);
  CbDevice = new QComboBox;
  CbDevice->setEditable(true);
  CbDevice->setToolTip("Default Device for Integration (load, run, compile)");
  QStringList devices;
  for (int i = 0; i <= 9; ++i) devices << QString("DSK%1").arg(i);
  devices << "TIPI";
  for (const char* p : {"SCS", "WDS", "HDX", "IDE"})
    for (int i = 1; i <= 3; ++i) devices << QString("%1%2").arg(p).arg(i);
  CbDevice->addItems(devices);
  CbDevice->setCurrentText("DSK4");
  fl->addRow("Device", CbDevice);
  cbXBtoClipboard = new QCheckBox("XB to Clipboard");
  cbXBtoClipboard->setToolTip("Copy XB Source to Clipboard on successful build,");
  fl->addRow(cbXBtoClipboard);
  il->addLayout(fl);
  auto* conv = new QGroupBox("Filename Convention");
  auto* cl = new QVBoxLayout(conv);
  rgWinFile = new QButtonGroup(this);
  const char* convs[] = {"Use dots in filenames (old Classic99 behaviour)",
                         "Toggle dots and slashes (TI-99/4a compatible)"};
  for (int i = 0; i < 2; ++i) {
    auto* rb = new QRadioButton(convs[i]);
    rgWinFile->addButton(rb, i);
    cl->addWidget(rb);
  }
  rgWinFile->button(1)->setChecked(true);
  il->addWidget(conv);
  il->addStretch();
  pages->addTab(integ, "Integration  ");

  // Compiler and assembler.
  auto* comp = new QWidget;
  auto* compl_ = new QVBoxLayout(comp);
  auto* ca = new QGroupBox("Compiler && Assembler ");
  auto* cfl = new QFormLayout(ca);
  EdAssembler = new QLineEdit;
  EdAssembler->setToolTip("Path to Zelk,exe or xas99,py assembler");
  EdAssembler->setPlaceholderText("Path to Zelk,exe or xas99,py assembler");
  cfl->addRow(EdAssembler);
  DirEditInc = new QLineEdit;
  DirEditInc->setToolTip("Path to BASIC Compiler Runtime Files");
  DirEditInc->setPlaceholderText("Path to BASIC Compiler Runtime Files");
  cfl->addRow(DirEditInc);
  cbAsmList = new QCheckBox("Generate ASM Listing");
  cbAsmList->setToolTip("Monitors File-Size of Assembler-Source. May fail in some environments.");
  cfl->addRow(cbAsmList);
  SpinEditTimeout = new QSpinBox;
  SpinEditTimeout->setRange(15, 240);
  SpinEditTimeout->setValue(30);
  cfl->addRow("Timeout in seconds", SpinEditTimeout);
  compl_->addWidget(ca);
  compl_->addStretch();
  pages->addTab(comp, "Compiler  ");

  // AI service.
  auto* gem = new QWidget;
  auto* gml = new QVBoxLayout(gem);
  auto* api = new QGroupBox("API");
  auto* apl = new QFormLayout(api);
  edGeminiURL = new QLineEdit;
  apl->addRow("Gemini URL", edGeminiURL);
  edGeminiAPI = new QLineEdit;
  edGeminiAPI->setEchoMode(QLineEdit::Password);
  apl->addRow("Gemini API Key", edGeminiAPI);
  gml->addWidget(api);
  gml->addStretch();
  pages->addTab(gem, "Gemini");

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  lay->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &TFormPrefs::BitBtnOKClick);
  connect(cancel, &QPushButton::clicked, this, &TFormPrefs::BitBtn1Click);
}

namespace {
// Checks item i of a radio group; an index with no item leaves none checked.
void CheckItem(QButtonGroup* group, int i) {
  if (auto* b = group->button(i)) {
    b->setChecked(true);
  } else if (auto* c = group->checkedButton()) {
    group->setExclusive(false);
    c->setChecked(false);
    group->setExclusive(true);
  }
}
}  // namespace

int TFormPrefs::TargetIndex() const { return RGIntTarget->checkedId(); }
void TFormPrefs::SetTargetIndex(int i) { CheckItem(RGIntTarget, i); }
int TFormPrefs::FileConventionIndex() const { return rgWinFile->checkedId(); }
void TFormPrefs::SetFileConventionIndex(int i) { CheckItem(rgWinFile, i); }

void TFormPrefs::BitBtnOKClick() {
  EditorFontSize = SpinEditFontSize->value();
  accept();
}
void TFormPrefs::BitBtn1Click() { reject(); }

void CreateDialogForms(QWidget* mainWindow) {
  FormAbout = new TFormAbout(mainWindow);
  FormPrefs = new TFormPrefs(mainWindow);
  FormImport = new TFormImport(mainWindow);
  FormHighlight = new TFormHighlight(mainWindow);
  FormHex2Bin = new TFormHex2Bin(mainWindow);
  FormRepIdent = new TFormRepIdent(mainWindow);
  FormTiFiles = new TFormTiFiles(mainWindow);
  FormDSKx = new TFormDSKx(mainWindow);
  FormCartPatch = new TFormCartPatch(mainWindow);
  FormGemini = new TFormGemini(mainWindow);
}

void DestroyDialogForms() {
  delete FormGemini;
  delete FormCartPatch;
  delete FormDSKx;
  delete FormTiFiles;
  delete FormRepIdent;
  delete FormHex2Bin;
  delete FormHighlight;
  delete FormImport;
  delete FormPrefs;
  delete FormAbout;
  FormAbout = nullptr;
  FormPrefs = nullptr;
  FormImport = nullptr;
  FormHighlight = nullptr;
  FormHex2Bin = nullptr;
  FormRepIdent = nullptr;
  FormTiFiles = nullptr;
  FormDSKx = nullptr;
  FormCartPatch = nullptr;
  FormGemini = nullptr;
}

#include "workbench/forms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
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

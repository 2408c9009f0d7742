/*
 * Builds the About dialog as one column: a badge painted in code, the caption in a larger bold
 * font, a notice, a read-only contact field, the version label and an OK button that accepts the
 * dialog.
 */
#include "workbench/about_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "workbench/texts.h"

namespace {
QPixmap AboutPicture() {
  // A TI-style badge drawn in code: a blue square with the letter Q.
  QPixmap pm(128, 128);
  // A new QPixmap holds undefined pixels, so it is cleared to transparent to keep the corners
  // outside the rounded square see-through.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0, 64, 160));
  p.setPen(Qt::NoPen);
  // A 4-pixel margin on each side of the 128-pixel picture leaves a 120-pixel square with 16-pixel
  // corner radii.
  p.drawRoundedRect(4, 4, 120, 120, 16, 16);
  p.setPen(Qt::white);
  QFont f("Monospace", 64, QFont::Bold);
  // With no font family of that name installed, the hint still lets Qt pick a fixed-pitch face.
  f.setStyleHint(QFont::TypeWriter);
  p.setFont(f);
  p.drawText(QRect(0, 0, 128, 128), Qt::AlignCenter, "Q");
  return pm;
}
}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("FormAbout");
  setWindowTitle("About");
  auto* lay = new QVBoxLayout(this);
  auto* pic = new QLabel;
  pic->setPixmap(AboutPicture());
  pic->setAlignment(Qt::AlignCenter);
  lay->addWidget(pic);
  auto* name = new QLabel(texts::kCaption);
  QFont bf = name->font();
  bf.setBold(true);
  // Four points above the label's default size, e.g. 9 points become 13.
  bf.setPointSize(bf.pointSize() + 4);
  name->setFont(bf);
  name->setAlignment(Qt::AlignCenter);
  lay->addWidget(name);
  auto* notice = new QLabel(
      "A workbench for Structured Extended BASIC on the TI-99/4A.\nFree software by the Quorvel developers.");
  notice->setAlignment(Qt::AlignCenter);
  lay->addWidget(notice);
  auto* contact = new QLineEdit("quorvel.org");
  contact->setReadOnly(true);
  contact->setAlignment(Qt::AlignCenter);
  lay->addWidget(contact);
  auto* version = new QLabel(texts::kVersion);
  version->setObjectName("LVersion");
  version->setAlignment(Qt::AlignCenter);
  lay->addWidget(version);
  auto* ok = new QPushButton("OK");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &AboutDialog::accept);
  lay->addWidget(ok, 0, Qt::AlignCenter);
  // SetFixedSize makes the dialog take its layout's size hint and prevents resizing.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

/*
 * The constructor builds the Assembler page: a two-row, 16-column routine grid beside a Hide Tab
 * button, above a read-only, green-on-black source view. showAssembler refills both from a
 * conversion's output. The page only forwards the button's click as hideRequested and holds no
 * other state.
 */
#include "workbench/pages/assembler_page.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "workbench/model/build_texts.h"
#include "workbench/widgets/qt_text.h"

AssemblerPage::AssemblerPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSheet7");
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox("Routines");
  auto* row = new QHBoxLayout(group);
  row->addWidget(new QLabel("Defined"));
  routines_ = new QTableWidget(2, 16);
  routines_->setObjectName("sgAsmProcs");
  routines_->horizontalHeader()->setVisible(false);
  routines_->verticalHeader()->setVisible(false);
  routines_->verticalHeader()->setDefaultSectionSize(22);
  routines_->horizontalHeader()->setDefaultSectionSize(64);
  // The 16 columns scroll sideways when the window is narrower; the grid
  // keeps room for the scroll bar so that both rows stay in sight.
  routines_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  routines_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The height adds two 22-pixel rows, the frame on both sides and the horizontal scroll bar's
  // height. It must follow the row height set above, since vertical scrolling is off.
  routines_->setFixedHeight(2 * 22 + 2 * routines_->frameWidth() +
                            routines_->horizontalScrollBar()->sizeHint().height());
  row->addWidget(routines_, 1);
  auto* hide = new QPushButton(build_texts::kHideTab);
  hide->setObjectName("bbAsmHide");
  // A signal-to-signal connection: a click on the button is re-emitted as hideRequested.
  connect(hide, &QPushButton::clicked, this, &AssemblerPage::hideRequested);
  row->addWidget(hide);
  layout->addWidget(group);
  source_ = new QPlainTextEdit;
  source_->setObjectName("MemoAsm");
  source_->setReadOnly(true);
  source_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  source_->setStyleSheet("QPlainTextEdit { color: rgb(0,255,0); background: black; }");
  layout->addWidget(source_, 1);
}

void AssemblerPage::showAssembler(const std::string& source, const std::vector<std::string>& routines) {
  source_->setPlainText(Q(source));
  // clearContents removes the previous conversion's names but keeps the 2 x 16 grid size.
  routines_->clearContents();
  // Name i goes to row i / 16, column i % 16, so index 17 lands in row 1, column 1; names after
  // the 32nd are not shown.
  for (size_t i = 0; i < routines.size() && i < 32; ++i)
    routines_->setItem(static_cast<int>(i / 16), static_cast<int>(i % 16), new QTableWidgetItem(Q(routines[i])));
}

/*
 * Builds the Log page: a read-only, unwrapped, fixed-font text view whose right-click pops up
 * menu_, and beneath it a hidden row of three Integration buttons that only forward their clicks
 * as the page's signals. The page adds no actions to menu_ itself. Callers add lines with append,
 * read them back with text, and call refresh during long work to jump to the end and paint at
 * once.
 */
#include "workbench/pages/log_page.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "workbench/widgets/qt_text.h"

LogPage::LogPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSheet3");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  log_ = new QPlainTextEdit;
  log_->setObjectName("Log");
  log_->setReadOnly(true);
  log_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  log_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // CustomContextMenu sends right-clicks to the signal below instead of QPlainTextEdit's built-in
  // menu, so only menu_ appears.
  log_->setContextMenuPolicy(Qt::CustomContextMenu);
  menu_ = new QMenu(this);
  connect(log_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { menu_->popup(log_->mapToGlobal(p)); });
  layout->addWidget(log_, 1);

  buttons_ = new QWidget;
  buttons_->setObjectName("PanelInt");
  auto* row = new QHBoxLayout(buttons_);
  load_ = new QPushButton("&Load");
  load_->setObjectName("BbIntLoad");
  auto* run = new QPushButton("&Run");
  run->setObjectName("BbIntRun");
  auto* compile = new QPushButton("&Compile");
  compile->setObjectName("BbIntCompile");
  // The buttons spread evenly.
  row->addStretch(1);
  // Each button gets a fixed 128 px and a stretch after it, so the gaps at both ends and between
  // the buttons are equal.
  for (auto* b : {load_, run, compile}) {
    b->setFixedWidth(128);
    row->addWidget(b);
    row->addStretch(1);
  }
  connect(load_, &QPushButton::clicked, this, &LogPage::loadClicked);
  connect(run, &QPushButton::clicked, this, &LogPage::runClicked);
  connect(compile, &QPushButton::clicked, this, &LogPage::compileClicked);
  buttons_->setVisible(false);
  layout->addWidget(buttons_);
}

void LogPage::append(const std::string& line) { log_->appendPlainText(Q(line)); }
void LogPage::clear() { log_->clear(); }

std::string LogPage::text() const {
  std::string text;
  // A QTextDocument always holds at least one block. Without this check an empty log would return
  // a lone LF instead of nothing.
  if (log_->document()->isEmpty()) return text;
  for (QTextBlock b = log_->document()->begin(); b.isValid(); b = b.next()) text += S(b.text()) + "\n";
  return text;
}

void LogPage::refresh() {
  QScrollBar* bar = log_->verticalScrollBar();
  bar->setValue(bar->maximum());
  // repaint() paints right away instead of queueing an update, so the new lines show even while a
  // step keeps the event loop busy.
  log_->viewport()->repaint();
}

void LogPage::setFontSize(int points) {
  QFont f = log_->font();
  f.setPointSize(points);
  log_->setFont(f);
}

void LogPage::showIntegrationButtons(bool visible) { buttons_->setVisible(visible); }
void LogPage::focusLoadButton() { load_->setFocus(); }
void LogPage::repaintButtons() { buttons_->repaint(); }

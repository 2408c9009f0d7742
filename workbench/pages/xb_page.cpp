/*
 * Shows a conversion's text in a fixed-width, unwrapped editor that stays read-only until a
 * double-click on its viewport unlocks it. showText locks it again, so each new conversion arrives
 * read-only.
 */
#include "workbench/pages/xb_page.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

#include "workbench/widgets/qt_text.h"
#include "workbench/widgets/widgets.h"

XbPage::XbPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSheet2");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  edit_ = new QPlainTextEdit;
  edit_->setObjectName("xb");
  edit_->setReadOnly(true);
  edit_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit_->viewport()->installEventFilter(new DoubleClickFilter(edit_, [this] { edit_->setReadOnly(false); }));
  layout->addWidget(edit_);
}

std::string XbPage::text() const {
  QString t = edit_->document()->toRawText();
  // The raw document holds Qt's paragraph and line separator characters where line breaks were.
  // Both become '\n', so the returned string is plainly newline-separated.
  t.replace(QChar::ParagraphSeparator, u'\n');
  t.replace(QChar::LineSeparator, u'\n');
  return S(t);
}

void XbPage::showText(const std::string& text) {
  edit_->setPlainText(Q(text));
  edit_->setReadOnly(true);
}

void XbPage::clear() { edit_->clear(); }
bool XbPage::isReadOnly() const { return edit_->isReadOnly(); }

void XbPage::setFontSize(int points) {
  QFont f = edit_->font();
  f.setPointSize(points);
  edit_->setFont(f);
}

/*
 * Sets up the SXB page around one QsciScintilla with a line-number margin, a clickable symbol
 * margin and boxed folding. Font sizing, completion entries and jump history are handed to an
 * SxbEditorSupport, which reports caret and selection text back through caretStatusChanged. Text
 * moves in and out as raw bytes with explicit lengths, and the modified state combines the
 * editor's own flag with notSaved_.
 */
#include "workbench/pages/sxb_editor_page.h"

#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>
#include <QMenu>
#include <QVBoxLayout>

#include "workbench/editor/sxb_editor_support.h"

SxbEditorPage::SxbEditorPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSheet1");
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  editor_ = new QsciScintilla;
  editor_->setObjectName("SynEdit1");
  // Keeps the text as 8-bit bytes, matching text() and setText(), which copy bytes unchanged.
  editor_->setUtf8(false);
  editor_->setFont(fixed);
  editor_->setMarginsFont(fixed);
  editor_->setMarginType(0, QsciScintilla::NumberMargin);
  // The width is measured from a five-digit sample, enough for line numbers up to 99999.
  editor_->setMarginWidth(0, "00000");
  editor_->setMarginLineNumbers(0, true);
  editor_->setMarginType(1, QsciScintilla::SymbolMargin);
  editor_->setMarginWidth(1, 16);
  // Margin 1 reports clicks as margin clicks instead of passing them to the text.
  editor_->setMarginSensitivity(1, true);
  // Fold markers go into margin 2.
  editor_->setFolding(QsciScintilla::BoxedTreeFoldStyle, 2);
  // The support takes the editor's font for every style; Ctrl+Space belongs
  // to it (no shortcut of the window may use that key).
  support_ = new SxbEditorSupport(
      editor_, [this](const QString& caret, const QString& selection) { emit caretStatusChanged(caret, selection); });
  editor_->setContextMenuPolicy(Qt::CustomContextMenu);
  menu_ = new QMenu(this);
  connect(editor_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { menu_->popup(editor_->mapToGlobal(p)); });
  layout->addWidget(editor_);
}

std::string SxbEditorPage::text() const {
  const int len = editor_->length();
  if (len <= 0) return {};
  // The copy takes exactly len bytes, dropping the trailing NUL but keeping any NUL inside the
  // text.
  QByteArray b = editor_->bytes(0, len);  // with a terminating NUL
  return std::string(b.constData(), static_cast<size_t>(len));
}

void SxbEditorPage::setText(const std::string& text) {
  editor_->clear();
  if (!text.empty())
    editor_->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.data());
  // With the undo buffer emptied after loading, undo cannot go back to the cleared editor;
  // setModified(false) then marks the loaded text as unmodified.
  editor_->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  editor_->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0L);
  setModified(false);
  emit textReplaced();
}

void SxbEditorPage::clear() { editor_->clear(); }
// True when either notSaved_ (an import) or the editor's own flag is set.
bool SxbEditorPage::isModified() const { return notSaved_ || editor_->isModified(); }

void SxbEditorPage::setModified(bool modified) {
  notSaved_ = modified;
  // A true argument touches only notSaved_; the editor's flag is cleared only for false.
  if (!modified) editor_->setModified(false);
}

// With a lexer QScintilla ignores the editor's own font: the support sets
// every style and the margins; the line numbers' margin is measured anew.
void SxbEditorPage::setFontSize(int points) {
  support_->setFontSize(points);
  editor_->setMarginWidth(0, "00000");
}

void SxbEditorPage::setCompletionEntries(std::vector<std::string> entries) {
  support_->setCompletionEntries(std::move(entries));
}

void SxbEditorPage::clearJumpHistory() { support_->jumpHistory().Clear(); }

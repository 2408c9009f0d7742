/*
 * Adapts a QScintilla editor to EditorAccess, converting its text to Latin-1 byte strings and
 * back.
 */
#include "workbench/ai/editor_access.h"

#include <Qsci/qsciscintilla.h>

#include "common/text.h"

std::string ScintillaEditorAccess::SelectedText() const { return editor_->selectedText().toLatin1().toStdString(); }

std::vector<std::string> ScintillaEditorAccess::Lines() const {
  return SplitLines(editor_->text().toLatin1().toStdString());
}

std::string ScintillaEditorAccess::LineEnd() const {
  // EolUnix falls through to the "\n" return below.
  switch (editor_->eolMode()) {
    case QsciScintilla::EolWindows: return "\r\n";
    case QsciScintilla::EolMac: return "\r";
    case QsciScintilla::EolUnix: break;
  }
  return "\n";
}

void ScintillaEditorAccess::ReplaceSelection(const std::string& text) {
  // The undo-action brackets make the replacement a single undo step in the editor.
  editor_->beginUndoAction();
  editor_->replaceSelectedText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  editor_->endUndoAction();
}

#pragma once
// What the SXB editor adds to a QScintilla widget: the XB colouring, the
// Ctrl+Space word completion with its rewrite of the chosen entry, the
// double-click jump to a label or subroutine and back, the caret and
// selection texts of the status bar, and one font size for text and margins.
#include <QFont>
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "workbench/editor/jump_history.h"

class QsciScintilla;
class XbLexer;

class SxbEditorSupport : public QObject {
  Q_OBJECT

 public:
  // Receives "Line n  Col m" and "k char selected." (empty without a
  // selection) whenever the caret, the selection or the text changes.
  using StatusSink = std::function<void(const QString& caret, const QString& selection)>;

  // Attaches to editor (Latin-1 mode, the XB lexer, the editor's font for
  // all styles); the object is a child of the editor.
  SxbEditorSupport(QsciScintilla* editor, StatusSink status);

  XbLexer* lexer() const { return lexer_; }
  JumpHistory& jumpHistory() { return history_; }

  // The completion entries, sorted as CompletionList sorts them.
  void setCompletionEntries(std::vector<std::string> entries);
  const std::vector<std::string>& completionEntries() const { return entries_; }

  // Ctrl+Space: the entries that begin with the word before the caret; one
  // match is inserted at once, several are offered in the list.
  void showCompletion();
  // Double-click: jumps to the selected word's label or subroutine, or for
  // RETURN, SUBEND and SUBEXIT scrolls back to the line last jumped from.
  void jumpFromSelection();
  void updateCaretStatus();
  // Text, every style and the margins take this point size together. The
  // family is the editor's font when the support was attached (a QScintilla
  // widget with a lexer ignores its own font).
  void setFontSize(int points);
  const QFont& font() const { return font_; }

  static QString caretText(int line, int column);  // 1-based
  static QString selectionText(int length);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void completionChosen(const char* selection, int start);
  void insertCompletion(const std::string& entry, long start, long caret);
  std::string lineBytes(long line) const;
  long send(unsigned int msg, unsigned long w = 0, long l = 0) const;

  QsciScintilla* editor_;
  XbLexer* lexer_;
  StatusSink status_;
  QFont font_;
  std::vector<std::string> entries_;
  JumpHistory history_;
  bool jumpPending_ = false;  // double-clicked, waiting for the release
};

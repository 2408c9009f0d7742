#pragma once
// The "SXB" page: the source editor (8-bit text, a gutter with line numbers
// and marks, folding, XB colouring, Ctrl+Space word completion, double-click
// jumps to labels and subroutines and back) and its pop-up menu.
#include <QWidget>
#include <string>
#include <vector>

class QMenu;
class QsciScintilla;
class SxbEditorSupport;

class SxbEditorPage : public QWidget {
  Q_OBJECT
 public:
  explicit SxbEditorPage(QWidget* parent = nullptr);

  // The editor's bytes. QScintilla's text() and setText() end at the first
  // NUL byte, so the bytes are moved with their length.
  std::string text() const;
  // Replaces the text; no undo step, cursor at the start, unmodified.
  void setText(const std::string& text);
  void clear();
  bool isModified() const;
  // QScintilla can only clear its modified state; a text that never was in
  // a file (an import) is marked modified here until the next save.
  void setModified(bool modified);
  // Text and margins take the size together.
  void setFontSize(int points);

  // The entries Ctrl+Space offers (see BuildCompletionList).
  void setCompletionEntries(std::vector<std::string> entries);
  // Forgets the lines jumped from (a new or another program).
  void clearJumpHistory();

  // For the editor commands: the editor and its pop-up menu.
  QsciScintilla* editor() const { return editor_; }
  QMenu* contextMenu() const { return menu_; }

 signals:
  // "Line n  Col m" and "k char selected." (empty without a selection),
  // whenever the caret, the selection or the text changes.
  void caretStatusChanged(const QString& caret, const QString& selection);
  // The whole text was replaced and the undo history emptied.
  void textReplaced();

 private:
  QsciScintilla* editor_ = nullptr;
  SxbEditorSupport* support_ = nullptr;
  QMenu* menu_ = nullptr;
  bool notSaved_ = false;
};

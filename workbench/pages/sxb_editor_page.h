#pragma once
// The "SXB" page: the source editor (8-bit text, a gutter with line numbers
// and marks, folding) and its pop-up menu.
#include <QWidget>
#include <string>

class QMenu;
class QsciScintilla;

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
  void setModified(bool modified);
  void setFontSize(int points);

  // For the editor commands: the editor and its pop-up menu.
  QsciScintilla* editor() const { return editor_; }
  QMenu* contextMenu() const { return menu_; }

 private:
  QsciScintilla* editor_ = nullptr;
  QMenu* menu_ = nullptr;
};

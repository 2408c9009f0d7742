#pragma once
// What the assistant dialog needs of the source editor, so that it does not
// depend on the main window. Texts are 8-bit (Latin-1) byte strings.
#include <string>
#include <vector>

class QsciScintilla;

class EditorAccess {
 public:
  virtual ~EditorAccess() = default;
  // The selected text; empty when nothing is selected.
  virtual std::string SelectedText() const = 0;
  // Every line of the editor.
  virtual std::vector<std::string> Lines() const = 0;
  // The line end the editor writes ("\r\n", "\n" or "\r").
  virtual std::string LineEnd() const = 0;
  // Replaces the selection (inserts at the caret when there is none) as one
  // undo step.
  virtual void ReplaceSelection(const std::string& text) = 0;
};

// The workbench's QScintilla editor in Latin-1 mode.
class ScintillaEditorAccess : public EditorAccess {
 public:
  explicit ScintillaEditorAccess(QsciScintilla* editor) : editor_(editor) {}
  std::string SelectedText() const override;
  std::vector<std::string> Lines() const override;
  std::string LineEnd() const override;
  void ReplaceSelection(const std::string& text) override;

 private:
  QsciScintilla* editor_;
};

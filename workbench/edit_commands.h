#pragma once
// The Edit menu's text commands and "Source as HTML": Find and Find Next on
// the showing page (SXB editor, XB, Assembler and Log text, the Variables
// grid), Replace with Replace All on the SXB editor and the XB page,
// Highlight, Replace Identifier, the Uppercase Beautifier, Toggle Comment and
// Undo on the SXB editor, and the HTML page of the source. Undo and Replace
// are enabled on the SXB page only. Each change of the editor's text is one
// undo step.
#include <QObject>
#include <optional>
#include <string>
#include <vector>

class MainWindow;
class QCheckBox;
class QComboBox;
class QDialog;
class QLineEdit;
class QsciScintilla;
class WordHighlight;

class EditCommands : public QObject {
  Q_OBJECT
 public:
  // Binds the commands and connects the Variables page to the project's
  // .vxr file.
  explicit EditCommands(MainWindow& window);

  // Where the next find starts (1-based text position or cell number).
  int findPosition() const { return findPosition_; }

  void find();
  void findNext();
  void openReplace();
  // The replace dialog's buttons.
  void replaceFindNext();
  void replaceOne();
  void replaceAll();
  void replaceIdentifier();
  void highlight();
  void beautify();
  void toggleComment();
  void undo();
  void exportHtml();

  WordHighlight& wordHighlight();

 private:
  enum class Page { kSxb, kXb, kAssembler, kLog, kVariables, kOther };
  // What the Replace dialog asks for.
  struct Replacement {
    std::string needle;
    std::string with;
    bool matchCase = false;
  };
  // The dialog's texts when the SXB page shows. On the XB page the text is
  // replaced line by line at once (all or the first match of each line) and
  // nothing is returned; on other pages nothing happens.
  std::optional<Replacement> replacementForEditor(bool all);
  Page currentPage() const;
  void pageChanged();
  // Undo is offered on the SXB page while the editor has a step to undo.
  void updateUndo();
  QsciScintilla* editor() const;
  // Lines of the editor without their line ends.
  long lineCount() const;
  std::string lineText(long line) const;
  // Runs change on every line in [first, last] and writes back the changed
  // ones, all as one undo step.
  template <class F>
  void changeLines(long first, long last, F change);
  void selectInEditor(long start, long length);
  void createFindDialog();
  void createReplaceDialog();

  MainWindow& window_;
  int findPosition_ = 1;
  QDialog* findDialog_ = nullptr;
  QLineEdit* findText_ = nullptr;
  QCheckBox* findMatchCase_ = nullptr;
  QDialog* replaceDialog_ = nullptr;
  QLineEdit* replaceFind_ = nullptr;
  QLineEdit* replaceWith_ = nullptr;
  QCheckBox* replaceMatchCase_ = nullptr;
  QCheckBox* replaceWholeWord_ = nullptr;
  WordHighlight* highlight_ = nullptr;
};

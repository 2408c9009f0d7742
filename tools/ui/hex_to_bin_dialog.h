#pragma once
// The "Hex to BIN$" dialog: the user pastes text, cleans it with the tools,
// creates quoted BIN$ strings (DATA lines by default) and leaves with
// "Copy && Close", which puts them on the clipboard. The conversions are in
// tools/hex_to_bin.h.
#include <QDialog>
#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;

class HexToBinDialog : public QDialog {
  Q_OBJECT
 public:
  explicit HexToBinDialog(QWidget* parent = nullptr);

  // Controls, named by their role (objectName: the control's name).
  QFrame* introPanel = nullptr;        // Panel1
  QLabel* introText = nullptr;         // StaticText1
  QPlainTextEdit* input = nullptr;     // MemoInput
  QPlainTextEdit* output = nullptr;    // MemoOutput
  QPushButton* cleanButton = nullptr;  // BnClean
  QCheckBox* siblingBox = nullptr;     // cbSibling
  QLabel* removeColsLabel = nullptr;   // stRemCol
  QPushButton* removeColsButton = nullptr;  // BnRemCol
  QPushButton* condenseButton = nullptr;    // BnCondense
  QLineEdit* replaceFrom = nullptr;    // EdReplFrom
  QLineEdit* replaceTo = nullptr;      // EdReplTo
  QPushButton* replaceButton = nullptr;  // BnGoReplace
  QToolButton* byteListButton = nullptr;  // SB1MCshape
  QLineEdit* maxChars = nullptr;       // MEmax
  QCheckBox* dataBox = nullptr;        // CBData
  QCheckBox* ignoreCrlfBox = nullptr;  // cbIgnCRLF
  QCheckBox* ignoreTabBox = nullptr;   // cbIgnTab
  QCheckBox* uppercaseBox = nullptr;   // cbUppercase
  QPushButton* createButton = nullptr;  // BbExec
  QPushButton* undoButton = nullptr;    // BbUndo
  QPushButton* closeButton = nullptr;   // BbClose
  QTimer* selectionTimer = nullptr;     // TimerSel

  // The selection poll: updates the "Remove Cols:" label.
  void pollSelection();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  virtual void showError(const QString& text);

 private:
  void createBinStrings();
  // Runs a tool step over the input, keeping the text before it for Undo.
  void toolStep(const std::u16string& result);
  void removeColumns();
  // Column marks of the input's selection when the caret is in the first line.
  bool firstLineSelection(int& start, int& end) const;

  QString undoText_;
};

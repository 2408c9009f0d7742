#pragma once
// The dialog forms the main routine creates once at start-up. The About
// dialog is complete; the Preferences dialog holds the settings controls the
// main window fills and reads back. The others are created empty here and
// filled by their own modules.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QButtonGroup;
class QTabWidget;

class TFormAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TFormAbout(QWidget* parent = nullptr);
  QLabel* LVersion = nullptr;

 public slots:
  void ButtonOKClick();
};

class TFormPrefs : public QDialog {
  Q_OBJECT
 public:
  explicit TFormPrefs(QWidget* parent = nullptr);

  // Index of the chosen item of a radio group, -1 when none.
  int TargetIndex() const;
  void SetTargetIndex(int i);
  int FileConventionIndex() const;
  void SetFileConventionIndex(int i);

  QTabWidget* pages = nullptr;
  QSpinBox* SpinEditFontSize = nullptr;
  QLabel* LabelExample = nullptr;
  QCheckBox* CbMemoryExp = nullptr;
  QLineEdit* DirEditFIAD = nullptr;
  QButtonGroup* RGIntTarget = nullptr;
  QLineEdit* EdIntStr = nullptr;
  QLineEdit* EdIntDel = nullptr;
  QComboBox* CbDevice = nullptr;
  QCheckBox* cbXBtoClipboard = nullptr;
  QButtonGroup* rgWinFile = nullptr;
  QLineEdit* EdAssembler = nullptr;
  QLineEdit* DirEditInc = nullptr;
  QCheckBox* cbAsmList = nullptr;
  QSpinBox* SpinEditTimeout = nullptr;
  QLineEdit* edGeminiURL = nullptr;
  QLineEdit* edGeminiAPI = nullptr;

 public slots:
  void BitBtnOKClick();
  void BitBtn1Click();
};

// The font size of the editors; set by the Preferences dialog's OK button.
extern int EditorFontSize;
inline constexpr int kDefaultFontSize = 14;

// Forms filled by their own modules; created once at start-up.
#define QUORVEL_SHELL_FORM(Name)                            \
  class Name : public QDialog {                             \
   public:                                                  \
    explicit Name(QWidget* parent = nullptr) : QDialog(parent) {} \
  };
QUORVEL_SHELL_FORM(TFormImport)
QUORVEL_SHELL_FORM(TFormHighlight)
QUORVEL_SHELL_FORM(TFormHex2Bin)
QUORVEL_SHELL_FORM(TFormRepIdent)
QUORVEL_SHELL_FORM(TFormTiFiles)
QUORVEL_SHELL_FORM(TFormDSKx)
QUORVEL_SHELL_FORM(TFormCartPatch)
QUORVEL_SHELL_FORM(TFormGemini)
#undef QUORVEL_SHELL_FORM

// The forms other than the main window, created in the main routine's order.
extern TFormAbout* FormAbout;
extern TFormPrefs* FormPrefs;
extern TFormImport* FormImport;
extern TFormHighlight* FormHighlight;
extern TFormHex2Bin* FormHex2Bin;
extern TFormRepIdent* FormRepIdent;
extern TFormTiFiles* FormTiFiles;
extern TFormDSKx* FormDSKx;
extern TFormCartPatch* FormCartPatch;
extern TFormGemini* FormGemini;

// Creates the dialog forms in order (after the main window) and removes them.
void CreateDialogForms(QWidget* mainWindow);
void DestroyDialogForms();

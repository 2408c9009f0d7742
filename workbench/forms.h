#pragma once
// The dialog forms the main routine creates once at start-up. The About
// dialog is here; the Preferences dialog has a module of its own. The others
// are created empty here and filled by their own modules.
#include <QDialog>

#include "workbench/preferences/form_prefs.h"

class QLabel;

class TFormAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TFormAbout(QWidget* parent = nullptr);
  QLabel* LVersion = nullptr;

 public slots:
  void ButtonOKClick();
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

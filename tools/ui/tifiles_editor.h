#pragma once
// The "TIFILES Editor": a dialog for TI-99/4A data files kept on the PC behind
// a TIFILES or V9T9 header. A folder tree picks the file; DISPLAY records are
// edited as lines of a text view, INTERNAL records as a grid of items (strings
// and radix-100 numbers, coloured by kind); saving writes the whole file
// again behind a fresh header and keeps the previous version as ".bak".
// Four shortcut buttons jump to folders kept by the caller.
#include <QDialog>
#include <QMessageBox>
#include <array>
#include <string>

#include "tools/data_disks.h"
#include "tools/data_file.h"

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTreeView;

// Message boxes and file dialogs of the editor; tests replace them.
class TiFilesEditorPrompts {
 public:
  virtual ~TiFilesEditorPrompts() = default;
  virtual void showMessage(QWidget* parent, const QString& text);
  virtual QMessageBox::StandardButton ask(QWidget* parent, const QString& title, const QString& text,
                                          QMessageBox::StandardButtons buttons);
  // A file name for saving, chosen in folder; empty when cancelled.
  virtual QString askSaveFileName(QWidget* parent, const QString& title, const QString& folder);
  // The "Set Shortcut" dialog over shortcut; false when cancelled.
  virtual bool editShortcut(QWidget* parent, DataDiskShortcut& shortcut);
};

// "Set Shortcut": a button label and a folder.
class ShortcutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ShortcutDialog(const DataDiskShortcut& shortcut, QWidget* parent = nullptr);
  DataDiskShortcut shortcut() const;

 private:
  QLineEdit* labelEdit_;
  QLineEdit* folderEdit_;
};

class TiFilesEditor : public QDialog {
  Q_OBJECT
 public:
  // shortcuts must outlive the dialog; the dialog reads and changes it.
  // prompts (optional, not owned) replaces the message boxes and file dialogs.
  TiFilesEditor(DataDiskShortcuts& shortcuts, int fontSize, QWidget* parent = nullptr,
                TiFilesEditorPrompts* prompts = nullptr);
  ~TiFilesEditor() override;

  // Opens a file as a click in the tree does: the save prompt first, then
  // loadFile. False when the file was not opened.
  bool openFile(const QString& path);
  // Reads a file into the editor. A file that is refused changes nothing.
  bool loadFile(const QString& path);
  // Writes the records behind a fresh header; asks for a name when there is
  // no path. True when the file was written.
  bool save();
  // Prepares a new file (asks INTERNAL or DISPLAY, then for its name).
  void newFile();
  // When there are unsaved changes, asks whether to save them. False when a
  // save was wanted and failed.
  bool savePrompt();

  // The size of the records' font (the editor font size of the settings).
  void setFontSize(int points);

  bool isModified() const { return modified_; }
  QString filePath() const;
  // The pop-up menu of the grid prepared for the cell at (row, column),
  // 0-based; its commands act on that cell.
  QMenu* popupFor(int row, int column);
  // The cell at (row, column) as the model holds it.
  ti::TCell cellAt(int row, int column) const;
  // Visible form of record bytes (control codes as control pictures) and back.
  static QString toDisplayText(const std::string& bytes);
  static bool fromDisplayText(const QString& text, std::string& bytes);

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildUi();
  void goToFolder(const QString& path);
  QString selectedTreePath() const;
  void updateShortcutCaptions();
  void shortcutClicked(int index);
  void editShortcut(int index);
  void showFile(const ti::TDataFile& file);
  void showInternal(bool internal);
  void setHeaderFields(const ti::TFileDescriptor& desc);
  bool collectFile(ti::TDataFile& file);
  void setCell(int row, int column, const ti::TCell& cell);
  void fillEmptyCells();
  void recolour();
  void setColumnTitles();
  void cellEdited(QTableWidgetItem* item);
  void changeCell(void (*command)(ti::TCell&));
  void message(const QString& text);

  DataDiskShortcuts& shortcuts_;
  TiFilesEditorPrompts defaultPrompts_;
  TiFilesEditorPrompts* prompts_;
  bool modified_ = false;
  bool updating_ = false;  // the editor itself is changing the view
  int popupRow_ = -1;
  int popupColumn_ = -1;

  QFileSystemModel* fsModel_;
  QTreeView* tree_;
  std::array<QPushButton*, 4> shortcutButtons_{};
  QComboBox* organisationBox_;
  QComboBox* typeBox_;
  QComboBox* recordLengthBox_;
  QCheckBox* protectedCheck_;
  QLineEdit* tiNameEdit_;
  QLineEdit* sectorsEdit_;
  QLineEdit* recordsPerSectorEdit_;
  QLineEdit* eofEdit_;
  QComboBox* headerFormBox_;
  QLineEdit* fiadPathEdit_;
  QPlainTextEdit* memo_;
  QTableWidget* grid_;
  QMenu* popup_;
  QAction* toggleAction_;
  QAction* confirmAction_;
  QAction* noRadixAction_;
  QAction* toRadixAction_;
  QAction* appendColumnAction_;
};

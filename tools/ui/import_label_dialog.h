#pragma once
// The "Import Extended BASIC as SXB" dialog: the converted listing on the
// left (read-only), the label table on the right ("Current" label, "New
// Label" typed by the user), "Apply Changes" renames, "&Ok" renames and
// closes, "Cancel" closes and leaves everything as it was.
//
// The dialog works on the converted text it is given; RunXbImport chooses
// the file, converts it and shows the dialog. The text leaves the dialog
// only after OK; what the editor receives is TransferToSxb of it.
//
// Texts are bytes shown as Latin-1, so every character travels unchanged.
#include <QDialog>
#include <QTableWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/log.h"
#include "language/xb_import.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace import_text {
inline constexpr const char* kCaption = "Import Extended BASIC as SXB";
inline constexpr const char* kGroup = "Assign Labels";
inline constexpr const char* kCurrent = "Current";
inline constexpr const char* kNewLabel = "New Label";
inline constexpr const char* kApply = "Apply Changes";
inline constexpr const char* kApplyHint = "Renames all labels where a new name is given";
inline constexpr const char* kOk = "&Ok";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kOpenTitle = "Select Extended BASIC File";
inline constexpr const char* kOpenFilter = "Extended BASIC (*.xb);;All files (*)";
}  // namespace import_text

// The label table; a name still being typed can be taken over before the
// table is read.
class ImportLabelTable : public QTableWidget {
  Q_OBJECT

 public:
  using QTableWidget::QTableWidget;
  void CommitOpenEditor();
};

class ImportLabelDialog : public QDialog {
  Q_OBJECT

 public:
  ImportLabelDialog(const xbimport::XbImportResult& converted, TLogProc log, QWidget* parent = nullptr);

  // The converted text with the renames applied so far.
  const std::vector<std::string>& lines() const { return lines_; }

  // Shows the dialog modally and logs "Modal Result: " with 1 (OK) or 2
  // (Cancel) at level 5. Returns QDialog::Accepted or QDialog::Rejected.
  int exec() override;

 public slots:
  // "Apply Changes": renames every label with a new name. False when a name
  // was refused (shown under the table and logged); the others are renamed.
  bool applyChanges();
  // "&Ok": renames, then closes with OK unless a name was refused.
  void okClicked();

 private:
  void showLines();
  void showDefinition(int row);
  std::vector<xbimport::LabelRow> readRows() const;

  TLogProc log_;
  std::vector<std::string> lines_;
  QPlainTextEdit* text_ = nullptr;
  ImportLabelTable* table_ = nullptr;
  QLabel* message_ = nullptr;
  QPushButton* apply_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// Asks for the XB listing to import (an existing file), starting in folder.
// Empty when cancelled.
std::string AskXbImportFile(QWidget* parent, const QString& folder);

// File > Import after the program has been saved: asks for the file (through
// chooseFile), converts it, shows the dialog modally and logs its result.
// Returns the renamed converted lines after OK, nothing after Cancel (also
// when no file was chosen, logged as "Modal Result: 2"). A file that cannot
// be read throws FileError before the dialog is shown.
std::optional<std::vector<std::string>> RunXbImport(
    QWidget* parent, const TLogProc& log, const std::function<std::string(QWidget*)>& chooseFile);

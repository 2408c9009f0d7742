#pragma once
// The "Variables" page: the variable cross-reference of the last tokenizing
// run in a grid (row number, long name, short name, line numbers), read from
// the project's .vxr file when the page is shown. Short names typed into the
// grid are checked before they are taken; accepted edits go back into the
// file the grid was read from (when the page is left while that file is still
// the project's, before a build tokenizes, and before the grid is emptied),
// never into another project's file. "PreScan List" copies the names to the
// clipboard.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "workbench/model/var_rows.h"

class QTableWidget;

class VariablesPage : public QWidget {
  Q_OBJECT
 public:
  explicit VariablesPage(QWidget* parent = nullptr);

  // The .vxr file named now (the project page's field) and the flag that is
  // true while the grid shows that file; the window clears the flag when a
  // project is loaded and after each tokenizing run.
  void setSource(std::function<std::string()> vxrFile, bool* loaded);

  // Page shown: reads the file unless loaded, then checks the short names.
  void pageShown();
  // Page left: writes accepted edits back when the grid came from the file
  // named now.
  void pageLeft();
  // Writes accepted edits into the file the grid came from. False when the
  // write failed (its box has been shown).
  bool flushEdits();
  // Writes accepted edits, then empties the grid.
  void clear();

  std::vector<VarRow> rows() const;
  // Every cell row by row, the title row first (the find's cell numbers).
  std::vector<std::string> cells() const;
  // Makes the cell of a find's cell number current.
  void selectCell(int index);
  void copyPreScanList();
  QTableWidget* grid() const { return grid_; }
  // The file the grid was read from (empty when none).
  const std::string& sourceFile() const { return sourceFile_; }
  bool hasPendingEdits() const { return dirty_; }

 signals:
  // The grid was read from the file (the completion list takes its names).
  void variablesRead();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  friend class ShortNameDelegate;
  void fill(const std::vector<VarRow>& rows);
  // A short name typed into row; shows why it is refused.
  void takeShortName(int row, const QString& typed);

  QTableWidget* grid_ = nullptr;
  std::function<std::string()> vxrFile_;
  bool* loaded_ = nullptr;
  bool ownLoaded_ = false;
  std::string sourceFile_;
  bool dirty_ = false;
};

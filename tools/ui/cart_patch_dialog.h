#pragma once
// The "Cartridge Patching" dialog: a list of files laid into the 8 KiB banks
// of a cartridge image, on a development (XB) image from bank 38 on or on a
// release cartridge from bank 4 on, with a 256-byte hex preview.
//
// Build one dialog per opening: the constructor loads the project's list
// (the ".cart" file beside the project file) and takes the project's patcher
// values; closing the dialog (done) saves the list, and values() then holds
// what goes back into the project. Without a project the list is neither
// loaded nor saved and the user is told to save the project first.
//
// Texts are bytes shown as Latin-1, so names and cells travel unchanged.
#include <QDialog>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/log.h"
#include "tools/cart_patch.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

// The list grid: Enter moves right, then to the next row; moving below the
// last row adds one.
class CartGrid : public QTableWidget {
  Q_OBJECT

 public:
  using QTableWidget::QTableWidget;
  // Moves the current cell one place right, past the last column to the
  // first of the next row (added when there is none).
  void Advance();
  // Appends a row of empty cells.
  void AddRow();
  // Takes over an entry still being typed.
  void CommitOpenEditor();

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
};

// Cell editors of the grid: a pick list for Padding, and every entry checked
// by the dialog before it reaches the cell.
class CartCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using Commit = std::function<void(int row, int column, const std::string& text)>;
  CartCellDelegate(Commit commit, QObject* parent) : QStyledItemDelegate(parent), commit_(std::move(commit)) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  Commit commit_;
};

class CartPatchDialog : public QDialog {
  Q_OBJECT

 public:
  CartPatchDialog(const CartPatchValues& values, const std::string& project_file, TLogProc log,
                  QWidget* parent = nullptr);

  // How the dialog talks to the user; replaced in tests.
  struct UiHooks {
    std::function<void(const std::string& text)> message;
    // An existing file chosen by the user, "" when cancelled.
    std::function<std::string(const std::string& title, const std::string& current)> choose_file;
  };
  void SetUiHooks(UiHooks hooks);

  // The values for the project: image paths (cut to 128 characters), bases
  // and the padding choice as the controls show them.
  CartPatchValues values() const;
  // The grid's rows, hidden Sort cell included.
  std::vector<CartRow> rows() const;
  // The list file, or nothing without a project.
  const std::optional<fs::path>& listPath() const { return list_path_; }

  // Points the preview at file from the 8 KiB page on and shows it.
  void setHexPreview(const std::string& file, int page);
  void showHexPreview();

 public slots:
  void done(int result) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private slots:
  void patch();
  void devImageChanged();
  void relImageChanged();
  void devBaseChanged();
  void relBaseChanged();
  void cellClicked(int row, int column);
  void cellDoubleClicked(int row, int column);
  void showRowMenu(const QPoint& pos);
  void insertLine();
  void deleteLine();
  void previewUp();
  void previewDown();

 private:
  void buildPage(QWidget* page, bool release);
  void setRows(const std::vector<CartRow>& rows);
  void setCell(int row, int column, const std::string& text);
  void commitCell(int row, int column, const std::string& text);
  void loadList();
  void saveList();
  void imageChanged(QLineEdit* edit, QSpinBox* base, bool development);
  void message(const std::string& text);

  TLogProc log_;
  UiHooks ui_;
  std::optional<fs::path> list_path_;
  bool list_unreadable_ = false;  // a list that could not be read is never replaced
  std::string preview_file_;
  int32_t preview_offset_ = 0;
  int popup_row_ = -1;  // the row under the mouse when the row menu opened

  QTabWidget* pages_ = nullptr;
  QLineEdit* dev_image_edit_ = nullptr;
  QLineEdit* rel_image_edit_ = nullptr;
  QToolButton* dev_image_button_ = nullptr;
  QToolButton* rel_image_button_ = nullptr;
  QSpinBox* dev_base_spin_ = nullptr;
  QSpinBox* rel_base_spin_ = nullptr;
  QLabel* dev_base_text_ = nullptr;
  QLabel* rel_base_text_ = nullptr;
  QCheckBox* rel_pad_check_ = nullptr;
  CartGrid* grid_ = nullptr;
  QPushButton* patch_button_ = nullptr;
  QPushButton* close_button_ = nullptr;
  QGroupBox* hex_group_ = nullptr;
  QToolButton* hex_up_button_ = nullptr;
  QToolButton* hex_down_button_ = nullptr;
  QPlainTextEdit* hex_memo_ = nullptr;
  QMenu* row_menu_ = nullptr;
};

#pragma once
// The "Assembler" page: the routines the last conversion defined and the
// embedded assembler source it wrote; hidden until a conversion writes one.
#include <QWidget>
#include <string>
#include <vector>

class QPlainTextEdit;
class QTableWidget;

class AssemblerPage : public QWidget {
  Q_OBJECT
 public:
  explicit AssemblerPage(QWidget* parent = nullptr);
  // The source and the routine names (the grid shows the first 32).
  void showAssembler(const std::string& source, const std::vector<std::string>& routines);

 signals:
  // "Hide Tab" was pressed.
  void hideRequested();

 private:
  QTableWidget* routines_ = nullptr;
  QPlainTextEdit* source_ = nullptr;
};

#pragma once
// Small widgets and helpers shared by the pages and dialogs.
#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

// A line edit holding a file name with a "..." button beside it that picks
// a file (or a folder) to save under.
QWidget* FileNameRow(QLineEdit* edit, QWidget* parent, bool folder = false);

// Calls a handler on a double-click into a widget (install on the viewport).
class DoubleClickFilter : public QObject {
 public:
  DoubleClickFilter(QObject* parent, std::function<void()> onDoubleClick)
      : QObject(parent), on_(std::move(onDoubleClick)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> on_;
};

// The lines of a memo as 8-bit text; an empty memo has no line.
std::vector<std::string> MemoLines(const QPlainTextEdit* memo);
void SetMemoLines(QPlainTextEdit* memo, const std::vector<std::string>& lines);

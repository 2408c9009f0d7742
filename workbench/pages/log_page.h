#pragma once
// The "Log" page: the build log with its pop-up menu, and under it the
// Integration buttons (Load, Run, Compile) shown after a build without errors.
#include <QWidget>
#include <string>

class QMenu;
class QPlainTextEdit;
class QPushButton;

class LogPage : public QWidget {
  Q_OBJECT
 public:
  explicit LogPage(QWidget* parent = nullptr);

  void append(const std::string& line);
  void clear();
  // The log's lines, each ended by LF (nothing for an empty log).
  std::string text() const;
  // Scrolls to the last line and draws the log at once (during a long step).
  void refresh();
  void setFontSize(int points);
  QMenu* contextMenu() const { return menu_; }

  // The Integration buttons.
  void showIntegrationButtons(bool visible);
  void focusLoadButton();
  // Draws the buttons at once (a pressed button before a script blocks).
  void repaintButtons();

 signals:
  void loadClicked();
  void runClicked();
  void compileClicked();

 private:
  QPlainTextEdit* log_ = nullptr;
  QMenu* menu_ = nullptr;
  QWidget* buttons_ = nullptr;
  QPushButton* load_ = nullptr;
};

#pragma once
// The "XB" page: the XB text of the last conversion, read-only until
// double-clicked.
#include <QWidget>
#include <string>

class QPlainTextEdit;

class XbPage : public QWidget {
  Q_OBJECT
 public:
  explicit XbPage(QWidget* parent = nullptr);
  // The raw text: toPlainText() would turn the byte 0xA0 (no-break space in
  // Latin-1) into a blank; only the line breaks are mapped back.
  std::string text() const;
  // Shows a conversion's text, read-only.
  void showText(const std::string& text);
  void clear();
  bool isReadOnly() const;
  void setFontSize(int points);

 private:
  QPlainTextEdit* edit_ = nullptr;
};

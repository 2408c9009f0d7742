#pragma once
// Marks every occurrence of a word in a QScintilla editor (case-blind, the
// letters a-z folded only) and keeps the marks up to date while the text
// changes. An empty word clears them.
#include <QObject>
#include <string>
#include <vector>

class QsciScintilla;

class WordHighlight : public QObject {
  Q_OBJECT
 public:
  explicit WordHighlight(QsciScintilla* editor);
  void setWord(const std::string& word);
  const std::string& word() const { return word_; }
  // The marked ranges (start, length), in byte positions.
  std::vector<std::pair<long, long>> marks() const;

 private:
  void refresh();
  QsciScintilla* editor_;
  int indicator_;
  std::string word_;
};

#pragma once
// The "Char" page (the pattern editor) and the "Variables" page (the
// variable cross-reference), filled by their own modules.
#include <QWidget>
#include <string>
#include <vector>

class CharPage : public QWidget {
  Q_OBJECT
 public:
  explicit CharPage(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("TabSheet5"); }
};

class VariablesPage : public QWidget {
  Q_OBJECT
 public:
  explicit VariablesPage(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("TabSheet6"); }
  // The long names of the program's variables (the grid's "Variable"
  // column), for the word completion.
  std::vector<std::string> variableNames() const { return names_; }

 private:
  std::vector<std::string> names_;
};

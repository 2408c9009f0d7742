#pragma once
// The "Char" page (the pattern editor) and the "Variables" page (the
// variable cross-reference), filled by their own modules.
#include <QWidget>

class CharPage : public QWidget {
  Q_OBJECT
 public:
  explicit CharPage(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("TabSheet5"); }
};

class VariablesPage : public QWidget {
  Q_OBJECT
 public:
  explicit VariablesPage(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("TabSheet6"); }
};

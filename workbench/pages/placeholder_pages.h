#pragma once
// The "Variables" page (the variable cross-reference), filled by its own
// module. The "Char" page is the pattern editor's page (tools/ui/char_page.h).
#include <QWidget>

class VariablesPage : public QWidget {
  Q_OBJECT
 public:
  explicit VariablesPage(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("TabSheet6"); }
};

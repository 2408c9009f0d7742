#pragma once
// The "Char" page (the pattern editor), filled by its own module.
#include <QWidget>

#include "workbench/pages/variables_page.h"

class CharPage : public QWidget {
  Q_OBJECT
 public:
  explicit CharPage(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("TabSheet5"); }
};

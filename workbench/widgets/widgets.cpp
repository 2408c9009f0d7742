/*
 * Small Qt helpers: a field with a browse button, a filter that calls back on double clicks, and
 * conversion between a plain text editor's lines and 8-bit strings through Latin-1.
 */
#include "workbench/widgets/widgets.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

#include "workbench/widgets/qt_text.h"

QWidget* FileNameRow(QLineEdit* edit, QWidget* parent, bool folder) {
  auto* w = new QWidget(parent);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(edit, 1);
  auto* b = new QPushButton("...");
  b->setFixedWidth(30);
  l->addWidget(b);
  // With edit as context the connection ends with the field; a cancelled dialog returns an empty
  // name, which leaves the text as it was.
  QObject::connect(b, &QPushButton::clicked, edit, [edit, folder] {
    const QString start = edit->text();
    QString name = folder ? QFileDialog::getExistingDirectory(edit, QString(), start)
                          : QFileDialog::getSaveFileName(edit, QString(), start, QString(), nullptr,
                                                         QFileDialog::DontConfirmOverwrite);
    if (!name.isEmpty()) edit->setText(name);
  });
  return w;
}

bool DoubleClickFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) on_();
  // The double click is only observed: the base filter returns false, so the widget still gets it.
  return QObject::eventFilter(watched, event);
}

std::vector<std::string> MemoLines(const QPlainTextEdit* memo) {
  std::vector<std::string> lines;
  // An empty document still holds one block; without this check it would give one empty line
  // instead of none.
  if (memo->document()->isEmpty()) return lines;
  for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) lines.push_back(S(b.text()));
  return lines;
}

void SetMemoLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
  QStringList l;
  for (const auto& s : lines) l << Q(s);
  memo->setPlainText(l.join('\n'));
}

#pragma once
// Drives a QScintilla editor as a user does (keys, double-clicks) and reads
// back its text, selection, view and styles, for the editor tests.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <string>

class ScintillaDriver {
 public:
  using Sci = QsciScintillaBase;
  explicit ScintillaDriver(QsciScintilla* editor = nullptr) : sci(editor) {}

  long send(unsigned int msg, unsigned long w = 0, long l = 0) { return sci->SendScintilla(msg, w, l); }
  std::string text() {
    const int n = static_cast<int>(send(Sci::SCI_GETLENGTH));
    return std::string(sci->bytes(0, n).constData(), static_cast<size_t>(n));
  }
  void ctrlSpace() {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier, " ");
    QApplication::sendEvent(sci, &press);
  }
  // The middle of the character at pos, in viewport coordinates.
  QPoint pointOf(long pos) {
    const int x = static_cast<int>(send(Sci::SCI_POINTXFROMPOSITION, 0, pos));
    const int y = static_cast<int>(send(Sci::SCI_POINTYFROMPOSITION, 0, pos));
    return {x + 2, y + static_cast<int>(send(Sci::SCI_TEXTHEIGHT, 0)) / 2};
  }
  void doubleClick(long pos) {
    QWidget* vp = sci->viewport();
    const QPointF at(pointOf(pos));
    const QPointF global = vp->mapToGlobal(at);
    auto mouse = [&](QEvent::Type type, Qt::MouseButtons buttons) {
      QMouseEvent e(type, at, global, Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(vp, &e);
    };
    mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, Qt::NoButton);
    mouse(QEvent::MouseButtonDblClick, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, Qt::NoButton);
    QApplication::processEvents();
  }
  std::string selection() {
    const long a = send(Sci::SCI_GETSELECTIONSTART), b = send(Sci::SCI_GETSELECTIONEND);
    return text().substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
  }
  long lineStart(int line) { return send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)); }
  long firstVisible() { return send(Sci::SCI_GETFIRSTVISIBLELINE); }
  // The style of the byte at pos after the whole text has been coloured.
  int styleAt(long pos) {
    send(Sci::SCI_COLOURISE, 0, -1);
    return static_cast<int>(send(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
  }

  QsciScintilla* sci;
};

// Colouring cost of the SXB editor on a 2000-line program with embedded
// assembler blocks, offscreen: what one keystroke in the middle of the
// program makes the editor restyle (from the changed line to the end of the
// view), the same with the repaint, and the whole program restyled.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontDatabase>
#include <memory>
#include <string>

#include "workbench/editor/sxb_editor_support.h"

namespace {
using Sci = QsciScintillaBase;

QApplication& App() {
  static int argc = 1;
  static char name[] = "editor_bench";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *app;
}

std::string Program() {
  std::string p;
  for (int i = 0; i < 2000; ++i) {
    const int k = i % 40;
    if (k == 0) p += "LOOP" + std::to_string(i) + ": ! next block\n";
    else if (k == 10) p += "  ASM\n";
    else if (k > 10 && k < 15) p += "       MOV  R" + std::to_string(k) + ",R1     copy it\n";
    else if (k == 15) p += "  ASMEND\n";
    else if (k % 3 == 0) p += "  REM counting " + std::to_string(i) + "\n";
    else
      p += "  DISPLAY AT(" + std::to_string(k % 24 + 1) + ",1):\"LINE " + std::to_string(i) +
           "\" :: X=X+1.5E2 :: IF X>100 THEN GOSUB LOOP0\n";
  }
  return p;
}

// An editor showing line 1000 of the program, fully coloured.
struct Fixture {
  Fixture() {
    editor.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    support = new SxbEditorSupport(&editor, nullptr);
    editor.resize(900, 700);
    editor.show();
    const std::string text = Program();
    editor.SendScintilla(Sci::SCI_SETTEXT, text.c_str());
    editor.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    editor.setFirstVisibleLine(990);
    QApplication::processEvents();
    at = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 1000UL) + 20;
  }
  // Types one character, or takes it away again, at line 1000.
  void keystroke() {
    if (typed) editor.SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(at), 1L);
    else editor.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(at), "X");
    typed = !typed;
  }
  long viewEnd() {
    const long last = editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE) + editor.SendScintilla(Sci::SCI_LINESONSCREEN);
    return editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(last + 1));
  }
  QApplication& app = App();  // before the widget
  QsciScintilla editor;
  SxbEditorSupport* support;
  long at = 0;
  bool typed = false;
};
}  // namespace

// The restyle one keystroke asks for: from the changed line to the end of
// the view.
static void BM_RestyleAfterKeystroke(benchmark::State& state) {
  Fixture f;
  const long end = f.viewEnd();
  for (auto _ : state) {
    f.keystroke();
    f.editor.SendScintilla(Sci::SCI_COLOURISE, static_cast<unsigned long>(f.at), end);
    benchmark::DoNotOptimize(f.editor.SendScintilla(Sci::SCI_GETENDSTYLED));
  }
}
BENCHMARK(BM_RestyleAfterKeystroke)->Unit(benchmark::kMicrosecond);

// One keystroke with the repaint of the view (which restyles what it shows).
static void BM_KeystrokeWithRepaint(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    f.keystroke();
    f.editor.viewport()->repaint();
  }
}
BENCHMARK(BM_KeystrokeWithRepaint)->Unit(benchmark::kMicrosecond);

// The whole program restyled, as after loading it.
static void BM_RestyleWholeProgram(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    f.editor.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    benchmark::DoNotOptimize(f.editor.SendScintilla(Sci::SCI_GETENDSTYLED));
  }
}
BENCHMARK(BM_RestyleWholeProgram)->Unit(benchmark::kMicrosecond);

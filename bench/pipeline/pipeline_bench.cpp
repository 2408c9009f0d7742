// Build Project on a 2000-line SXB program, from the command to the summary,
// and its two pipeline calls on their own: the translator (SXB to XB text)
// and the tokenizer (XB text to PROGRAM, MERGE and .vxr files). The time of
// the GUI's share is the whole build less the two calls.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "common/file_util.h"
#include "language/sxb_translator.h"
#include "language/tokenizer.h"
#include "workbench/main_window.h"
#include "workbench/pages/log_page.h"

namespace fs = std::filesystem;

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "pipeline_bench";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *app;
}

// 2000 short SXB lines (about 19 KB of program, which fits the 24 KB of the
// 32K memory expansion): assignments, PRINTs and a label every 50 lines.
struct Folder {
  fs::path dir;
  Folder() {
    dir = fs::temp_directory_path() / ("quorvel-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir / "lib");
    std::string s;
    for (int i = 0; i < 2000; ++i) {
      std::string v(1, static_cast<char>('A' + i % 26));
      if (i % 50 == 0) s += "L" + std::to_string(i) + ": ";
      s += (i % 2 == 0 ? "PRINT " + v : v + "=" + std::to_string(i % 10)) + "\n";
    }
    WriteFileAtomic(dir / "big.sxb", s);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string Name(const char* n) const { return (dir / n).string(); }
};

// The workbench started with the program of the folder, dialog forms made.
std::unique_ptr<MainWindow> OpenWorkbench(const Folder& f) {
  App();
  MainWindow::Options o;
  o.programPath = f.dir / "quorvel";
  o.arguments = {QString::fromStdString(f.Name("big.sxb"))};
  auto form = std::make_unique<MainWindow>(o);
  return form;
}

const std::string kOptions = "-debug";  // debug lines on, no standard library

void BM_Translator(benchmark::State& state) {
  Folder f;
  SxbTranslatorEnv env;
  env.program_dir = f.dir;
  for (auto _ : state) {
    int32_t r = ConvertSxbToXb(env, f.Name("big.sxb"), f.Name("big.xb"), 100, 5, 20000, 30000, TLogProc(), "", "",
                               kOptions);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_Translator)->Unit(benchmark::kMillisecond);

void BM_Tokenizer(benchmark::State& state) {
  Folder f;
  SxbTranslatorEnv env;
  env.program_dir = f.dir;
  ConvertSxbToXb(env, f.Name("big.sxb"), f.Name("big.xb"), 100, 5, 20000, 30000, TLogProc(), "", "", kOptions);
  for (auto _ : state) {
    std::string firstError;
    xbt::Tokenizer t{[&firstError](int level, const std::string& msg) {
      if (level == 0 && firstError.empty()) firstError = msg;
    }};
    int32_t r = t.TokenizeFile(f.Name("big.xb"), f.Name("big"), f.Name("big-M"), f.Name("big.vxr"), "-mem=auto ");
    if (r != 0 || !firstError.empty()) state.SkipWithError(("tokenizer failed: " + firstError).c_str());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_Tokenizer)->Unit(benchmark::kMillisecond);

// The whole command in the workbench: saving, both calls, loading the XB
// page, the log (verbosity 3), the summary, gauge and project file.
void BM_BuildProject(benchmark::State& state) {
  Folder f;
  auto form = OpenWorkbench(f);
  form->show();
  QApplication::processEvents();
  form->findChild<QCheckBox*>("cbStandardLib")->setChecked(false);
  form->findChild<QLineEdit*>("MaskEdit2")->setText("5");  // 2000 lines from 100 stay below the GOSUB lines
  // A build with problems ends with the Attention box: closed at once, so
  // the run reports the problem instead of waiting.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  closer.start(50);
  for (auto _ : state) {
    form->buildProject();
    if (form->workspace().log.errors() + form->workspace().log.warnings() != 0) {
      state.SkipWithError(("the build logged problems:\n" + form->logPage().text()).c_str());
      break;
    }
  }
  form.reset();
}
BENCHMARK(BM_BuildProject)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The saving part of the build on its own (the build saves twice): the SXB
// and XB text, the .cset file and the project file, whose keys each reach
// the disk at once.
void BM_SaveProject(benchmark::State& state) {
  Folder f;
  auto form = OpenWorkbench(f);
  for (auto _ : state) benchmark::DoNotOptimize(form->saveProgram());
  form.reset();
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

}  // namespace

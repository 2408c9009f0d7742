// Start-up time of the workbench: the main window and every dialog form are
// created offscreen with a 2000-line SXB program named on the command line,
// and the run ends when the window has been shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "workbench/main_window.h"

namespace fs = std::filesystem;

namespace {
QApplication& App() {
  static int argc = 1;
  static char name[] = "workbench_bench";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *app;
}

fs::path MakeProgramFolder() {
  std::random_device rd;
  fs::path dir = fs::temp_directory_path() / ("quorvel-bench-" + std::to_string(rd()));
  fs::create_directories(dir / "lib");
  std::ofstream f(dir / "big.sxb", std::ios::binary);
  for (int i = 0; i < 2000; ++i) {
    if (i % 50 == 0) f << "LABEL" << i << ":\n";
    f << "  DISPLAY AT(" << (i % 24 + 1) << ",1):\"LINE " << i << "\" :: X=X+" << i << "\n";
  }
  return dir;
}
}  // namespace

static void BM_StartupUntilShown(benchmark::State& state) {
  App();
  fs::path dir = MakeProgramFolder();
  for (auto _ : state) {
    MainWindow::Options o;
    o.programPath = dir / "quorvel";
    o.arguments = {QString::fromStdString((dir / "big.sxb").string())};
    auto form = std::make_unique<MainWindow>(o);
      form->show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(form->isVisible());
    state.PauseTiming();
      form.reset();
    state.ResumeTiming();
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_StartupUntilShown)->Unit(benchmark::kMillisecond);

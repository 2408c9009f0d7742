// The window's side of the emulator integration: the Load, Run and Compile
// buttons, the default scripts, the hidden test command, the automatic
// action after a build, the compiler patch question, the assembler step and
// the Preferences "Patch" command.
#include <QMessageBox>

#include "common/file_util.h"
#include "workbench/assembler_run/assembler_run.h"
#include "workbench/integration/integration_texts.h"
#include "workbench/integration_parts.h"
#include "workbench/main_window.h"
#include "workbench/pages/log_page.h"
#include "workbench/pages/project_page.h"
#include "workbench/pages/sxb_editor_page.h"
#include "workbench/preferences/preferences_dialog.h"
#include "workbench/texts.h"
#include "workbench/widgets/qt_text.h"

// A link or sleeper given in options_ is used as is; otherwise parts owns an X11EmulatorLink or a
// Waiter built here.
void MainWindow::setUpIntegration() {
  integration_ = std::make_unique<IntegrationParts>();
  IntegrationParts& parts = *integration_;
  parts.link = options_.emulatorLink;
  if (!parts.link) {
    parts.ownLink = std::make_unique<X11EmulatorLink>();
    parts.link = parts.ownLink.get();
  }
  parts.sleeper = options_.sleeper;
  if (!parts.sleeper) {
    parts.ownWaiter = std::make_unique<Waiter>();
    parts.sleeper = parts.ownWaiter.get();
  }
  // The runner keeps references to the link, the sleeper and parts.files, so they must stay alive
  // as long as the runner is used.
  parts.runner = std::make_unique<IntegrationRunner>(*parts.link, *parts.sleeper, parts.files, logProc());
  parts.runner->SetDialog([this](const std::string& caption, const std::string& question) {
    // Yes gives true; Cancel or closing the box gives false, which the runner treats as stopping
    // the script.
    return QMessageBox::question(this, Q(caption), Q(question), QMessageBox::Yes | QMessageBox::Cancel) ==
           QMessageBox::Yes;
  });
  // A false return from runAssemblerFor stops the running script.
  parts.runner->SetAssemblerStep([this](const std::string& source) { return runAssemblerFor(source); });

  connect(logPage_, &LogPage::loadClicked, this,
          [this] { runCommand([this] { runIntegrationAction(IntegrationAction::kLoad); }); });
  connect(logPage_, &LogPage::runClicked, this,
          [this] { runCommand([this] { runIntegrationAction(IntegrationAction::kRun); }); });
  connect(logPage_, &LogPage::compileClicked, this,
          [this] { runCommand([this] { runIntegrationAction(IntegrationAction::kCompile); }); });
  // The hidden test command: enabled, but its menu item is never shown.
  commands_->bind(Command::kSpecialFunction, [this] { integrationRunner().SendTestLine(integrationSettings()); });
}

// Valid only after setUpIntegration has created integration_.
IntegrationRunner& MainWindow::integrationRunner() { return *integration_->runner; }
Sleeper& MainWindow::integrationSleeper() { return *integration_->sleeper; }

// A copy taken now: a script sees the settings as they were when it started.
IntegrationSettings MainWindow::integrationSettings() const {
  IntegrationSettings s;
  s.targetKind = settings_.targetKind;
  s.targetId = settings_.targetId;
  s.delayText = settings_.delayText;
  s.asmTimeout = settings_.asmTimeout;
  return s;
}

void MainWindow::runIntegrationAction(IntegrationAction action) {
  // Only Run can be refused (when customAsmEmbedded is set), so only Run gets a message box; the
  // others pass an empty function.
  std::function<void(const std::string&, const std::string&)> errorBox;
  if (action == IntegrationAction::kRun) {
    errorBox = [this](const std::string& text, const std::string& caption) {
      QMessageBox::critical(this, Q(caption), Q(text), QMessageBox::Ok);
    };
  }
  // The pressed button is drawn before the script blocks.
  if (action == IntegrationAction::kCompile) logPage_->repaintButtons();
  // The SXB page is shown whenever the window was found, also when the script stopped early.
  if (RunIntegrationAction(integrationRunner(), action, projectPage_->script(action), integrationSettings(),
                           workspace_.customAsmEmbedded, errorBox))
    showPage(sxbPage_);
}

std::vector<std::string> MainWindow::defaultScript(IntegrationAction action) {
  const std::string device = IntegrationDevice(settings_);
  switch (action) {
    case IntegrationAction::kLoad: return DefaultLoadScript(device, projectPage_->programFile());
    case IntegrationAction::kRun: return DefaultRunScript(device, projectPage_->programFile());
    case IntegrationAction::kCompile: break;
  }
  return DefaultCompileScript(device, projectPage_->mergeFile(), settings_.asmPath);
}

void MainWindow::runAutoIntegrationAction() {
  // Target kind 0 is None, so nothing runs automatically without a target; an empty autoAction
  // also means nothing runs.
  if (settings_.targetKind <= 0) return;
  if (auto action = projectPage_->autoAction()) runIntegrationAction(*action);
}

void MainWindow::offerCompilerPatch(const std::string& patchLine) {
  namespace txt = integration_texts;
  // The same patch line as last time is not asked about again; a No also remembers the line, so
  // the question stays away until the line changes.
  if (patchLine == workspace_.lastPatchLine) return;
  QMessageBox box(QMessageBox::Question, Q(txt::kPatchCaption), Q(txt::kPatchQuestion),
                  QMessageBox::Yes | QMessageBox::No, this);
  if (box.exec() != QMessageBox::Yes) {
    workspace_.lastPatchLine = patchLine;
    return;
  }
  // Only a patch that really reached the emulator is remembered; otherwise
  // the question comes again with the next build.
  if (RunCompilerPatch(integrationRunner(), patchLine, integrationSettings())) workspace_.lastPatchLine = patchLine;
}

bool MainWindow::runAssemblerFor(const std::string& source) {
  // Without an assembler path the step logs a warning and returns false, which stops the script at
  // its ":ASSEMBLER. " line.
  if (settings_.asmPath.empty()) {
    logMessage(kLogWarning, integration_texts::kNoAssembler + source);
    return false;
  }
  AssemblerSettings s;
  s.asm_path = settings_.asmPath;
  s.include_dir = settings_.asmIncludeDir;
  s.listing = settings_.asmListing;
  s.timeout_seconds = settings_.asmTimeout;
  s.verbosity = projectPage_->verbosity();
  s.origin = projectPage_->assemblerOrigin();
  AssemblerHooks hooks;
  hooks.log = logProc();
  hooks.show_error = [this](const std::string& text) { QMessageBox::critical(this, texts::kError, Q(text)); };
  hooks.refresh_log = [this] { logPage_->refresh(); };
  // The compiler in the emulator writes names of its own case.
  std::string file = source;
  // When no case-insensitive match is found, the name from the script is passed unchanged.
  if (auto found = FindFileNoCase(source)) file = found->string();
  return RunAssemblerStep(file, s, hooks);
}

// Returns a sender that pastes one line through the runner's own KeystrokeSender, so it uses
// whatever keystroke delay was set last; true only when the whole paste was typed.
std::function<bool(const std::string& line)> MainWindow::preferencesPatchSender() {
  return [this](const std::string& line) {
    // No open Preferences dialog means nothing is sent.
    if (!preferences_) return false;
    // The guard keeps the main window from closing during the nested waits of the paste.
    IntegrationBusyGuard busy;
    IntegrationParts& parts = *integration_;
    // The target the dialog shows, chosen or not yet stored.
    const EmulatorWindow w = FindEmulatorWindow(*parts.link, preferences_->TargetKind(), preferences_->TargetId());
    if (w == 0) return false;
    KeystrokeSender& sender = parts.runner->sender();
    const bool sent = sender.SendLine(w, line);
    // Held modifiers are released whether or not the paste succeeded.
    sender.ReleaseHeldKeys();
    return sent;
  };
}

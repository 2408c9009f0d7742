// The main window's side of the emulator integration: the Load, Run and
// Compile buttons, the Auto boxes, the default scripts on a double-click, the
// hidden test command, the automatic action after a build, the compiler patch
// question, the assembler step and the Preferences "Patch" command.
#include "workbench/integration_wiring.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTextBlock>

#include "common/file_util.h"
#include "workbench/assembler_run/assembler_run.h"
#include "workbench/forms.h"
#include "workbench/integration/integration_texts.h"
#include "workbench/main_window.h"
#include "workbench/texts.h"

namespace {

QString Q(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toLatin1().toStdString(); }
// The Preferences dialog's texts are UTF-8; the integration works on 8-bit text.
std::string FromUtf8(const std::string& s) { return S(QString::fromStdString(s)); }

// Calls a handler on a double-click into a widget.
class DoubleClickFilter : public QObject {
 public:
  DoubleClickFilter(QObject* parent, std::function<void()> onDoubleClick)
      : QObject(parent), on_(std::move(onDoubleClick)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick) on_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> on_;
};

}  // namespace

std::vector<std::string> MemoLines(const QPlainTextEdit* memo) {
  std::vector<std::string> lines;
  if (memo->document()->isEmpty()) return lines;
  for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) lines.push_back(S(b.text()));
  return lines;
}

void SetMemoLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
  QStringList l;
  for (const auto& s : lines) l << Q(s);
  memo->setPlainText(l.join('\n'));
}

void TForm1::SetUpIntegration() {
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
  parts.runner = std::make_unique<IntegrationRunner>(*parts.link, *parts.sleeper, parts.files, LogProc());
  parts.runner->SetDialog([this](const std::string& caption, const std::string& question) {
    return QMessageBox::question(this, Q(caption), Q(question), QMessageBox::Yes | QMessageBox::Cancel) ==
           QMessageBox::Yes;
  });
  parts.runner->SetAssemblerStep([this](const std::string& source) { return RunAssemblerFor(source); });

  // Three memos of equal width; the buttons under the log spread evenly.
  if (auto* grid = qobject_cast<QGridLayout*>(GroupBoxIntegration->layout())) {
    for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
  }
  if (auto* row = qobject_cast<QBoxLayout*>(PanelInt->layout())) {
    for (int i = row->count(); i >= 0; --i) row->insertStretch(i, 1);
  }
  const std::pair<QPushButton*, void (TForm1::*)()> buttons[] = {
      {BbIntLoad, &TForm1::BbIntLoadClick},
      {BbIntRun, &TForm1::BbIntRunClick},
      {BbIntCompile, &TForm1::BbIntCompileClick},
  };
  for (const auto& [button, handler] : buttons) {
    button->setEnabled(true);
    connect(button, &QPushButton::clicked, this, [this, handler = handler] { RunCommand([&] { (this->*handler)(); }); });
  }

  // The Auto boxes exclude each other, also when a project file ticks more.
  connect(CBIntAutoLoad, &QCheckBox::toggled, this, &TForm1::CBIntAutoLoadClick);
  connect(CBIntAutoRun, &QCheckBox::toggled, this, &TForm1::CBIntAutoRunClick);
  connect(CBIntAutoCompile, &QCheckBox::toggled, this, &TForm1::CBIntAutoCompileClick);

  const std::pair<QPlainTextEdit*, void (TForm1::*)()> memos[] = {
      {MemoIntLoad, &TForm1::MemoIntLoadDblClick},
      {MemoIntRun, &TForm1::MemoIntRunDblClick},
      {MemoIntCompile, &TForm1::MemoIntCompileDblClick},
  };
  for (const auto& [memo, handler] : memos) {
    memo->viewport()->installEventFilter(
        new DoubleClickFilter(memo, [this, handler = handler] { RunCommand([&] { (this->*handler)(); }); }));
  }

  // The hidden test command: enabled, but its menu item is never shown.
  MnSpecial->setEnabled(true);
  connect(MnSpecial, &QAction::triggered, this, [this] { RunCommand([this] { MnSpecialClick(); }); });
}

IntegrationRunner& TForm1::Runner() { return *integration_->runner; }

IntegrationSettings TForm1::CurrentIntegrationSettings() const {
  IntegrationSettings s;
  if (FormPrefs) {
    s.targetKind = FormPrefs->TargetKind();
    s.targetId = FromUtf8(FormPrefs->TargetId());
    s.delayText = FromUtf8(FormPrefs->DelayText());
  }
  s.asmTimeout = AsmTimeout;
  return s;
}

// ---------------------------------------------------------- buttons ----

namespace {
void ShowSxbPage(TForm1& f) { f.PageControl1->setCurrentWidget(f.TabSheet1); }
}  // namespace

void TForm1::BbIntLoadClick() {
  if (RunIntegrationAction(Runner(), IntegrationAction::kLoad, MemoLines(MemoIntLoad), CurrentIntegrationSettings(),
                           CustomAsmEmbedded, nullptr))
    ShowSxbPage(*this);
}

void TForm1::BbIntRunClick() {
  auto errorBox = [this](const std::string& text, const std::string& caption) {
    QMessageBox::critical(this, Q(caption), Q(text), QMessageBox::Ok);
  };
  if (RunIntegrationAction(Runner(), IntegrationAction::kRun, MemoLines(MemoIntRun), CurrentIntegrationSettings(),
                           CustomAsmEmbedded, errorBox))
    ShowSxbPage(*this);
}

void TForm1::BbIntCompileClick() {
  // The pressed button is drawn before the script blocks.
  PanelInt->repaint();
  if (RunIntegrationAction(Runner(), IntegrationAction::kCompile, MemoLines(MemoIntCompile),
                           CurrentIntegrationSettings(), CustomAsmEmbedded, nullptr))
    ShowSxbPage(*this);
}

void TForm1::CBIntAutoLoadClick() {
  if (!CBIntAutoLoad->isChecked()) return;
  CBIntAutoRun->setChecked(false);
  CBIntAutoCompile->setChecked(false);
}

void TForm1::CBIntAutoRunClick() {
  if (!CBIntAutoRun->isChecked()) return;
  CBIntAutoLoad->setChecked(false);
  CBIntAutoCompile->setChecked(false);
}

void TForm1::CBIntAutoCompileClick() {
  if (!CBIntAutoCompile->isChecked()) return;
  CBIntAutoLoad->setChecked(false);
  CBIntAutoRun->setChecked(false);
}

// ---------------------------------------------------- default scripts ----

void TForm1::FillDefaultScript(QPlainTextEdit* memo) {
  // A memo with any line, even an empty one, is left alone.
  if (!memo->document()->isEmpty()) return;
  const std::string program = S(EdFileXB->text());
  if (memo == MemoIntLoad) SetMemoLines(memo, DefaultLoadScript(IntDevice, program));
  else if (memo == MemoIntRun) SetMemoLines(memo, DefaultRunScript(IntDevice, program));
  else SetMemoLines(memo, DefaultCompileScript(IntDevice, S(EdFileXBM->text()), AsmPath));
}

void TForm1::MemoIntLoadDblClick() { FillDefaultScript(MemoIntLoad); }
void TForm1::MemoIntRunDblClick() { FillDefaultScript(MemoIntRun); }
void TForm1::MemoIntCompileDblClick() { FillDefaultScript(MemoIntCompile); }

void TForm1::MnSpecialClick() { Runner().SendTestLine(CurrentIntegrationSettings()); }

// ------------------------------------------------ build's follow-ups ----

void TForm1::RunAutoIntegrationAction() {
  if (!FormPrefs || FormPrefs->TargetKind() <= 0) return;
  if (CBIntAutoLoad->isChecked()) BbIntLoadClick();
  else if (CBIntAutoRun->isChecked()) BbIntRunClick();
  else if (CBIntAutoCompile->isChecked()) BbIntCompileClick();
}

void TForm1::OfferCompilerPatch(const std::string& patch_line) {
  namespace txt = integration_texts;
  if (patch_line == LastPatchLine) return;
  QMessageBox box(QMessageBox::Question, Q(txt::kPatchCaption), Q(txt::kPatchQuestion),
                  QMessageBox::Yes | QMessageBox::No, this);
  if (box.exec() != QMessageBox::Yes) {
    LastPatchLine = patch_line;
    return;
  }
  // Only a patch that really reached the emulator is remembered; otherwise
  // the question comes again with the next build.
  if (RunCompilerPatch(Runner(), patch_line, CurrentIntegrationSettings())) LastPatchLine = patch_line;
}

// ---------------------------------------------------- assembler step ----

bool TForm1::RunAssemblerFor(const std::string& source) {
  if (AsmPath.empty()) {
    LogMessage(kLogWarning, integration_texts::kNoAssembler + source);
    return false;
  }
  AssemblerSettings s;
  s.asm_path = AsmPath;
  s.include_dir = AsmIncludeDir;
  s.listing = AsmListing;
  s.timeout_seconds = AsmTimeout;
  s.verbosity = TrackBarVerbose->value();
  if (cbAORG->currentIndex() > 0) s.origin = S(cbAORG->currentText());
  AssemblerHooks hooks;
  hooks.log = LogProc();
  hooks.show_error = [this](const std::string& text) { QMessageBox::critical(this, texts::kError, Q(text)); };
  hooks.refresh_log = [this] {
    QScrollBar* bar = Log->verticalScrollBar();
    bar->setValue(bar->maximum());
    Log->viewport()->repaint();
  };
  // The compiler in the emulator writes names of its own case.
  std::string file = source;
  if (auto found = FindFileNoCase(source)) file = found->string();
  return RunAssemblerStep(file, s, hooks);
}

// -------------------------------------------------- Preferences patch ----

std::function<bool(const std::string& line)> TForm1::PreferencesPatchSender() {
  return [this](const std::string& line) {
    if (!FormPrefs) return false;
    IntegrationBusyGuard busy;
    IntegrationParts& parts = *integration_;
    const EmulatorWindow w =
        FindEmulatorWindow(*parts.link, FormPrefs->TargetKind(), FromUtf8(FormPrefs->TargetId()));
    if (w == 0) return false;
    KeystrokeSender& sender = parts.runner->sender();
    const bool sent = sender.SendLine(w, line);
    sender.ReleaseHeldKeys();
    return sent;
  };
}

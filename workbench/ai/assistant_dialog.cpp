/*
 * Implements the assistant dialog: the constructor lays out the options, prompt and code areas and
 * wires the buttons, and each show by the program reloads the model list and copies the editor's
 * selection into the code area. AskGemini gathers context file names, the program, the snippet
 * taken at show time and the chat history, and passes them with the prompt to the client while the
 * controls are disabled. It then replaces the code area with the answer and appends the exchange
 * to history_. InsertAnswer puts the code area's text, or only the part between its first and last
 * fence lines, into the editor.
 */
#include "workbench/ai/assistant_dialog.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/file_util.h"
#include "common/text.h"
#include "workbench/ai/editor_access.h"
#include "workbench/ai/gemini_client.h"

namespace at = assistant_texts;

namespace {

// The size is passed explicitly so embedded zero bytes are kept; Latin-1 maps each byte to one
// character.
QString FromLatin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
std::string ToLatin1(const QString& s) { return s.toLatin1().toStdString(); }

void Append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}

// A Markdown code fence is a line starting with three backticks, such as "```basic"; shorter lines
// compare unequal and are not fences.
bool IsFence(const std::string& line) { return line.compare(0, 3, "```") == 0; }

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so it is never replaced again: Replace("a\nb",
  // "\n", "\r\n") gives "a\r\nb" and the next search starts at index 3, finding nothing.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Editor text with "\n" line ends, as the text areas hold it.
QString ToMemoText(const std::string& text) { return FromLatin1(Replace(Replace(text, "\r\n", "\n"), "\r", "\n")); }

}  // namespace

AssistantDialog::AssistantDialog(GeminiService& client, EditorAccess& editor, std::filesystem::path aiFolder,
                                 TLogProc log, QWidget* parent)
    : QDialog(parent), client_(client), editor_(editor), aiFolder_(std::move(aiFolder)), log_(std::move(log)) {
  setObjectName("FormGemini");
  setWindowTitle(at::kCaption);
  // The system's fixed-width font for the code area keeps program columns aligned.
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

  auto* options = new QGroupBox("Options");
  auto* optionsLayout = new QHBoxLayout(options);
  modelCombo_ = new QComboBox;
  modelCombo_->setObjectName("cbModel");
  // Room for 24 characters, so long model names fit without the combo resizing.
  modelCombo_->setMinimumContentsLength(24);
  modeCombo_ = new QComboBox;
  modeCombo_->setObjectName("cbGMode");
  // The index is the mode number of Settings (0, 1, 2); 1 is preselected as its default.
  modeCombo_->addItems({"Interpreter", "compilable", "Compiler only"});
  modeCombo_->setCurrentIndex(1);
  askButton_ = new QPushButton(style()->standardIcon(QStyle::SP_MessageBoxQuestion), "Ask Gemini");
  askButton_->setObjectName("bbGemini");
  optionsLayout->addWidget(new QLabel("Model "));
  optionsLayout->addWidget(modelCombo_, 1);
  optionsLayout->addWidget(new QLabel("Mode"));
  optionsLayout->addWidget(modeCombo_);
  optionsLayout->addWidget(askButton_);

  auto* prompt = new QGroupBox("Prompt");
  auto* promptLayout = new QVBoxLayout(prompt);
  promptEdit_ = new QPlainTextEdit;
  promptEdit_->setObjectName("MemoPrompt");
  promptLayout->addWidget(promptEdit_);

  auto* code = new QGroupBox("Code");
  auto* codeLayout = new QVBoxLayout(code);
  codeEdit_ = new QPlainTextEdit;
  codeEdit_->setObjectName("MemoCode");
  codeEdit_->setFont(fixed);
  codeEdit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  codeLayout->addWidget(codeEdit_, 1);
  auto* buttons = new QHBoxLayout;
  clearHistoryButton_ = new QToolButton;
  clearHistoryButton_->setObjectName("SpeedButton1");
  clearHistoryButton_->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
  clearHistoryButton_->setToolTip("Deletes previous chat history");
  processing_ = new QLabel;
  processing_->setObjectName("imProcessing");
  processing_->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(24, 24));
  processing_->hide();
  okButton_ = new QPushButton(at::kInsert);
  okButton_->setObjectName("bbok");
  okButton_->setDefault(true);
  cancelButton_ = new QPushButton("Cancel");
  cancelButton_->setObjectName("bbCancel");
  buttons->addWidget(clearHistoryButton_);
  buttons->addWidget(processing_);
  buttons->addStretch(1);
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  codeLayout->addLayout(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(options);
  layout->addWidget(prompt, 1);
  // Stretch factors 1 and 3 give the code area three quarters of the spare height.
  layout->addWidget(code, 3);
  resize(760, 640);

  // activated fires only on a user's choice, not on setCurrentIndex, so Prepare's selections do
  // not trigger these handlers.
  connect(modelCombo_, &QComboBox::activated, this, [this] { settings_.model = ToLatin1(modelCombo_->currentText()); });
  connect(modeCombo_, &QComboBox::activated, this, [this](int index) { settings_.mode = index; });
  connect(askButton_, &QPushButton::clicked, this, &AssistantDialog::AskGemini);
  connect(okButton_, &QPushButton::clicked, this, &AssistantDialog::InsertAnswer);
  connect(cancelButton_, &QPushButton::clicked, this, &AssistantDialog::reject);
  connect(clearHistoryButton_, &QToolButton::clicked, this, &AssistantDialog::ClearHistory);
}

void AssistantDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, e.g. restoring a minimised window; only a
  // show by the program prepares the dialog again, so such restores keep the areas' edits.
  if (!event->spontaneous()) Prepare();
}

void AssistantDialog::Prepare() {
  LoadModels();
  codeEdit_->setPlainText(ToMemoText(editor_.SelectedText()));
  // With an empty selection the answer will be inserted at the caret; otherwise it replaces the
  // selection, hence the Update caption.
  okButton_->setText(codeEdit_->toPlainText().isEmpty() ? at::kInsert : at::kUpdate);
  // findText gives -1 for a model missing from the list, which leaves the combo with no current
  // entry.
  modelCombo_->setCurrentIndex(modelCombo_->findText(FromLatin1(settings_.model)));
  // No model chosen yet (a first start): the list's first entry.
  if (settings_.model.empty() && modelCombo_->count() > 0) {
    modelCombo_->setCurrentIndex(0);
    settings_.model = ToLatin1(modelCombo_->currentText());
  }
  // A stored mode outside 0..2, e.g. 5, falls back to 1 before it is used as a combo index.
  if (settings_.mode < 0 || settings_.mode > 2) settings_.mode = 1;
  modeCombo_->setCurrentIndex(settings_.mode);
  promptEdit_->setFocus();
  // The selection as it was at show time; AskGemini keeps sending it as <Snippet> even after
  // answers have replaced the code area.
  snippet_ = SplitLines(CodeText());
}

void AssistantDialog::LoadModels() {
  const std::filesystem::path file = aiFolder_ / at::kModelsFile;
  std::string bytes;
  std::error_code ec;
  // On a missing or unreadable file the function returns before clear(), so the combo keeps its
  // previous entries.
  if (!std::filesystem::exists(file, ec) || !ReadFileBytes(file, bytes)) {
    log_(kLogWarning, "Gemini Models File not found (\"lib/ai/models.txt\")");
    return;
  }
  modelCombo_->clear();
  for (std::string name : SplitLines(bytes)) {
    while (!name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) modelCombo_->addItem(FromLatin1(name));
  }
  log_(kLogVerbose, "Read " + std::to_string(modelCombo_->count()) + " Gemini Models.");
}

std::string AssistantDialog::CodeText() const { return ToLatin1(codeEdit_->toPlainText()); }

std::vector<std::string> AssistantDialog::ContextNames(bool standardLib, int mode,
                                                       const std::vector<std::string>& packages,
                                                       const std::filesystem::path& aiFolder, const TLogProc& log) {
  // The three base context files always come first, then the standard library, the mode's files
  // and the packages, in that order.
  std::vector<std::string> names{"intro.txt", "XB-11.txt", "sxb.txt"};
  if (standardLib) {
    names.push_back("Quorvel-StdLib.txt");
    log(kLogUnbelievable, "  Gemini context added: Standard-Library");
  }
  // Mode 1 adds the compiler text; mode 2 adds it and the assembler text as well.
  if (mode > 0) {
    names.push_back("XB29-Compiler.txt");
    log(kLogUnbelievable, "  Gemini context added: XB 2.9 Compiler");
  }
  if (mode == 2) {
    names.push_back("ASM.txt");
    log(kLogUnbelievable, "  Gemini context added: Embedded ASM");
  }
  for (const std::string& entry : packages) {
    // A package entry "gfx.xbpkg" is looked up as "gfx.txt" in aiFolder; entries without such a
    // file are only logged.
    const std::string name = std::filesystem::path(entry).replace_extension(".txt").string();
    std::error_code ec;
    if (std::filesystem::exists(aiFolder / name, ec)) {
      names.push_back(name);
      log(kLogUnbelievable, "  Gemini context added: " + name);
    } else {
      log(kLogVerbose, "  Gemini no context for: " + entry);
    }
  }
  return names;
}

std::vector<std::string> AssistantDialog::ExtraLines(const std::vector<std::string>& program,
                                                     const std::vector<std::string>& snippet,
                                                     const std::vector<std::string>& history) {
  // The program is always wrapped in tags, even when empty; the snippet and history blocks appear
  // only when they have lines.
  std::vector<std::string> extra{"<Program>"};
  Append(extra, program);
  extra.push_back("</Program>");
  if (!snippet.empty()) {
    extra.push_back("<Snippet>");
    Append(extra, snippet);
    extra.push_back("</Snippet>");
  }
  if (!history.empty()) {
    extra.push_back("<History>");
    Append(extra, history);
    extra.push_back("</History>");
  }
  return extra;
}

void AssistantDialog::SetBusy(bool busy) {
  busy_ = busy;
  // Every control that could start or alter a request is disabled; cancelButton_ stays enabled so
  // reject can abort.
  for (QWidget* w : std::initializer_list<QWidget*>{modelCombo_, modeCombo_, askButton_, promptEdit_, codeEdit_,
                                                    okButton_, clearHistoryButton_})
    w->setEnabled(!busy);
  processing_->setVisible(busy);
  // Forces an immediate paint so the indicator is visible before AskWithContext is called.
  if (busy) processing_->repaint();
}

void AssistantDialog::AskGemini() {
  // Prevents a second request while one is running.
  if (busy_) return;
  log_(kLogVerbose, "Initialize Gemini.");
  // Init runs for every question, so model and mode chosen in the combos take effect on the next
  // ask.
  client_.Init(settings_.key, settings_.url, settings_.model);
  const std::vector<std::string> names =
      ContextNames(libraries_.standardLib, settings_.mode, libraries_.packages, aiFolder_, log_);
  const std::vector<std::string> extra = ExtraLines(editor_.Lines(), snippet_, history_);
  const std::vector<std::string> prompt = SplitLines(ToLatin1(promptEdit_->toPlainText()));
  // code holds the code area's lines on entry and the answer lines on return; when the client
  // throws, it leaves its error text there.
  std::vector<std::string> code = SplitLines(CodeText());

  SetBusy(true);
  std::string failure;
  try {
    client_.AskWithContext(prompt, names, extra, code);
  } catch (const std::exception& e) {
    failure = e.what();
    // An exception with an empty message still counts as a failure through this fallback text.
    if (failure.empty()) failure = "Unknown error.";
  }
  // The controls come back and the client is told Done on success and failure alike.
  SetBusy(false);
  client_.Done();
  if (!failure.empty()) {
    ShowMessage(failure);
    return;
  }
  // The answer replaces the code area's text as one undo step.
  std::string answer;
  for (const auto& line : code) answer += line + "\n";
  codeEdit_->setFocus();
  QTextCursor cursor(codeEdit_->document());
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  // Selecting the whole document and inserting inside one edit block makes the replacement a
  // single undo step.
  cursor.insertText(FromLatin1(answer));
  cursor.endEditBlock();

  // The prompt and the answer lines are recorded in User and Model tags; ExtraLines sends them as
  // <History> with the next question.
  history_.push_back("<User>");
  Append(history_, prompt);
  history_.push_back("</User>");
  history_.push_back("<Model>");
  Append(history_, code);
  history_.push_back("</Model>");
}

void AssistantDialog::InsertAnswer() {
  if (busy_) return;
  const std::string eol = editor_.LineEnd();
  const std::string whole = CodeText();
  const std::vector<std::string> lines = SplitLines(whole);
  // For the whole-text case, the code area's "\n" line ends are converted to the editor's own line
  // end.
  std::string text = Replace(whole, "\n", eol);

  // lines.size() marks "not found"; first takes the first fence and last the last later one, e.g.
  // lines "```basic", "10 PRINT", "```" give first 0 and last 2.
  size_t first = lines.size(), last = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!IsFence(lines[i])) continue;
    if (first == lines.size()) first = i;
    else
      last = i;
  }
  // With a single fence line there is no section: the whole text goes in.
  if (first < lines.size() && last < lines.size()) {
    QMessageBox box(QMessageBox::Question, at::kFenceCaption,
                    "Copy only the part between <" + FromLatin1(lines[first]) + "> and <" + FromLatin1(lines[last]) +
                        "> to your code?",
                    QMessageBox::NoButton, this);
    QPushButton* section = box.addButton(at::kCopySection, QMessageBox::AcceptRole);
    QPushButton* everything = box.addButton(at::kEverything, QMessageBox::RejectRole);
    box.setDefaultButton(section);
    box.setEscapeButton(everything);
    box.exec();
    if (box.clickedButton() == section) {
      text.clear();
      // Only the lines strictly between the fences are copied, each ending with eol; with the two
      // fences on adjacent lines the text becomes empty.
      for (size_t i = first + 1; i < last; ++i) text += lines[i] + eol;
    }
  }
  editor_.ReplaceSelection(text);
  // The dialog closes only after the editor has received the text.
  accept();
}

void AssistantDialog::ClearHistory() {
  history_.clear();
  QMessageBox::information(this, at::kCaption, at::kHistoryCleared);
}

void AssistantDialog::ShowMessage(const std::string& text) {
  QMessageBox::warning(this, at::kCaption, FromLatin1(text));
}

void AssistantDialog::reject() {
  if (busy_) {
    // Cancel or Escape during a request asks the client to abort and keeps the dialog open until
    // AskGemini returns.
    client_.Abort();
    return;
  }
  QDialog::reject();
}

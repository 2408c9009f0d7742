/*
 * Binds the editing commands of the main window to handlers that act on whichever page is shown:
 * find, replace, replace identifier, highlight, uppercase beautifier, toggle comment, undo and
 * HTML export. Find and replace use two non-modal dialogs, created on first use, whose buttons run
 * through the window's runCommand. Find Next carries a 1-based position in findPosition_ from call
 * to call, while the editor's replace starts from the Scintilla selection. Edits to the SXB editor
 * go through Scintilla target replacement inside one undo action, and edits to the XB memo replace
 * its whole text at once. Page and text changes keep Replace and Undo enabled only where they
 * apply.
 */
#include "workbench/edit_commands.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

#include "common/file_names.h"
#include "common/file_util.h"
#include "common/text.h"
#include "language/char_classes.h"
#include "language/xb_html.h"
#include "language/xb_line_scanner.h"
#include "workbench/editor/word_highlight.h"
#include "workbench/main_window.h"
#include "workbench/model/edit_text.h"
#include "workbench/pages/assembler_page.h"
#include "workbench/pages/log_page.h"
#include "workbench/pages/project_page.h"
#include "workbench/pages/sxb_editor_page.h"
#include "workbench/pages/variables_page.h"
#include "workbench/pages/xb_page.h"
#include "workbench/texts.h"
#include "workbench/widgets/qt_text.h"

namespace {

using Sci = QsciScintillaBase;

// The next match at or after the 0-based position from; with wholeWord the
// bytes around it are no word characters. npos when none.
size_t NextMatch(std::string_view text, std::string_view needle, size_t from, bool matchCase, bool wholeWord) {
  // FindInText takes and returns 1-based positions, with 0 meaning none. So the 0-based from goes
  // in as from + 1 and each hit comes back as p - 1. A hit that fails the whole-word test resumes
  // one character past it.
  for (int p = FindInText(text, needle, static_cast<int>(from) + 1, matchCase); p > 0;
       p = FindInText(text, needle, p + 1, matchCase)) {
    const size_t at = static_cast<size_t>(p - 1);
    const size_t end = at + needle.size();
    // A word boundary holds at the start or end of the text, or where the neighbouring byte is no
    // XB word character.
    if (!wholeWord || ((at == 0 || !IsXbWordChar(static_cast<unsigned char>(text[at - 1]))) &&
                       (end >= text.size() || !IsXbWordChar(static_cast<unsigned char>(text[end])))))
      return at;
  }
  return std::string_view::npos;
}

// Finds a page's memo by object name and returns null when the page has no such child; findNext
// checks for that.
QPlainTextEdit* Memo(QWidget* page, const char* name) { return page->findChild<QPlainTextEdit*>(name); }

}  // namespace

// Each bind stores a handler and also enables its command. The pageChanged call at the end then
// narrows Replace and Undo to their first state before any signal arrives.
EditCommands::EditCommands(MainWindow& window) : QObject(&window), window_(window) {
  Commands& c = window_.commands();
  c.bind(Command::kFind, [this] { find(); });
  c.bind(Command::kFindNext, [this] { findNext(); });
  c.bind(Command::kReplace, [this] { openReplace(); });
  c.bind(Command::kReplaceIdentifier, [this] { replaceIdentifier(); });
  c.bind(Command::kHighlight, [this] { highlight(); });
  c.bind(Command::kUppercase, [this] { beautify(); });
  c.bind(Command::kToggleComment, [this] { toggleComment(); });
  c.bind(Command::kUndo, [this] { undo(); });
  c.bind(Command::kSourceAsHtml, [this] { exportHtml(); });
  // The Variables page reads the cross-reference file name through this callback at each use, so
  // later project changes are seen. It also shares the workspace's varsLoaded flag.
  window_.variablesPage().setSource([&window] { return window.projectPage().settings().crossRefFile; },
                                    &window.workspace().varsLoaded);
  // Switching pages and editing the SXB editor, whether typed or replaced wholesale by the page,
  // both refresh the enabled state of Undo and Replace.
  connect(window_.pages(), &QTabWidget::currentChanged, this, [this] { pageChanged(); });
  connect(editor(), &QsciScintilla::textChanged, this, [this] { updateUndo(); });
  connect(&window_.sxbPage(), &SxbEditorPage::textReplaced, this, [this] { updateUndo(); });
  pageChanged();
}

QsciScintilla* EditCommands::editor() const { return window_.sxbPage().editor(); }

// Identifies the page by comparing the current tab widget with each page object. Any other tab is
// kOther, on which find and replace do nothing.
EditCommands::Page EditCommands::currentPage() const {
  QWidget* w = window_.pages()->currentWidget();
  if (w == &window_.sxbPage()) return Page::kSxb;
  if (w == &window_.xbPage()) return Page::kXb;
  if (w == &window_.assemblerPage()) return Page::kAssembler;
  if (w == &window_.logPage()) return Page::kLog;
  if (w == &window_.variablesPage()) return Page::kVariables;
  return Page::kOther;
}

void EditCommands::pageChanged() {
  // Replace opens only from the SXB page. A dialog already open stays usable after switching
  // pages, because replacementForEditor and replaceFindNext handle the XB page too.
  window_.commands().setEnabled(Command::kReplace, currentPage() == Page::kSxb);
  updateUndo();
}

void EditCommands::updateUndo() {
  // Undo follows the editor's own undo stack and is off on every other page, because undo() acts
  // on the editor only.
  window_.commands().setEnabled(Command::kUndo, currentPage() == Page::kSxb && editor()->isUndoAvailable());
}

// ------------------------------------------------------------- find ----

void EditCommands::createFindDialog() {
  // Created on first use and kept, so its text and Match case carry over between searches.
  findDialog_ = new QDialog(&window_);
  findDialog_->setObjectName("FindDialog1");
  findDialog_->setWindowTitle("Find");
  findDialog_->setModal(false);
  auto* layout = new QGridLayout(findDialog_);
  findText_ = new QLineEdit;
  findText_->setObjectName("findText");
  findMatchCase_ = new QCheckBox("Match case");
  findMatchCase_->setObjectName("findMatchCase");
  auto* next = new QPushButton("Find Next");
  next->setObjectName("findNextButton");
  next->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  layout->addWidget(new QLabel("Find what:"), 0, 0);
  layout->addWidget(findText_, 0, 1);
  layout->addWidget(next, 0, 2);
  layout->addWidget(findMatchCase_, 1, 1);
  layout->addWidget(cancel, 1, 2);
  // Find Next runs through the window's runCommand, so the search gets the same handling as a menu
  // command.
  connect(next, &QPushButton::clicked, this, [this] { window_.runCommand([this] { findNext(); }); });
  connect(cancel, &QPushButton::clicked, findDialog_, &QDialog::close);
}

void EditCommands::find() {
  // A fresh Find starts again at the beginning of the text, since findPosition_ is 1-based.
  findPosition_ = 1;
  if (!findDialog_) createFindDialog();
  findDialog_->show();
  findDialog_->raise();
  findDialog_->activateWindow();
}

// Searches the shown page from findPosition_, the 1-based position just past the last hit. A miss
// sets it back to 1, so the next Find Next starts again from the top.
void EditCommands::findNext() {
  if (!findDialog_) createFindDialog();
  const std::string needle = S(findText_->text());
  const bool matchCase = findMatchCase_->isChecked();
  int found = 0;
  switch (currentPage()) {
    case Page::kSxb: {
      // The result is 1-based, so a hit at 12 selects from editor byte 11 over the needle's
      // length.
      found = FindInText(window_.sxbPage().text(), needle, findPosition_, matchCase);
      if (found > 0) selectInEditor(found - 1, static_cast<long>(needle.size()));
      break;
    }
    case Page::kXb:
    case Page::kAssembler:
    case Page::kLog: {
      const Page page = currentPage();
      // The memo is looked up by name on its page. Its Latin-1 text has one byte per character, so
      // the byte position is also the cursor position.
      QPlainTextEdit* memo = page == Page::kXb          ? Memo(&window_.xbPage(), "xb")
                             : page == Page::kAssembler ? Memo(&window_.assemblerPage(), "MemoAsm")
                                                        : Memo(&window_.logPage(), "Log");
      if (!memo) return;
      found = FindInText(S(memo->toPlainText()), needle, findPosition_, matchCase);
      if (found > 0) {
        // The cursor is placed at the hit's start, then moved with KeepAnchor to its end, which
        // selects the match before it is scrolled into view.
        QTextCursor c = memo->textCursor();
        c.setPosition(found - 1);
        c.setPosition(found - 1 + static_cast<int>(needle.size()), QTextCursor::KeepAnchor);
        memo->setTextCursor(c);
        memo->ensureCursorVisible();
      }
      break;
    }
    case Page::kVariables: {
      VariablesPage& vars = window_.variablesPage();
      // On the Variables grid the position is a cell number. A negative result from FindInCells
      // becomes 0, so the next search starts again at 1.
      const int cell = FindInCells(vars.cells(), needle, findPosition_);
      if (cell >= 0) vars.selectCell(cell);
      found = std::max(cell, 0);  // the cell number is the position
      break;
    }
    case Page::kOther: return;
  }
  // For example, a hit at 12 makes the next search start at 13, so the same match is not found
  // again.
  findPosition_ = found > 0 ? found + 1 : 1;
}

void EditCommands::selectInEditor(long start, long length) {
  QsciScintilla* ed = editor();
  // SCI_SETSEL puts the anchor at start and the caret at start + length, and SCI_SCROLLCARET
  // brings the caret into view. A length of 0 only moves the caret.
  ed->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(start), start + length);
  ed->SendScintilla(Sci::SCI_SCROLLCARET);
}

// ---------------------------------------------------------- replace ----

void EditCommands::createReplaceDialog() {
  replaceDialog_ = new QDialog(&window_);
  replaceDialog_->setObjectName("ReplaceDialog1");
  replaceDialog_->setWindowTitle("Replace");
  replaceDialog_->setModal(false);
  auto* layout = new QGridLayout(replaceDialog_);
  replaceFind_ = new QLineEdit;
  replaceFind_->setObjectName("replaceFindText");
  replaceWith_ = new QLineEdit;
  replaceWith_->setObjectName("replaceWithText");
  replaceMatchCase_ = new QCheckBox("Match case");
  replaceMatchCase_->setObjectName("replaceMatchCase");
  replaceWholeWord_ = new QCheckBox("Match whole word only");
  replaceWholeWord_->setObjectName("replaceWholeWord");
  auto* next = new QPushButton("Find Next");
  next->setObjectName("replaceFindNextButton");
  next->setDefault(true);
  auto* one = new QPushButton("Replace");
  one->setObjectName("replaceButton");
  auto* all = new QPushButton("Replace All");
  all->setObjectName("replaceAllButton");
  auto* cancel = new QPushButton("Cancel");
  layout->addWidget(new QLabel("Find what:"), 0, 0);
  layout->addWidget(replaceFind_, 0, 1);
  layout->addWidget(next, 0, 2);
  layout->addWidget(new QLabel("Replace with:"), 1, 0);
  layout->addWidget(replaceWith_, 1, 1);
  layout->addWidget(one, 1, 2);
  layout->addWidget(replaceWholeWord_, 2, 1);
  layout->addWidget(all, 2, 2);
  layout->addWidget(replaceMatchCase_, 3, 1);
  layout->addWidget(cancel, 3, 2);
  // Each button runs its action under the window's runCommand, as the find dialog's button does.
  connect(next, &QPushButton::clicked, this, [this] { window_.runCommand([this] { replaceFindNext(); }); });
  connect(one, &QPushButton::clicked, this, [this] { window_.runCommand([this] { replaceOne(); }); });
  connect(all, &QPushButton::clicked, this, [this] { window_.runCommand([this] { replaceAll(); }); });
  connect(cancel, &QPushButton::clicked, replaceDialog_, &QDialog::close);
}

void EditCommands::openReplace() {
  if (!replaceDialog_) createReplaceDialog();
  // Whole words are a choice of the editor's search only.
  replaceWholeWord_->setEnabled(currentPage() == Page::kSxb);
  replaceDialog_->show();
  replaceDialog_->raise();
  replaceDialog_->activateWindow();
}

void EditCommands::replaceFindNext() {
  if (!replaceDialog_) createReplaceDialog();
  const std::string needle = S(replaceFind_->text());
  if (currentPage() == Page::kSxb) {
    // Goes on after the match shown last (or the caret).
    const std::string text = window_.sxbPage().text();
    const long from = editor()->SendScintilla(Sci::SCI_GETSELECTIONEND);
    const size_t at = NextMatch(text, needle, static_cast<size_t>(from), replaceMatchCase_->isChecked(),
                                replaceWholeWord_->isChecked());
    // A miss leaves the selection as it is; nothing wraps to the start here.
    if (at != std::string_view::npos) selectInEditor(static_cast<long>(at), static_cast<long>(needle.size()));
  } else if (currentPage() == Page::kXb) {
    // Finds as Find Next does; only the replace buttons change the text.
    if (!findDialog_) createFindDialog();
    // This dialog's text and Match case are copied into the find dialog. The XB search then shares
    // findPosition_ with Find Next and ignores Match whole word.
    findText_->setText(replaceFind_->text());
    findMatchCase_->setChecked(replaceMatchCase_->isChecked());
    findNext();
  }
}

namespace {

// The XB page's text with each line changed by change, as one undo step of
// the memo.
template <class F>
void ChangeMemoLines(QPlainTextEdit* memo, F change) {
  // With no memo there is nothing to change.
  if (!memo) return;
  const std::string before = S(memo->toPlainText());
  std::string after;
  size_t start = 0;
  while (true) {
    // Splits on '\n' only and puts the line breaks back unchanged. A memo without a newline is one
    // line and an empty memo is one empty line, so change is called at least once. For example,
    // "a\nb" becomes change("a") + "\n" + change("b").
    const size_t nl = before.find('\n', start);
    after += change(std::string_view(before).substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    after += '\n';
    start = nl + 1;
  }
  // An unchanged text is not written back, so no empty undo step is recorded.
  if (after == before) return;
  // Replacing the whole document with one cursor edit makes the change a single undo step of the
  // memo.
  QTextCursor c(memo->document());
  c.select(QTextCursor::Document);
  c.insertText(Q(after));
}

}  // namespace

// Reads the dialog into a Replacement. On the XB page it performs the replacement itself, line by
// line, passing all to ReplaceInLine, and returns nothing so the caller stops. Any other page
// apart from SXB also returns nothing. Only the SXB page hands the values back to the editor code.
std::optional<EditCommands::Replacement> EditCommands::replacementForEditor(bool all) {
  if (!replaceDialog_) createReplaceDialog();
  Replacement r{S(replaceFind_->text()), S(replaceWith_->text()), replaceMatchCase_->isChecked()};
  if (currentPage() == Page::kXb) {
    ChangeMemoLines(Memo(&window_.xbPage(), "xb"),
                    [&](std::string_view line) { return ReplaceInLine(line, r.needle, r.with, all, r.matchCase); });
    return std::nullopt;
  }
  if (currentPage() != Page::kSxb) return std::nullopt;
  return r;
}

void EditCommands::replaceOne() {
  const std::optional<Replacement> r = replacementForEditor(false);
  if (!r) return;
  const std::string& needle = r->needle;
  const std::string& with = r->with;
  const bool matchCase = r->matchCase;
  // The match at the selection (or the next one) is replaced and the one
  // after it selected.
  QsciScintilla* ed = editor();
  const bool whole = replaceWholeWord_->isChecked();
  // The search starts at the selection start, so a match already selected, as replaceFindNext
  // leaves it, is the one replaced. If there is no match from there, nothing changes.
  const long from = ed->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const size_t at = NextMatch(window_.sxbPage().text(), needle, static_cast<size_t>(from), matchCase, whole);
  if (at == std::string_view::npos) return;
  // The target covers exactly the match, and SCI_REPLACETARGET receives with's length, so the text
  // is taken by size.
  ed->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(at), static_cast<long>(at + needle.size()));
  ed->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(with.size()), with.data());
  // The text is read again after the edit and searched from the end of the replacement, so a
  // replacement that contains the needle is not matched again. For example, needle A at 5 replaced
  // by AB means the next search starts at 7.
  const size_t next = NextMatch(window_.sxbPage().text(), needle, at + with.size(), matchCase, whole);
  if (next != std::string_view::npos) selectInEditor(static_cast<long>(next), static_cast<long>(needle.size()));
  else
    selectInEditor(static_cast<long>(at + with.size()), 0);
}

void EditCommands::replaceAll() {
  const std::optional<Replacement> r = replacementForEditor(true);
  if (!r) return;
  const std::string& needle = r->needle;
  const std::string& with = r->with;
  const bool matchCase = r->matchCase;
  // A replacement that TrimCtl reduces to nothing needs a Yes first; No ends the command.
  if (TrimCtl(with).empty()) {
    const QString q = Q("Do you really want to replace all >" + needle + "< with >" + with + "< ?");
    if (QMessageBox::question(replaceDialog_, "Confirmation", q, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
      return;
  }
  // All matches are collected from one copy of the text before any edit. Each search resumes past
  // the previous match, so matches never overlap: needle AA in AAAA gives 0 and 2.
  const std::string text = window_.sxbPage().text();
  std::vector<size_t> hits;
  for (size_t at = NextMatch(text, needle, 0, matchCase, replaceWholeWord_->isChecked()); at != std::string_view::npos;
       at = NextMatch(text, needle, at + needle.size(), matchCase, replaceWholeWord_->isChecked()))
    hits.push_back(at);
  if (hits.empty()) return;
  QsciScintilla* ed = editor();
  // One undo action makes Replace All a single undo step.
  ed->beginUndoAction();
  // From the last match back, so the positions of the others stay.
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
    ed->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(*it), static_cast<long>(*it + needle.size()));
    ed->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(with.size()), with.data());
  }
  ed->endUndoAction();
}

// ----------------------------------------------------- line commands ----

long EditCommands::lineCount() const { return editor()->SendScintilla(Sci::SCI_GETLINECOUNT); }

// Returns a line's text without its end-of-line characters, since SCI_GETLINEENDPOSITION stops
// before them. An empty line, where end <= start, yields an empty string.
std::string EditCommands::lineText(long line) const {
  QsciScintilla* ed = editor();
  const long start = ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long end = ed->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  if (end <= start) return {};
  const QByteArray b = ed->bytes(static_cast<int>(start), static_cast<int>(end));
  return std::string(b.constData(), static_cast<size_t>(end - start));
}

// Passes each line from first to last inclusive through change, all inside one undo action. A line
// that comes back equal is left alone. Only the text before the line end is replaced, so the line
// breaks stay.
template <class F>
void EditCommands::changeLines(long first, long last, F change) {
  QsciScintilla* ed = editor();
  ed->beginUndoAction();
  for (long line = first; line <= last; ++line) {
    const std::string before = lineText(line);
    const std::string after = change(before);
    if (after == before) continue;
    // Positions are read for each line after the earlier lines were edited, so a length change on
    // one line does not shift the next line's range.
    const long start = ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = ed->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    ed->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
    ed->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(after.size()), after.data());
  }
  ed->endUndoAction();
}

void EditCommands::toggleComment() {
  QsciScintilla* ed = editor();
  // The lines the selection touches, its last line also when the
  // selection ends at that line's start; the caret line without one.
  const long first = ed->SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                       static_cast<unsigned long>(ed->SendScintilla(Sci::SCI_GETSELECTIONSTART)));
  const long last = ed->SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                      static_cast<unsigned long>(ed->SendScintilla(Sci::SCI_GETSELECTIONEND)));
  // Each line in the range goes through ToggleCommentLine on its own, and the whole toggle is one
  // undo step.
  changeLines(first, last, [](const std::string& line) { return ToggleCommentLine(line); });
}

void EditCommands::beautify() {
  // Asks first, because every line of the editor may be rewritten.
  if (QMessageBox::question(&window_, "Confirmation",
                            "Do you want to change all Keywords and standard CALLs to uppercase?",
                            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  const std::vector<std::string>& keywords = BeautifierKeywords();
  // Each keyword is written to the log at kLogUnbelievable before the lines are changed.
  for (const std::string& k : keywords) window_.logMessage(kLogUnbelievable, k);
  const TLogProc log = window_.logProc();
  // Every line from 0 to lineCount() - 1 goes through BeautifyLine with the same keyword list and
  // log procedure, as one undo step.
  changeLines(0, lineCount() - 1, [&](const std::string& line) { return BeautifyLine(line, keywords, log); });
}

void EditCommands::undo() {
  // The Undo command is refreshed at once, because the editor may have no further step to undo.
  editor()->undo();
  updateUndo();
}

// ---------------------------------------------- replace identifier ----

void EditCommands::replaceIdentifier() {
  // The dialog is found by object name among the window's children, created on the first call and
  // reused after that.
  auto* dialog = window_.findChild<QDialog*>("FormRepIdent");
  if (!dialog) {
    dialog = new QDialog(&window_);
    dialog->setObjectName("FormRepIdent");
    dialog->setWindowTitle("Replace Identifier");
    auto* layout = new QGridLayout(dialog);
    auto* from = new QComboBox;
    from->setObjectName("cbRepFrom");
    from->setEditable(true);
    // NoInsert keeps typed names out of the list, which is rebuilt on each call.
    from->setInsertPolicy(QComboBox::NoInsert);
    from->completer()->setCompletionMode(QCompleter::PopupCompletion);
    auto* to = new QLineEdit;
    to->setObjectName("EdRepTo");
    auto* ok = new QPushButton("OK");
    ok->setObjectName("BitBtn1");
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("BitBtn2");
    // Cancel is the default button, so Enter closes the dialog without replacing.
    cancel->setDefault(true);
    layout->addWidget(new QLabel("Replace "), 0, 0);
    layout->addWidget(from, 0, 1);
    layout->addWidget(new QLabel("with"), 1, 0);
    layout->addWidget(to, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 2, 0, 1, 2);
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  }
  auto* from = dialog->findChild<QComboBox*>("cbRepFrom");
  auto* to = dialog->findChild<QLineEdit*>("EdRepTo");
  // The long names of the Variables grid with its title, sorted.
  std::vector<std::string> names = {"Variable"};
  // The list is refilled on each call from the Variables page's current rows.
  for (const VarRow& r : window_.variablesPage().rows()) names.push_back(r.longName);
  // The title entry is sorted in along with the names.
  std::sort(names.begin(), names.end());
  from->clear();
  for (const std::string& n : names) from->addItem(Q(n));
  if (dialog->exec() != QDialog::Accepted) return;
  const std::string oldName = S(from->currentText());
  const std::string newName = S(to->text());
  // Each line is passed to ReplaceIdentifier, which edits the line's copy in place. The whole
  // editor changes as one undo step.
  changeLines(0, lineCount() - 1, [&](std::string line) {
    ReplaceIdentifier(oldName, newName, line);
    return line;
  });
}

// --------------------------------------------------------- highlight ----

WordHighlight& EditCommands::wordHighlight() {
  // Created on the SXB editor on first use, then reused.
  if (!highlight_) highlight_ = new WordHighlight(editor());
  return *highlight_;
}

void EditCommands::highlight() {
  auto* dialog = window_.findChild<QDialog*>("FormHighlight");
  if (!dialog) {
    dialog = new QDialog(&window_);
    dialog->setObjectName("FormHighlight");
    dialog->setWindowTitle("Highlight");
    auto* layout = new QVBoxLayout(dialog);
    auto* edit = new QLineEdit;
    edit->setObjectName("EdHighlight");
    edit->setToolTip("Enter a word to be highlighted in SXB Editor");
    edit->setPlaceholderText("String to highlight");
    auto* start = new QPushButton("&Start");
    start->setObjectName("BitBtnStart");
    start->setDefault(true);
    auto* stop = new QPushButton("Stop");
    stop->setObjectName("BitBtnStop");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start);
    buttons->addWidget(stop);
    layout->addWidget(edit);
    layout->addLayout(buttons);
    connect(start, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(stop, &QPushButton::clicked, dialog, &QDialog::reject);
  }
  // Start passes the entered word, while Stop or closing the dialog passes an empty word.
  const bool start = dialog->exec() == QDialog::Accepted;
  wordHighlight().setWord(start ? S(dialog->findChild<QLineEdit*>("EdHighlight")->text()) : std::string());
}

// ------------------------------------------------------------- HTML ----

void EditCommands::exportHtml() {
  const std::string& sxb = window_.workspace().sxbFile;
  // The HTML name is the source name with the .html extension. If that resolves to the source file
  // itself, the export stops with a FileError before anything is written.
  const std::string name = ChangeExtension(sxb, ".html");
  if (!sxb.empty() && SameFile(name, sxb)) throw FileError(texts::kNotTheSource + name);
  window_.logMessage(kLogInfo, "Exporting Source code as " + name);
  // Numbered copies of the lines: the editor, its text and its undo history
  // stay as they are.
  WriteFileAtomic(name, RenderXbHtml(SplitLines(window_.sxbPage().text()), "Quorvel SXB: " + name));
  QMessageBox::information(&window_, "Information", ShownName(name + texts::kWritten));
}

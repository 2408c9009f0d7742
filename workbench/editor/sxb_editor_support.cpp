#include "workbench/editor/sxb_editor_support.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>

#include "workbench/editor/completion.h"
#include "workbench/editor/editor_texts.h"
#include "workbench/editor/xb_lexer.h"

namespace {
using Sci = QsciScintillaBase;

// List and image separators that no entry contains.
constexpr char kListSeparator = '\x01';
constexpr char kTypeSeparator = '\x02';
constexpr int kListLines = 8;
constexpr int kListWidthPixels = 262;

// Styles outside the lexer's whose font decides the line height too.
constexpr int kEditorStyles[] = {Sci::STYLE_DEFAULT,     Sci::STYLE_BRACELIGHT,  Sci::STYLE_BRACEBAD,
                                 Sci::STYLE_CONTROLCHAR, Sci::STYLE_INDENTGUIDE, Sci::STYLE_CALLTIP};
}  // namespace

SxbEditorSupport::SxbEditorSupport(QsciScintilla* editor, StatusSink status)
    : QObject(editor), editor_(editor), lexer_(new XbLexer(this)), status_(std::move(status)), font_(editor->font()) {
  editor_->setUtf8(false);
  editor_->setLexer(lexer_);
  setFontSize(font_.pointSize());
  editor_->installEventFilter(this);
  editor_->viewport()->installEventFilter(this);
  connect(editor_, qOverload<const char*, int, int, int>(&QsciScintillaBase::SCN_AUTOCSELECTION), this,
          [this](const char* selection, int start, int, int) { completionChosen(selection, start); });
  // The jump waits for the button's release: the editor brings the caret
  // back into view when the button goes up, which would undo a jump back.
  connect(editor_, &QsciScintillaBase::SCN_DOUBLECLICK, this, [this](int, int, int) { jumpPending_ = true; });
  connect(editor_, &QsciScintilla::cursorPositionChanged, this, &SxbEditorSupport::updateCaretStatus);
  connect(editor_, &QsciScintilla::selectionChanged, this, &SxbEditorSupport::updateCaretStatus);
  connect(editor_, &QsciScintilla::textChanged, this, &SxbEditorSupport::updateCaretStatus);
}

long SxbEditorSupport::send(unsigned int msg, unsigned long w, long l) const {
  return editor_->SendScintilla(msg, w, l);
}

std::string SxbEditorSupport::lineBytes(long line) const {
  const long start = send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long end = send(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  const QByteArray b = editor_->bytes(static_cast<int>(start), static_cast<int>(end));
  return std::string(b.constData(), static_cast<size_t>(end - start));
}

void SxbEditorSupport::setCompletionEntries(std::vector<std::string> entries) { entries_ = std::move(entries); }

void SxbEditorSupport::showCompletion() {
  const long pos = send(Sci::SCI_GETCURRENTPOS);
  const long line = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
  const long lineStart = send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const std::string text = lineBytes(line);
  const int caret = static_cast<int>(pos - lineStart);
  const int start = CompletionPrefixStart(text, caret);
  const std::string prefix = text.substr(static_cast<size_t>(start), static_cast<size_t>(caret - start));
  const std::vector<std::string> matches = MatchingEntries(entries_, prefix);
  if (matches.empty()) return;
  if (matches.size() == 1) {
    insertCompletion(matches.front(), lineStart + start, pos);
    return;
  }
  std::string list;
  for (const std::string& m : matches) {
    if (!list.empty()) list += kListSeparator;
    list += m;
  }
  send(Sci::SCI_AUTOCSETSEPARATOR, kListSeparator);
  send(Sci::SCI_AUTOCSETTYPESEPARATOR, kTypeSeparator);
  send(Sci::SCI_AUTOCSETIGNORECASE, 1);
  send(Sci::SCI_AUTOCSETCHOOSESINGLE, 0);
  send(Sci::SCI_AUTOCSETMAXHEIGHT, kListLines);
  const int charWidth = std::max(1, QFontMetrics(font_).averageCharWidth());
  send(Sci::SCI_AUTOCSETMAXWIDTH, static_cast<unsigned long>(kListWidthPixels / charWidth));
  editor_->SendScintilla(Sci::SCI_AUTOCSHOW, static_cast<uintptr_t>(prefix.size()), list.c_str());
}

void SxbEditorSupport::completionChosen(const char* selection, int start) {
  const std::string entry(selection ? selection : "");
  // The list would insert the raw entry; it is rewritten and inserted here.
  send(Sci::SCI_AUTOCCANCEL);
  insertCompletion(entry, start, send(Sci::SCI_GETCURRENTPOS));
}

void SxbEditorSupport::insertCompletion(const std::string& entry, long start, long caret) {
  const long line = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
  const long lineStart = send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const std::string text = lineBytes(line);
  const size_t from = static_cast<size_t>(start - lineStart);
  const std::string prefix = text.substr(std::min(from, text.size()), static_cast<size_t>(std::max(0L, caret - start)));
  const std::string value = RewriteCompletion(entry, prefix, text, static_cast<int>(from) + 1);
  send(Sci::SCI_BEGINUNDOACTION);
  send(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), caret);
  editor_->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(value.size()), value.c_str());
  send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(start + static_cast<long>(value.size())));
  send(Sci::SCI_ENDUNDOACTION);
}

void SxbEditorSupport::jumpFromSelection() {
  const long selStart = send(Sci::SCI_GETSELECTIONSTART);
  const long selEnd = send(Sci::SCI_GETSELECTIONEND);
  const long length = send(Sci::SCI_GETLENGTH);
  const auto* all = static_cast<const char*>(editor_->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
  const std::string_view text(all, static_cast<size_t>(length));
  const std::string word(text.substr(static_cast<size_t>(selStart), static_cast<size_t>(selEnd - selStart)));
  if (const std::optional<JumpTarget> target = FindJumpTarget(text, word)) {
    const long caretLine = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(send(Sci::SCI_GETCURRENTPOS)));
    history_.Push(static_cast<int>(caretLine) + 1);
    send(Sci::SCI_SETSEL, target->start, static_cast<long>(target->end));
    const long line = send(Sci::SCI_LINEFROMPOSITION, target->start);
    editor_->setFirstVisibleLine(
        static_cast<int>(send(Sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(FirstVisibleLineFor(line)))));
  } else if (IsJumpBackWord(word)) {
    const int line = history_.Pop() - 1;
    editor_->setFirstVisibleLine(
        static_cast<int>(send(Sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(FirstVisibleLineFor(line)))));
  }
}

QString SxbEditorSupport::caretText(int line, int column) {
  return QString(editor_texts::kLine) + QString::number(line) + editor_texts::kCol + QString::number(column);
}

QString SxbEditorSupport::selectionText(int length) {
  return length > 0 ? QString::number(length) + editor_texts::kCharSelected : QString();
}

void SxbEditorSupport::updateCaretStatus() {
  if (!status_) return;
  const long pos = send(Sci::SCI_GETCURRENTPOS);
  const long line = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
  const long column = send(Sci::SCI_GETCOLUMN, static_cast<unsigned long>(pos));
  status_(caretText(static_cast<int>(line) + 1, static_cast<int>(column) + 1),
          selectionText(static_cast<int>(editor_->selectedText().size())));
}

void SxbEditorSupport::setFontSize(int points) {
  if (points > 0) font_.setPointSize(points);
  lexer_->setBaseFont(font_);
  editor_->setMarginsFont(font_);
  const QByteArray family = font_.family().toLatin1();
  for (int style : kEditorStyles) {
    editor_->SendScintilla(Sci::SCI_STYLESETFONT, static_cast<uintptr_t>(style), family.constData());
    send(Sci::SCI_STYLESETSIZE, static_cast<unsigned long>(style), font_.pointSize());
  }
}

bool SxbEditorSupport::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_->viewport() && event->type() == QEvent::MouseButtonRelease && jumpPending_) {
    jumpPending_ = false;
    QTimer::singleShot(0, this, &SxbEditorSupport::jumpFromSelection);
  }
  if (watched == editor_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::ControlModifier) {
      // Claimed before any shortcut of the window can take it.
      event->accept();
      if (event->type() == QEvent::KeyPress) showCompletion();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

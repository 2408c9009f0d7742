#include "workbench/editor/xb_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <string>
#include <string_view>

#include "language/xb_html.h"

XbLexer::XbLexer(QObject* parent) : QsciLexerCustom(parent) {}

QString XbLexer::description(int style) const {
  switch (style) {
    case Space: return "Space";
    case Comment: return "Comment";
    case Identifier: return "Identifier";
    case Keyword: return "Reserved word";
    case Number: return "Number";
    case String: return "String";
    case Symbol: return "Symbol";
    default: return {};
  }
}

// The looks of the token kinds, shared with the HTML export.
namespace {
XbTokenKind KindOfStyle(int style) {
  switch (style) {
    case XbLexer::Comment: return XbTokenKind::Comment;
    case XbLexer::Identifier: return XbTokenKind::Identifier;
    case XbLexer::Keyword: return XbTokenKind::Keyword;
    case XbLexer::Number: return XbTokenKind::Number;
    case XbLexer::String: return XbTokenKind::String;
    case XbLexer::Symbol: return XbTokenKind::Symbol;
    default: return XbTokenKind::Space;
  }
}
}  // namespace

QColor XbLexer::defaultColor(int style) const { return QColor::fromRgb(LookOfKind(KindOfStyle(style)).rgb); }

QFont XbLexer::defaultFont(int style) const {
  QFont f = QsciLexerCustom::defaultFont();
  const XbKindLook look = LookOfKind(KindOfStyle(style));
  f.setBold(look.bold);
  f.setItalic(look.italic);
  return f;
}

const char* XbLexer::wordCharacters() const {
  static const std::string chars = [] {
    std::string s = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    for (int c = 128; c < 256; ++c) s += static_cast<char>(c);
    return s;
  }();
  return chars.c_str();
}

void XbLexer::setBaseFont(const QFont& font) {
  setDefaultFont(font);
  for (int s = 0; s < StyleCount; ++s) setFont(defaultFont(s), s);
}

int XbLexer::styleOf(XbTokenKind kind) {
  switch (kind) {
    case XbTokenKind::Comment: return Comment;
    case XbTokenKind::Identifier:
    case XbTokenKind::Unclassified: return Identifier;
    case XbTokenKind::Keyword: return Keyword;
    case XbTokenKind::Number: return Number;
    case XbTokenKind::String: return String;
    case XbTokenKind::Symbol: return Symbol;
    case XbTokenKind::Space: break;
  }
  return Space;
}

void XbLexer::styleText(int start, int end) {
  QsciScintilla* ed = editor();
  if (!ed) return;
  // Whole lines from the one holding start to the one holding end's last
  // byte, each with its line end.
  const long firstLine = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
  const long lastLine = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                          static_cast<unsigned long>(end > start ? end - 1 : start));
  const long from = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine));
  const long to = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(lastLine + 1));
  if (to <= from) return;
  const QByteArray text = ed->bytes(static_cast<int>(from), static_cast<int>(to));
  startStyling(static_cast<int>(from));
  long lineStart = from;
  for (long line = firstLine; line <= lastLine; ++line) {
    const long next = line == lastLine ? to
                                       : ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                           static_cast<unsigned long>(line + 1));
    const long lineEnd = ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    const std::string_view bytes(text.constData() + (lineStart - from), static_cast<size_t>(lineEnd - lineStart));
    long styled = 0;
    for (const XbToken& t : ScanXbLine(bytes)) {
      setStyling(t.length, styleOf(t.kind));
      styled += t.length;
    }
    // Bytes after a NUL and the line end.
    if (next - lineStart > styled) setStyling(static_cast<int>(next - lineStart - styled), Space);
    lineStart = next;
  }
}

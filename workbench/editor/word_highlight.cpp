#include "workbench/editor/word_highlight.h"

#include <Qsci/qsciscintilla.h>

#include "common/text.h"

WordHighlight::WordHighlight(QsciScintilla* editor) : QObject(editor), editor_(editor) {
  indicator_ = editor_->indicatorDefine(QsciScintilla::StraightBoxIndicator);
  editor_->setIndicatorForegroundColor(QColor(255, 255, 0, 160), indicator_);
  editor_->setIndicatorDrawUnder(true, indicator_);
  connect(editor_, &QsciScintilla::textChanged, this, [this] {
    if (!word_.empty()) refresh();
  });
}

void WordHighlight::setWord(const std::string& word) {
  word_ = word;
  refresh();
}

void WordHighlight::refresh() {
  const long len = editor_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  editor_->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(indicator_));
  editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL, len);
  if (word_.empty() || len <= 0) return;
  const QByteArray text = editor_->bytes(0, static_cast<int>(len));
  const std::string_view bytes(text.constData(), static_cast<size_t>(len));
  for (size_t p = FindNoCase(bytes, word_); p != std::string_view::npos; p = FindNoCase(bytes, word_, p + word_.size()))
    editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(p),
                           static_cast<long>(word_.size()));
}

std::vector<std::pair<long, long>> WordHighlight::marks() const {
  std::vector<std::pair<long, long>> out;
  const long len = editor_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  const auto ind = static_cast<unsigned long>(indicator_);
  long pos = 0;
  while (pos < len) {
    const long end = editor_->SendScintilla(QsciScintillaBase::SCI_INDICATOREND, ind, pos);
    if (editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, ind, pos) != 0)
      out.emplace_back(pos, end - pos);
    if (end <= pos) break;
    pos = end;
  }
  return out;
}

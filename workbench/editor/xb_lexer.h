#pragma once
// Colours the SXB editor: each line is scanned on its own by the XB line
// scanner and its token kinds are mapped to the styles below.
#include <Qsci/qscilexercustom.h>

#include "language/xb_line_scanner.h"

class XbLexer : public QsciLexerCustom {
  Q_OBJECT

 public:
  enum Style { Space = 0, Comment, Identifier, Keyword, Number, String, Symbol, StyleCount };

  explicit XbLexer(QObject* parent = nullptr);

  const char* language() const override { return "SXB"; }
  QString description(int style) const override;
  QColor defaultColor(int style) const override;
  QFont defaultFont(int style) const override;
  const char* wordCharacters() const override;
  void styleText(int start, int end) override;

  // Gives every style the family and size of font, each with its own weight
  // and slant.
  void setBaseFont(const QFont& font);

  static int styleOf(XbTokenKind kind);
};

// The editor pieces attached to a plain QScintilla widget on the offscreen
// platform: colours, completion through Ctrl+Space and the list, jumps,
// status texts and the font size.
#include "workbench/editor/sxb_editor_support.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <filesystem>
#include <memory>

#include "scintilla_driver.h"
#include "workbench/editor/completion.h"
#include "workbench/editor/xb_lexer.h"

namespace fs = std::filesystem;
using Sci = QsciScintillaBase;

namespace {

// The program shown in the colour screenshot.
const char* kColouredProgram =
    "// Star field: SXB with an embedded assembler block\n"
    "  CALL CLEAR\n"
    "  REM the main loop\n"
    "  FOR I=1 TO 10 :: PRINT \"HELLO\";I*1.5E2 :: NEXT I\n"
    "START:\n"
    "  IF X<>0 THEN GOSUB DRAW ! draw it\n"
    "  ASM\n"
    "       LI   R0,>1234  load the address\n"
    "       MOV  R0,R1     copy it\n"
    "       RT\n"
    "  ASMEND\n"
    "DRAW:\n"
    "  DISPLAY AT(12,1):\"DONE\" :: RETURN\n";

class EditorTest : public ::testing::Test, public ScintillaDriver {
 protected:
  void SetUp() override {
    editor = std::make_unique<QsciScintilla>();
    sci = editor.get();
    editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    support = new SxbEditorSupport(editor.get(), [this](const QString& caret, const QString& selection) {
      caretText = caret;
      selectionText = selection;
    });
    editor->resize(700, 420);
    editor->show();
    QApplication::processEvents();
  }

  void setText(const std::string& t, long caret = -1) {
    editor->SendScintilla(Sci::SCI_SETTEXT, t.c_str());
    send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(caret < 0 ? static_cast<long>(t.size()) : caret));
  }
  // Styles of every byte after the whole text has been coloured.
  std::string styles() {
    send(Sci::SCI_COLOURISE, 0, -1);
    std::string s;
    for (long p = 0; p < send(Sci::SCI_GETLENGTH); ++p)
      s += static_cast<char>('0' + send(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(p)));
    return s;
  }

  std::unique_ptr<QsciScintilla> editor;
  SxbEditorSupport* support = nullptr;
  QString caretText, selectionText;
};

fs::path ScreenshotDir() {
  // Test programs run from <build>/tests; screenshots go to <build>/screenshots.
  fs::path dir = fs::path(QCoreApplication::applicationDirPath().toStdString()).parent_path() / "screenshots";
  fs::create_directories(dir);
  return dir;
}

// The darkest pixel in rect: the fully covered pixel of a glyph, which shows
// the text colour unblended with the white paper.
QRgb DarkestPixel(const QImage& img, const QRect& rect) {
  QRgb best = 0xFFFFFF;
  int bestSum = 3 * 255 + 1;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QRgb c = img.pixel(x, y) & 0xFFFFFF;
      const int sum = qRed(c) + qGreen(c) + qBlue(c);
      if (sum < bestSum) {
        bestSum = sum;
        best = c;
      }
    }
  return best;
}

}  // namespace

TEST_F(EditorTest, LexerStylesFollowTheScanner) {
  setText("100 PRINT \"A\";X ! note\n       MOV R1,R2   copy it\n");
  // S space 0, C comment 1, I identifier 2, K keyword 3, N number 4,
  // Q string 5, Y symbol 6; the line ends are space.
  EXPECT_EQ(styles(),
            "4440333330555620111111"
            "0"
            "000000033302262200011111110");
  EXPECT_EQ(editor->lexer(), support->lexer());
  EXPECT_EQ(support->lexer()->description(XbLexer::Keyword), "Reserved word");
  // Word characters follow the scanner's: bytes 128-255 belong to words.
  EXPECT_EQ(send(Sci::SCI_WORDENDPOSITION, 0, 1), 3);
  setText("A\xE9\xE8 B");
  EXPECT_EQ(send(Sci::SCI_WORDENDPOSITION, 0, 1), 3);
  // A NUL byte ends the scanned text; the bytes after it are plain.
  send(Sci::SCI_CLEARALL);
  editor->SendScintilla(Sci::SCI_ADDTEXT, static_cast<uintptr_t>(6), "AB\0CD\n");
  EXPECT_EQ(styles(), "220000");
}

TEST_F(EditorTest, RestylingOneLineGivesTheTokensOfAWholeRestyle) {
  setText("       MOV R1,R2   copy it\nx=1 copy\n       RT   return\n");
  styles();
  // The instruction line stops being one: its words are no longer comment.
  send(Sci::SCI_SETSEL, 7, 10);
  editor->SendScintilla(Sci::SCI_REPLACESEL, "MOVE");
  const std::string edited = styles();
  QsciScintilla fresh;
  SxbEditorSupport freshSupport(&fresh, nullptr);
  fresh.SendScintilla(Sci::SCI_SETTEXT, text().c_str());
  fresh.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
  std::string whole;
  for (long p = 0; p < fresh.SendScintilla(Sci::SCI_GETLENGTH); ++p)
    whole += static_cast<char>('0' + fresh.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(p)));
  EXPECT_EQ(edited, whole);
  EXPECT_EQ(edited.substr(0, 27), "000000022220226220002222022");
}

TEST_F(EditorTest, SingleMatchIsInsertedWithoutTheList) {
  CompletionList base;
  for (const std::string& w : BaseWordList()) base.Add(w);
  support->setCompletionEntries(base.entries());
  setText("VCHA");
  ctrlSpace();
  EXPECT_EQ(text(), "CALL VCHAR(");
  EXPECT_EQ(send(Sci::SCI_AUTOCACTIVE), 0);
  EXPECT_EQ(send(Sci::SCI_GETCURRENTPOS), 11);

  struct Case {
    const char* typed;
    const char* result;
  } cases[] = {
      {"hch", "call hchar("},
      {"CALL HCH", "CALL HCHAR("},
      {"Hch", "CALL HCHAR("},
      {"call  hch", "call  call hchar("},
      {"  CALL SCR", "  CALL SCREEN("},
      {"X=HCH", "X=HCH"},  // "=" belongs to the word before the caret: nothing matches
  };
  for (const Case& c : cases) {
    setText(c.typed);
    ctrlSpace();
    EXPECT_EQ(text(), c.result) << c.typed;
    EXPECT_EQ(send(Sci::SCI_AUTOCACTIVE), 0) << c.typed;
  }
  // One undo takes the completion back.
  setText("VCHA");
  send(Sci::SCI_EMPTYUNDOBUFFER);
  ctrlSpace();
  editor->undo();
  EXPECT_EQ(text(), "VCHA");
}

TEST_F(EditorTest, SeveralMatchesAreOfferedAndTheChoiceIsRewritten) {
  CompletionList l;
  for (const std::string& w : BaseWordList()) l.Add(w);
  l.Add("COUNT - variable");
  support->setCompletionEntries(l.entries());
  setText("X=1\nco");
  ctrlSpace();
  ASSERT_EQ(send(Sci::SCI_AUTOCACTIVE), 1);
  EXPECT_EQ(send(Sci::SCI_AUTOCGETSEPARATOR), 1);
  EXPECT_EQ(send(Sci::SCI_AUTOCGETTYPESEPARATOR), 2);
  EXPECT_EQ(send(Sci::SCI_AUTOCGETCHOOSESINGLE), 0);
  EXPECT_EQ(send(Sci::SCI_AUTOCGETMAXHEIGHT), 8);
  editor->SendScintilla(Sci::SCI_AUTOCSELECT, "COU");
  send(Sci::SCI_AUTOCCOMPLETE);
  EXPECT_EQ(send(Sci::SCI_AUTOCACTIVE), 0);
  EXPECT_EQ(text(), "X=1\ncount");

  setText("  Hc");
  ctrlSpace();  // HCHAR( alone
  EXPECT_EQ(text(), "  CALL HCHAR(");
  setText("  co");
  ctrlSpace();
  ASSERT_EQ(send(Sci::SCI_AUTOCACTIVE), 1);
  editor->SendScintilla(Sci::SCI_AUTOCSELECT, "COLOR(");
  send(Sci::SCI_AUTOCCOMPLETE);
  EXPECT_EQ(text(), "  call color(");
  EXPECT_EQ(send(Sci::SCI_GETCURRENTPOS), 13);

  setText("QQQ");
  ctrlSpace();
  EXPECT_EQ(send(Sci::SCI_AUTOCACTIVE), 0);
  EXPECT_EQ(text(), "QQQ");
}

TEST_F(EditorTest, DoubleClickJumpsAndJumpsBack) {
  std::string t;
  for (int i = 0; i < 200; ++i) {
    if (i == 30) t += "  GOSUB DRAWIT :: CALL SHOW(1)\n";
    else if (i == 80)
      t += "DRAWIT: PRINT X\n";
    else if (i == 85)
      t += "  RETURN\n";
    else if (i == 100)
      t += "SUB SHOW(N)\n";
    else if (i == 105)
      t += "SUBEND\n";
    else
      t += "  X=X+1\n";
  }
  setText(t, 0);
  const long line30 = send(Sci::SCI_POSITIONFROMLINE, 30);
  editor->setFirstVisibleLine(25);
  QApplication::processEvents();
  doubleClick(line30 + 9);  // in "DRAWIT"
  EXPECT_EQ(selection(), "DRAWIT:");
  EXPECT_EQ(send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(send(Sci::SCI_GETCURRENTPOS))), 80);
  EXPECT_EQ(firstVisible(), 75);  // the label five lines below the top
  EXPECT_EQ(support->jumpHistory().size(), 1u);

  doubleClick(send(Sci::SCI_POSITIONFROMLINE, 85) + 3);  // RETURN
  EXPECT_EQ(firstVisible(), 25);                         // line 31 (1-based) less five
  EXPECT_EQ(support->jumpHistory().size(), 0u);
  EXPECT_EQ(selection(), "RETURN");  // the caret and selection stay
  editor->setFirstVisibleLine(80);   // RETURN in sight whatever the font's height
  QApplication::processEvents();
  doubleClick(send(Sci::SCI_POSITIONFROMLINE, 85) + 3);
  EXPECT_EQ(firstVisible(), 0);  // empty history: the first line

  // A subroutine: the selection covers "SUB " and the name.
  editor->setFirstVisibleLine(25);
  QApplication::processEvents();
  doubleClick(line30 + 23);  // in "SHOW"
  EXPECT_EQ(selection(), "SUB SHOW");
  EXPECT_EQ(firstVisible(), 95);
  doubleClick(send(Sci::SCI_POSITIONFROMLINE, 105) + 2);  // SUBEND
  EXPECT_EQ(firstVisible(), 25);

  // Any other word does nothing.
  editor->setFirstVisibleLine(40);
  QApplication::processEvents();
  doubleClick(send(Sci::SCI_POSITIONFROMLINE, 41) + 2);
  EXPECT_EQ(selection(), "X");
  EXPECT_EQ(firstVisible(), 40);
  EXPECT_EQ(support->jumpHistory().size(), 0u);

  // New and loading a program clear the history.
  send(Sci::SCI_SETSEL, line30 + 8, line30 + 14);
  support->jumpFromSelection();
  EXPECT_EQ(support->jumpHistory().size(), 1u);
  support->jumpHistory().Clear();
  EXPECT_EQ(support->jumpHistory().size(), 0u);
}

TEST_F(EditorTest, StatusTexts) {
  setText("10 PRINT\n\tX=1\n", 0);
  send(Sci::SCI_GOTOPOS, 3);
  EXPECT_EQ(caretText, "Line 1  Col 4");
  EXPECT_EQ(selectionText, "");
  send(Sci::SCI_GOTOPOS, 10);  // after the tab
  EXPECT_EQ(caretText, "Line 2  Col 9");
  send(Sci::SCI_SETSEL, 3, 8);
  EXPECT_EQ(caretText, "Line 1  Col 9");
  EXPECT_EQ(selectionText, "5 char selected.");
  editor->SendScintilla(Sci::SCI_REPLACESEL, "");
  EXPECT_EQ(selectionText, "");
  EXPECT_EQ(caretText, "Line 1  Col 4");
  EXPECT_EQ(SxbEditorSupport::caretText(12, 3), "Line 12  Col 3");
}

TEST_F(EditorTest, TextAndMarginsTakeTheFontSizeTogether) {
  editor->setMarginType(0, QsciScintilla::NumberMargin);
  editor->setMarginWidth(0, "00000");
  for (int size : {18, 10, 14}) {
    support->setFontSize(size);
    for (int style = 0; style < XbLexer::StyleCount; ++style)
      EXPECT_EQ(send(Sci::SCI_STYLEGETSIZE, static_cast<unsigned long>(style)), size) << style;
    for (int style : {Sci::STYLE_DEFAULT, Sci::STYLE_LINENUMBER})
      EXPECT_EQ(send(Sci::SCI_STYLEGETSIZE, static_cast<unsigned long>(style)), size) << style;
    // The line height is that of the text's font: no double spacing.
    QFont f = support->font();
    EXPECT_EQ(f.pointSize(), size);
    f.setBold(true);
    const int height = static_cast<int>(send(Sci::SCI_TEXTHEIGHT, 0));
    EXPECT_LE(height, QFontMetrics(f).height() + 2) << size;
    EXPECT_GE(height, QFontMetrics(f).height() - 2) << size;
  }
  const XbLexer* lexer = support->lexer();
  EXPECT_TRUE(lexer->font(XbLexer::Comment).bold());
  EXPECT_TRUE(lexer->font(XbLexer::Comment).italic());
  EXPECT_TRUE(lexer->font(XbLexer::Keyword).bold());
  EXPECT_FALSE(lexer->font(XbLexer::Keyword).italic());
  EXPECT_FALSE(lexer->font(XbLexer::Identifier).bold());
  EXPECT_EQ(lexer->font(XbLexer::Identifier).family(), editor->font().family());
  EXPECT_TRUE(send(Sci::SCI_STYLEGETITALIC, XbLexer::Comment));
}

TEST_F(EditorTest, ScreenshotColours) {
  editor->setMarginType(0, QsciScintilla::NumberMargin);
  editor->setMarginWidth(0, "00000");
  support->setFontSize(14);
  editor->resize(760, 480);
  setText(kColouredProgram, 0);
  QApplication::processEvents();
  const QImage shot = editor->viewport()->grab().toImage();
  EXPECT_TRUE(editor->grab().save(QString::fromStdString((ScreenshotDir() / "editor-sxb-colours.png").string())));

  const std::string t = text();
  auto rectOf = [&](const std::string& token) {
    const long p = static_cast<long>(t.find(token));
    EXPECT_GE(p, 0) << token;
    const int x0 = static_cast<int>(send(Sci::SCI_POINTXFROMPOSITION, 0, p));
    const int x1 = static_cast<int>(send(Sci::SCI_POINTXFROMPOSITION, 0, p + static_cast<long>(token.size())));
    const int y = static_cast<int>(send(Sci::SCI_POINTYFROMPOSITION, 0, p));
    return QRect(QPoint(x0, y), QPoint(x1 - 1, y + static_cast<int>(send(Sci::SCI_TEXTHEIGHT, 0)) - 1));
  };
  struct Case {
    const char* token;
    QRgb colour;
  } cases[] = {
      {"CALL", 0x000000},               // keyword: bold, the text colour
      {"\"HELLO\"", 0x800080},          // string: purple
      {"REM the main loop", 0x008080},  // comment: teal
      {"1.5E2", 0x000080},              // number: navy
      {"START", 0xFF0000},              // identifier: red
      {"load the address", 0x008080},   // the instruction's comment
  };
  for (const Case& c : cases) EXPECT_EQ(DarkestPixel(shot, rectOf(c.token)), c.colour) << c.token;
}

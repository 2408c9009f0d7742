// Source fields, the symbol table and expressions.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "asm_test_support.h"
#include "assembler/asm_context.h"

using zelk::AsmContext;
using zelk::ExprResult;
using zelk::SymbolRecord;

namespace {

// Fixture evaluating expressions against a context on pass 2: REL and REL2 are defined relocatable
// symbols, ABS a defined absolute one, EXT a bare reference, and FWD is entered without a value.
class Expr : public ::testing::Test {
 protected:
  Expr() : ctx_(out_, err_, "/nonexistent/zelk.ini") {
    // On this pass, symbols that are still not defined give the codes the Errors table expects: 10
    // for FWD, which is entered, and 15 for UNDEF, which is not.
    ctx_.SetPassForTest(2);
    Define("REL", 0x0100, true);
    Define("REL2", 0x0040, true);
    Define("ABS", 0x0010, false);
    // EXT gets only kIsRef and never kDefined, so it evaluates as an external rather than as an
    // undefined symbol.
    SymbolRecord* ext = ctx_.FindSymbol("EXT", true);
    ext->flags |= zelk::kIsRef;
    SymbolRecord* fwd = ctx_.FindSymbol("FWD", true);  // known but not yet defined
    (void)fwd;
  }
  // FindSymbol with true returns nullptr for a name already present (see
  // SymbolTableIsSortedByName), so each name can be passed to Define only once. Relocatable
  // symbols go into segment type 2 and absolute ones into 0.
  void Define(const char* name, uint16_t value, bool rel) {
    SymbolRecord* s = ctx_.FindSymbol(name, true);
    s->value = value;
    s->flags |= zelk::kDefined | (rel ? zelk::kRelocatable : 0);
    s->segment_type = rel ? 2 : 0;
  }
  struct Eval {
    int rc;
    ExprResult r;
    std::vector<int> errors;
  };
  // The line is set before evaluation and the queued errors are taken right after it, so each Eval
  // holds exactly the errors of its own text.
  Eval Run(const char* text) {
    ctx_.SetLineForTest(text);
    Eval e;
    e.rc = ctx_.EvaluateExpression(text, e.r);
    e.errors = ctx_.TakeQueuedErrors();
    return e;
  }
  std::ostringstream out_, err_;
  AsmContext ctx_;
};

// Operators apply strictly left to right with no precedence. Results below zero wrap to 16 bits
// and set overflow; for example -10/3 gives -10, then -3, which wraps to 65536-3 = 65533.
TEST_F(Expr, LeftToRightWithoutPrecedence) {
  struct C {
    const char* text;
    uint16_t value;
    bool overflow;
  } cases[] = {
      {"-4+10/2", 3, false},       // (-4 + 10) / 2
      {"10-4*2", 12, false},       // (10 - 4) * 2
      {"-10/3", 65533, true},      // -3
      {"7/-2", 65533, true},       // -3
      {"-1", 65535, true},
      {">FFFF", 65535, false},
      {"'AB'", 0x4142, false},
      {"''", 0, false},
      {"''''", 0x0027, false},     // a doubled quote is one quote
      {"'A'", 0x0041, false},
      {"ABS*2+1", 0x21, false},
      {"65535", 65535, false},
      {"+5", 5, false},
      {"3*-2", 65530, true},
  };
  // Every case here must return 0 and queue no error.
  for (const C& c : cases) {
    SCOPED_TRACE(c.text);
    Eval e = Run(c.text);
    EXPECT_EQ(e.rc, 0);
    EXPECT_TRUE(e.errors.empty());
    EXPECT_EQ(e.r.value, c.value);
    EXPECT_EQ(e.r.overflow, c.overflow ? 1 : 0);
  }
}

// Each case lists the return code, the value left in the result and the queued codes. The rc is
// mostly the single queued code, but 'ABC', UNDEF, FWD and a lone '>' queue an error while still
// returning 0.
TEST_F(Expr, Errors) {
  struct C {
    const char* text;
    int rc;
    uint16_t value;
    std::vector<int> errors;
  } cases[] = {
      {"70000", 7, 0, {7}},          // above 65535: out of range, not wrapped
      {">10000", 7, 0, {7}},
      {"5/0", 7, 5, {7}},            // keeps the value
      {"'ABC'", 0, 0, {5}},          // more than two characters
      {"12AB", 5, 0, {5}},           // a term after a term
      {">10>20", 5, 0, {5}},
      {"$2", 5, 0, {5}},
      {"REL+REL2", 5, 0, {5}},       // two relocatable terms added
      {"-REL", 5, 0, {5}},
      {"REL*2", 5, 0, {5}},
      {"EXT+2", 6, 0, {6}},          // an external may only stand alone
      {"-EXT", 6, 0, {6}},           // the loader can only add the address, not negate it
      {"--EXT", 5, 0, {5}},
      {"1+", 5, 1, {5}},             // operator without a term keeps the value
      {"", 5, 0, {5}},
      {"(1)", 5, 0, {5}},
      {"1++2", 5, 0, {5}},
      {"UNDEF", 0, 0, {15}},
      {"FWD", 0, 0, {10}},
      {">", 0, 0, {5}},
      {"'A", 5, 0, {5}},             // a character constant without its closing quote
      {"'ABC", 5, 0, {5}},           // the same error once, although too long as well
      {"1+'", 5, 0, {5}},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.text);
    Eval e = Run(c.text);
    EXPECT_EQ(e.rc, c.rc);
    EXPECT_EQ(e.r.value, c.value);
    EXPECT_EQ(e.errors, c.errors);
  }
}

// REL-REL2 is 0x100-0x40 = 0xC0. The two relocations cancel, so the result is absolute, while
// REL+2 keeps REL's relocation and segment 2.
TEST_F(Expr, RelocatabilityAndExternals) {
  Eval e = Run("REL-REL2");
  EXPECT_EQ(e.r.value, 0xC0);
  EXPECT_EQ(e.r.relocatable, 0);
  e = Run("REL+2");
  EXPECT_EQ(e.r.relocatable, 1);
  EXPECT_EQ(e.r.segment_type, 2);
  e = Run("ABS");
  EXPECT_EQ(e.r.relocatable, 0);
  e = Run("5");
  EXPECT_EQ(e.r.segment_type, zelk::kNoSegment);
  e = Run("EXT");
  EXPECT_EQ(e.rc, 0);
  EXPECT_EQ(e.r.external, 1);
  e = Run("$");
  EXPECT_EQ(e.r.relocatable, 1);
  e = Run("UNDEF");
  EXPECT_EQ(e.r.undefined, 1);
}

// The name is cut to its first six characters, LONGNA, which is found with value 7, and error 14
// is queued.
TEST_F(Expr, LongSymbolNamesAreTruncatedToSix) {
  Define("LONGNA", 7, false);
  Eval e = Run("LONGNAME");
  EXPECT_EQ(e.r.value, 7);
  EXPECT_EQ(e.errors, (std::vector<int>{14}));
}

// CheckSymbolName edits the buffer in place. It cuts at six characters or at the first invalid
// one: AB-C becomes AB with rc 5, while ABCDEFG- returns 14 because the cut at six comes before
// the '-'.
TEST_F(Expr, CheckSymbolName) {
  struct C {
    const char* in;
    const char* out;
    int rc;
  } cases[] = {
      {"7UP", "7UP", 5}, {"ABCDEFGH", "ABCDEF", 14}, {"AB-C", "AB", 5}, {"A_$#9", "A_$#9", 0}, {"ABCDEFG-", "ABCDEF", 14},
  };
  for (const C& c : cases) {
    char buf[32];
    std::strcpy(buf, c.in);
    EXPECT_EQ(ctx_.CheckSymbolName(buf), c.rc) << c.in;
    EXPECT_STREQ(buf, c.out);
  }
}

// Modes follow the machine's T field: 0 register, 1 *R, 2 @addr or @addr(R), 3 *R+. Indexing with
// register 0 gives error 13 and leaves the register value 0.
TEST_F(Expr, ParseOperandModes) {
  struct C {
    const char* text;
    int mode;
    uint16_t reg;
    uint16_t addr;
    std::vector<int> errors;
  } cases[] = {
      {"ABS", 0, 0x10, 0, {}},
      {"*ABS", 1, 0x10, 0, {}},
      {"*ABS+", 3, 0x10, 0, {}},
      {"@REL", 2, 0, 0x100, {}},
      {"@REL(ABS)", 2, 0x10, 0x100, {}},
      {"@REL(0)", 2, 0, 0x100, {13}},
      {"@REL(ABS", 2, 0, 0x100, {5}},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.text);
    char buf[64];
    std::strcpy(buf, c.text);
    ctx_.SetLineForTest(c.text);
    // Starting at -1 makes a mode that ParseOperand never set fail the check.
    int mode = -1;
    ExprResult reg, addr;
    ctx_.ParseOperand(buf, mode, reg, addr);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(reg.value, c.reg);
    EXPECT_EQ(addr.value, c.addr);
    EXPECT_EQ(ctx_.TakeQueuedErrors(), c.errors);
  }
}

TEST_F(Expr, ErrorQueueHoldsTen) {
  ctx_.SetLineForTest("");
  // Eleven errors and one code 0 are queued, yet only ten come back.
  for (int i = 0; i < 11; ++i) ctx_.QueueError(5);
  ctx_.QueueError(0);
  EXPECT_EQ(ctx_.TakeQueuedErrors().size(), 10u);
}

TEST_F(Expr, SymbolTableIsSortedByName) {
  for (const char* n : {"ZZ", "AA", "MM", "A"}) ctx_.FindSymbol(n, true);
  // Re-inserting MM yields nullptr instead of a second record. The loop then checks strict strcmp
  // order, so A precedes AA.
  EXPECT_EQ(ctx_.FindSymbol("MM", true), nullptr);  // insertion of an existing name
  const auto& syms = ctx_.Symbols();
  for (size_t i = 1; i < syms.size(); ++i) EXPECT_LT(std::strcmp(syms[i - 1]->name, syms[i]->name), 0);
}

TEST(SymbolTable, TheThreeThousandAndFirstSymbolEndsTheRun) {
  // 3000 labels fit; one more ends the run with exit code 4.
  auto source = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "L" + std::to_string(i) + "\r\n";
    return s + "       END\r\n";
  };
  AsmRun ok = Assemble(source(3000), {});
  EXPECT_EQ(ok.rc, 0) << ok.out.substr(0, 300);
  AsmRun full = Assemble(source(3001), {});
  EXPECT_EQ(full.rc, 4);
  // Exit code 4 comes with the fatal message that names the count 3001, and no object file is
  // left.
  EXPECT_TRUE(full.Has("*****  FATAL SYMBOL TABLE OVERFLOW - 3001")) << full.out.substr(0, 300);
  EXPECT_TRUE(full.obj.empty());  // the started object file is removed
}

TEST(SourceLines, LongLineIsOneLineWithAnError) {
  // 300 characters: one line, cut at 255, error 5; no second line appears.
  std::string longline = "       DATA 1" + std::string(287, ' ') + "X";
  AsmRun r = Assemble(Lines({longline, "       DATA 2", "       END"}), {"-L"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_TRUE(r.Has("*****  SYNTAX ERROR - 0001")) << r.out;
  EXPECT_EQ(r.image.Words(0, 2), (std::vector<uint16_t>{1, 2}));
  EXPECT_NE(r.lst.find("  0002 0002 0002"), std::string::npos) << r.lst;
}

TEST(SourceLines, TenThousandCharactersAndBinaryInput) {
  std::string junk;
  // Because 37 is odd, (i*37+11)%256 runs through all 256 byte values. The input has no END, so
  // the run ends with "END ASSUMED" and exit code 1.
  for (int i = 0; i < 20000; ++i) junk += static_cast<char>((i * 37 + 11) % 256);
  AsmRun r = Assemble(std::string(10000, 'A') + "\r\n" + junk, {"-L"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_TRUE(r.Has("END ASSUMED"));
}

TEST(SourceLines, UnterminatedStrings) {
  // Each of the five unterminated quotes queues a syntax error on its own line number.
  AsmRun r = Assemble(Lines({"       TEXT 'ABC", "       DATA 'A", "       BYTE '", "       IDT 'X", "       LI   R1,'A",
                             "       END"}),
                      {"-R"});
  EXPECT_EQ(r.rc, 1);
  for (const char* line : {"0001", "0002", "0003", "0004", "0005"})
    EXPECT_TRUE(r.Has(std::string("*****  SYNTAX ERROR - ") + line + "\n")) << line << r.out;
  // TEXT 'ABC not closed: 41 42 43 then blank, blank, 0; the DATA word and the
  // byte are 0; LI R1 (aligned to >000A) = >0201 with the immediate 0
  EXPECT_EQ(CompareImage(r.image, {{0x0, 0x4142}, {0x2, 0x4320}, {0x4, 0x2000}, {0x6, 0x0000}, {0x8, 0x0000},
                                   {0xA, 0x0201}, {0xC, 0x0000}}),
            "");
}

}  // namespace

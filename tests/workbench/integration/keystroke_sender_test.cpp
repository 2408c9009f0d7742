#include "workbench/integration/keystroke_sender.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_link.h"
#include "workbench/integration/integration_texts.h"

using ::testing::ElementsAre;

namespace {

struct IntegrationSender : ::testing::Test {
  Recording rec;
  FakeLink link{rec};
  VirtualClock clock{rec};
  LogRecorder log;
  KeystrokeSender sender{link, clock};
  IntegrationSender() { sender.SetLog(log.Proc()); }
};

}  // namespace

// Every key macro of the table becomes its own single key; the one-character
// entries stay the characters they are.
TEST(IntegrationKeyMacros, EveryMacroParsesToItsKey) {
  ASSERT_EQ(KeyMacroTable.size(), 48u);
  for (std::size_t i = 0; i < KeyMacroTable.size(); ++i) {
    SCOPED_TRACE(KeyMacroTable[i].name);
    const auto keys = ParseKeys(KeyMacroTable[i].name);
    ASSERT_EQ(keys.size(), 1u);
    if (i < kFirstCharMacro) {
      EXPECT_EQ(keys[0], EmulatorKey::Virtual(static_cast<std::uint8_t>(KeyMacroTable[i].code)));
    } else {
      EXPECT_EQ(keys[0], EmulatorKey::Char(static_cast<std::uint8_t>(KeyMacroTable[i].name[0])));
    }
  }
  // F10 to F24 run 0x79..0x87, F1 to F9 0x70..0x78.
  for (int f = 1; f <= 24; ++f) {
    const auto keys = ParseKeys(":f" + std::to_string(f) + ".");
    ASSERT_EQ(keys.size(), 1u) << f;
    EXPECT_EQ(keys[0], EmulatorKey::Virtual(static_cast<std::uint8_t>(0x70 + f - 1))) << f;
  }
  // ":F10." is not ":F1." followed by "0.".
  EXPECT_THAT(ParseKeys(":F10.:F1."), ElementsAre(EmulatorKey::Virtual(0x79), EmulatorKey::Virtual(0x70)));
  // Lower-case macros work (the line is upper-cased first); ":OEM102." wins
  // over ":OEM1.".
  EXPECT_THAT(ParseKeys(" :oem102.:ret. "), ElementsAre(EmulatorKey::Virtual(0xE2), EmulatorKey::Virtual(0x0D)));
}

TEST_F(IntegrationSender, LowerCaseCommandLineIsTypedUpperCaseWithReturn) {
  EXPECT_TRUE(sender.SendKeys(1, "old dsk1.hello :ret."));
  EXPECT_EQ(rec.Typed(), "OLD DSK1.HELLO <RETURN>");
  // Press, hold KeystrokeDelay, release, gap KeystrokeDelay.
  EXPECT_THAT(std::vector<std::string>(rec.events.begin(), rec.events.begin() + 6),
              ElementsAre("activate", "sleep 400", "down 'O'", "sleep 20", "up 'O'", "sleep 20"));
  EXPECT_EQ(rec.events.back(), "sleep 20");
  EXPECT_EQ(rec.events[rec.events.size() - 2], "up VK_RETURN");
  EXPECT_EQ(rec.now_ms, 400u + 16u * 40u);
}

TEST_F(IntegrationSender, ShiftHeldOverQuoteKey) {
  EXPECT_TRUE(sender.SendKeys(1, ":S+:OEM7.:S-"));
  EXPECT_THAT(rec.events, ElementsAre("activate", "sleep 400", "down VK_SHIFT", "sleep 20", "down VK_OEM_7", "sleep 20",
                                      "up VK_OEM_7", "sleep 20", "up VK_SHIFT", "sleep 20"));
}

TEST_F(IntegrationSender, WaitMacroSleepsAndTypesNothing) {
  EXPECT_TRUE(sender.SendKeys(1, ":WAIT2."));
  EXPECT_THAT(rec.events, ElementsAre("activate", "sleep 400", "sleep 2000", "sleep 20"));
  rec.events.clear();
  // The compile script's second line: wait 3 s, then F3.
  EXPECT_TRUE(sender.SendKeys(1, ":WAIT3.:F3."));
  EXPECT_THAT(rec.Keys(), ElementsAre("down VK_F3", "up VK_F3"));
  EXPECT_EQ(rec.Count("sleep 3000"), 1);
  rec.events.clear();
  // Without its digit, or at the end of the line, a wait waits nothing.
  EXPECT_TRUE(sender.SendKeys(1, "A:WAIT"));
  EXPECT_EQ(rec.Typed(), "A");
  EXPECT_EQ(rec.Count("sleep 0"), 0);
}

// A key is never held long enough to repeat; the time per key stays the same.
TEST_F(IntegrationSender, LongDelayReleasesTheKeyEarly) {
  sender.SetKeystrokeDelay(1000);
  EXPECT_TRUE(sender.SendKeys(1, "A"));
  EXPECT_THAT(rec.events,
              ElementsAre("activate", "sleep 20000", "down 'A'", "sleep 150", "up 'A'", "sleep 850", "sleep 1000"));
}

TEST_F(IntegrationSender, EmptyTextOnlyBringsTheWindowUp) {
  EXPECT_TRUE(sender.SendKeys(1, "  \t "));
  EXPECT_THAT(rec.events, ElementsAre("activate", "sleep 400"));
}

TEST_F(IntegrationSender, FocusPauseFollowsTheDelay) {
  sender.SetKeystrokeDelay(10);
  EXPECT_EQ(sender.FocusPause(), 400u);
  sender.SetKeystrokeDelay(50);
  EXPECT_EQ(sender.FocusPause(), 1000u);
  sender.SetKeystrokeDelay(65535);
  EXPECT_EQ(sender.FocusPause(), 20u * 65535u);
  sender.SendKeys(1, "");
  EXPECT_THAT(rec.events, ElementsAre("activate", "sleep 1310700"));
}

// Punctuation is typed as the characters written, "+" included (it is not
// the "=" key), and characters that happen to equal a macro code are
// characters too.
TEST_F(IntegrationSender, CharactersAreTypedAsWritten) {
  EXPECT_TRUE(sender.SendKeys(1, "print \"a_b\"+(1);2,3-4.5:x=\xF6"));
  EXPECT_EQ(rec.Typed(), "PRINT \"A_B\"+(1);2,3-4.5:X=\\xF6");
  EXPECT_EQ(rec.Count("down VK_SHIFT"), 0);
}

TEST_F(IntegrationSender, UntypableCharacterIsReportedAndSkipped) {
  link.unmappable_chars.insert(0xA7);
  EXPECT_TRUE(sender.SendKeys(1,
                              "A\xA7"
                              "B"));
  EXPECT_EQ(rec.Typed(), "AB");
  EXPECT_THAT(log.lines, ElementsAre(std::string("1|") + integration_texts::kCannotType + "'\\xA7'"));
}

TEST_F(IntegrationSender, NoKeysWithoutFocus) {
  link.accept_focus = false;
  EXPECT_FALSE(sender.SendKeys(1, "RUN :RET."));
  EXPECT_THAT(rec.events, ElementsAre("activate", "sleep 400"));
  EXPECT_THAT(log.lines, ElementsAre(std::string("0|") + integration_texts::kFocusLost));
}

// Focus lost in the middle of a line: the rest is not typed, and the Shift
// the line holds is released.
TEST_F(IntegrationSender, FocusLostMidLineStopsAndReleasesModifiers) {
  link.focus_lost_after_downs = 2;
  EXPECT_FALSE(sender.SendKeys(1, ":S+A:S-BC"));
  EXPECT_THAT(rec.Keys(), ElementsAre("down VK_SHIFT", "down 'A'", "up 'A'", "up VK_SHIFT"));
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(IntegrationSender, PasteLineIsClipboardCtrlF1AndReturn) {
  EXPECT_TRUE(sender.SendLine(1, "100 PRINT \"hi\""));
  EXPECT_THAT(rec.events,
              ElementsAre("clip 100 PRINT \"hi\"", "activate", "sleep 400", "down VK_CONTROL", "sleep 20", "down VK_F1",
                          "sleep 20", "up VK_F1", "sleep 20", "up VK_CONTROL", "sleep 20", "activate", "sleep 400",
                          "down VK_RETURN", "sleep 20", "up VK_RETURN", "sleep 20"));
}

TEST_F(IntegrationSender, PasteWithoutClipboardTypesNothing) {
  link.clipboard_works = false;
  EXPECT_FALSE(sender.SendLine(1, "X"));
  EXPECT_TRUE(rec.events.empty());
  EXPECT_THAT(log.lines, ElementsAre(std::string("0|") + integration_texts::kClipboardFailed));
}

TEST_F(IntegrationSender, HeldModifiersCanBeReleased) {
  EXPECT_TRUE(sender.SendKeys(1, ":C+:A+X"));
  rec.events.clear();
  sender.ReleaseHeldKeys();
  EXPECT_THAT(rec.events, ElementsAre("up VK_CONTROL", "up VK_MENU"));
  rec.events.clear();
  sender.ReleaseHeldKeys();
  EXPECT_TRUE(rec.events.empty());
}

TEST(IntegrationFindWindow, TargetKinds) {
  Recording rec;
  FakeLink link(rec);
  link.classes["Emu"] = 2;
  link.titles["TI-99/4A"] = 3;
  link.titles[""] = 4;
  struct Case {
    std::int32_t kind;
    const char* id;
    EmulatorWindow want;
  } cases[] = {
      {0, "TIWndClass", 0}, {1, "whatever", 1},   {2, "emu", 2},        {2, "TIWndClass", 1},
      {2, "Other", 0},      {2, "", 0},           {3, "TI-99/4A", 3},   {3, "ti-99/4a", 0},
      {3, "", 0},           {4, "TIWndClass", 0}, {5, "TIWndClass", 0}, {-1, "Emu", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindEmulatorWindow(link, c.kind, c.id), c.want) << c.kind << " " << c.id;
  }
}

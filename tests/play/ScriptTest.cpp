// Input scripts: what each line means, what is refused with its line number, and the round trip that
// record and replay rely on.
#include "play/Script.h"

#include <gtest/gtest.h>

namespace play {
namespace {

// Comment and blank lines yield no input, so the thirteen lines here give nine inputs. Several
// inputs may share a frame, as with the swipe and the tap in frame 5. The focus-lost line ends in
// a carriage return, which must not become part of the word.
TEST(Script, ReadsEveryKindOfInputInFrameOrder) {
  const auto parsed = ParseScript(
      "# a comment\n"
      "option --start main --seed 7\n"
      "\n"
      "0 press 10 20.5\n"
      "0 move 11 21\n"
      "1 release 12 -3\n"
      "5 swipe left\n"
      "5 tap\n"
      "6 button PlayGame\n"
      "7 type محمد  Sam\n"
      "8 focus-lost\r\n"
      "9 quit\n"
      "trace-hash 0123abcd\n");
  // The streamed message is evaluated only when the assertion fails, so std::get does not throw on
  // a script that was read well.
  ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << std::get<ScriptError>(parsed).Message;
  const Script& s = std::get<Script>(parsed);
  EXPECT_EQ(s.Options, (std::vector<std::string>{"--start", "main", "--seed", "7"}));
  ASSERT_EQ(s.Inputs.size(), 9u);
  EXPECT_EQ(s.Inputs[0], (ScriptInput{0, InputKind::Press, 10.0f, 20.5f}));
  EXPECT_EQ(s.Inputs[2], (ScriptInput{1, InputKind::Release, 12.0f, -3.0f}));
  EXPECT_EQ(s.Inputs[3].Way, SwipeWay::Left);
  EXPECT_EQ(s.Inputs[5].Text, "PlayGame");
  EXPECT_EQ(s.Inputs[6].Text, "محمد  Sam");  // the rest of the line, inner spaces kept
  EXPECT_EQ(s.Inputs[7].Kind, InputKind::FocusLost);
  EXPECT_EQ(s.Inputs[8].Kind, InputKind::Quit);
  EXPECT_EQ(s.TraceHash, "0123abcd");
}

TEST(Script, RefusesMalformedLinesWithTheirNumber) {
  struct Case {
    const char* Text;
    int Line;
    const char* MessagePart;
  } cases[] = {
      {"0 tap\nx tap\n", 2, "not a frame number"},
      {"-1 tap\n", 1, "not a frame number"},
      {"3 tap\n2 tap\n", 2, "comes after frame 3"},
      {"0 jump\n", 1, "unknown input \"jump\""},
      {"0 press 1\n", 1, "two numbers"},
      {"0 press 1 y\n", 1, "two numbers"},
      {"0 press 1 nan\n", 1, "two numbers"},
      {"0 swipe sideways\n", 1, "up, down, left, right"},
      {"0 button\n", 1, "one name"},
      {"0 button a b\n", 1, "one name"},
      {"0 type\n", 1, "text to type"},
      {"0 tap now\n", 1, "takes nothing"},
      {"7\n", 1, "missing"},
      {"0 tap\noption --seed 1\n", 2, "before the first input"},
      {"trace-hash a b\n", 1, "one value"},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseScript(c.Text);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed)) << c.Text;
    const auto& error = std::get<ScriptError>(parsed);
    EXPECT_EQ(error.Line, c.Line) << c.Text;
    EXPECT_NE(error.Message.find(c.MessagePart), std::string::npos) << c.Text << " gave: " << error.Message;
  }
}

TEST(Script, FormatReadsBackToTheSameScript) {
  Script s;
  s.Options = {"--start", "main", "--tuning", "MovementSpeed=12"};
  // 0.1f has no exact binary form, so the written digits must read back to an equal value. The
  // texts made of a space, or with spaces at both ends, hold only if the reader takes a single
  // separator after the word type and trims nothing.
  s.Inputs = {{0, InputKind::Press, 0.1f, 1919.75f}, {0, InputKind::Move, 3.0f, 4.0f},
              {2, InputKind::Release, 3.0f, 4.0f}, {4, InputKind::Swipe, 0, 0, SwipeWay::Down},
              {4, InputKind::Tap}, {9, InputKind::Button, 0, 0, SwipeWay::Up, "ok"},
              {10, InputKind::Type, 0, 0, SwipeWay::Up, "نص مع مسافة"}, {10, InputKind::Type, 0, 0, SwipeWay::Up, " "},
              {10, InputKind::Type, 0, 0, SwipeWay::Up, " two  spaces "}, {11, InputKind::FocusLost},
              {11, InputKind::Back}, {12, InputKind::Quit}};
  s.TraceHash = "feed";
  const auto parsed = ParseScript(FormatScript(s));
  ASSERT_TRUE(std::holds_alternative<Script>(parsed));
  const Script& back = std::get<Script>(parsed);
  EXPECT_EQ(back.Options, s.Options);
  EXPECT_EQ(back.Inputs, s.Inputs);
  EXPECT_EQ(back.TraceHash, s.TraceHash);
}

}  // namespace
}  // namespace play

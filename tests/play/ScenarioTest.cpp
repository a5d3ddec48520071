// The scenario runner on the real game: inputs through the real input path, what the trace shows of
// them, and runs that repeat byte for byte.
#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "play/Script.h"

namespace play::test {
namespace {

// The first frame whose trace satisfies the test, or -1.
template <class F>
long long FirstFrame(const PlayedGame& game, F&& test) {
  for (const auto& line : game.Lines)
    if (test(line)) return line["frame"].get<long long>();
  return -1;
}

bool HasEvent(const nlohmann::json& line, const std::string& event) {
  for (const auto& e : line["events"])
    if (e == event) return true;
  return false;
}

// Play is tapped on the lobby's button; the run starts after the intro; a swipe to the right moves the
// figure in the very frame in which the swipe is classified.
constexpr const char* kPlayAndSwipe =
    "10 button PlayGame\n"
    "360 swipe right\n"
    "420 swipe left\n"
    "421 swipe left\n"
    "450 swipe left\n";

TEST(Scenario, AButtonTapStartsTheRunAndASwipeMovesTheFigureInItsOwnFrame) {
  const PlayedGame game = PlayScript(kPlayAndSwipe, 500);
  ASSERT_TRUE(game.Problems.empty()) << game.Problems.front();
  ASSERT_EQ(game.Lines.size(), 500u);
  EXPECT_EQ(game.Lines[5]["state"], "Lobby");
  EXPECT_EQ(game.Lines[5]["panel"], "Lobby");
  const long long running = FirstFrame(game, [](const auto& l) { return l["state"] == "Running"; });
  ASSERT_GT(running, 10);
  ASSERT_LT(running, 360) << "the intro took longer than this script allows";
  EXPECT_EQ(game.Lines[running]["panel"], "GamePlay");

  // The press is in frame 360, the release (and the swipe) in 361.
  const long long swiped = FirstFrame(game, [](const auto& l) { return HasEvent(l, "swipe:Right"); });
  EXPECT_EQ(swiped, 361);
  const double before = game.Lines[360]["player"]["x"].get<double>();
  EXPECT_GT(game.Lines[361]["player"]["x"].get<double>(), before);
  EXPECT_TRUE(game.Lines[361]["player"]["turning"].get<bool>());
  EXPECT_EQ(game.Lines[419]["player"]["line"], 1);
  // A press in the frame of the previous swipe's release makes that frame a press, so the swipe of frame
  // 420 is lost, as a player's would be; the one of frame 421 counts, and so does the one of 450.
  ASSERT_EQ(game.Lines[449]["state"], "Running") << game.Lines[449].dump();
  EXPECT_EQ(game.Lines[449]["player"]["line"], 0);
  EXPECT_EQ(game.Lines.back()["player"]["line"], -1);
}

TEST(Scenario, TheSameSeedAndInputsGiveTheSameTraceByteForByte) {
  const PlayedGame a = PlayScript(kPlayAndSwipe, 480, 5);
  const PlayedGame b = PlayScript(kPlayAndSwipe, 480, 5);
  EXPECT_EQ(a.Hash, b.Hash);
  EXPECT_EQ(a.Text, b.Text);
  // And the inputs matter: a run without the swipes differs.
  const PlayedGame c = PlayScript("10 button PlayGame\n", 480, 5);
  EXPECT_NE(a.Hash, c.Hash);
}

// The device services hold the screen on while the engine wishes it; a start straight into the main
// scene skips the entry scene that makes that wish for the usual start.
TEST(Scenario, AStartIntoTheMainSceneKeepsTheScreenAwakeThroughTheRun) {
  auto parsed = ParseScript("10 button PlayGame\n");
  ASSERT_TRUE(std::holds_alternative<Script>(parsed));
  ScriptSource source(std::get<Script>(parsed).Inputs);
  MainGame game(1);
  const PlayedGame played = game.Play(&source, 400);
  ASSERT_GT(FirstFrame(played, [](const auto& l) { return l["state"] == "Running"; }), 10) << "no run";
  EXPECT_TRUE(game.GetEngine().KeepScreenAwake());
}

TEST(Scenario, AButtonThatIsNotShownIsReportedNotTapped) {
  const PlayedGame game = PlayScript("5 button ResumeGame\n", 20);
  ASSERT_EQ(game.Problems.size(), 1u);
  EXPECT_NE(game.Problems[0].find("ResumeGame"), std::string::npos);
  EXPECT_EQ(game.Lines.back()["state"], "Lobby");
}

}  // namespace
}  // namespace play::test

// Taps on the lobby's first frames, through the headless host's real input path. The lobby's bars slide
// in when it opens; a player who taps a button's place while its bar is still settling must not lose the
// tap.
#include <gtest/gtest.h>

#include <string>

#include "PlayFixture.h"
#include "platform/ui/UiHitTest.h"

namespace play::test {
namespace {

struct Resting {
  lr::Vec2 play, leaderBoard;
};

// Where the buttons rest, read from a lobby that has been open for a second.
Resting RestingPlaces() {
  MainGame settled(1);
  settled.Play(nullptr, 120);
  const auto play = ButtonCentre("PlayGame");
  const auto board = ButtonCentre("ActivateLeaderBoardPanel");
  EXPECT_TRUE(play && board) << "the settled lobby shows both buttons";
  return {play.value_or(lr::Vec2{-1.0f}), board.value_or(lr::Vec2{-1.0f})};
}

std::string TapScript(lr::Vec2 at, int frame, int held) {
  const std::string xy = std::to_string(at.x) + " " + std::to_string(at.y);
  return std::to_string(frame) + " press " + xy + "\n" + std::to_string(frame + held) + " release " + xy + "\n";
}

TEST(LobbyTaps, AButtonTakesATapAtItsRestingPlaceFromTheLobbysFirstDrawnFrame) {
  const Resting at = RestingPlaces();
  struct Case {
    const char* button;
    int frame;  // the lobby is first drawn in frame 1, so frame 2 is the first a tap can see it in
    int held;   // frames between press and release (0: both between the same two frames)
  };
  const Case cases[] = {
      {"PlayGame", 2, 0},  {"PlayGame", 2, 1},  {"PlayGame", 4, 0},  {"PlayGame", 8, 6},
      {"PlayGame", 16, 1}, {"PlayGame", 40, 1}, {"LeaderBoard", 2, 0}, {"LeaderBoard", 3, 1},
      {"LeaderBoard", 10, 4}, {"LeaderBoard", 40, 1},
  };
  for (const Case& c : cases) {
    const bool play = std::string(c.button) == "PlayGame";
    SCOPED_TRACE(std::string(c.button) + " pressed in frame " + std::to_string(c.frame) + ", held " +
                 std::to_string(c.held));
    const PlayedGame game = PlayScript(TapScript(play ? at.play : at.leaderBoard, c.frame, c.held), c.frame + c.held + 10);
    ASSERT_TRUE(game.Problems.empty()) << game.Problems.front();
    ASSERT_EQ(game.Lines[1]["panel"], "Lobby");
    bool reached = false;
    for (const auto& line : game.Lines)
      reached = reached || (play ? line["state"] != "Lobby" && line["frame"] > 1 : line["panel"] == "LeaderBoard");
    EXPECT_TRUE(reached) << "the tap was lost; last frame: " << game.Lines.back().dump();
  }
}

// Mid-slide the button is drawn below its resting place; a tap finds it at either.
TEST(LobbyTaps, WhileItsBarSlidesInAButtonIsFoundWhereItIsDrawnAndWhereItWillRest) {
  const Resting at = RestingPlaces();
  MainGame game(1);
  game.Play(nullptr, 3);
  // ButtonCentre hit-tests the centre it returns: the button as drawn takes a tap.
  const auto drawn = ButtonCentre("PlayGame");
  ASSERT_TRUE(drawn);
  EXPECT_LT(drawn->y, at.play.y - 100.0f) << "the bar is still sliding up";
  const lr::Button* button = lr::UiHitTest(*drawn);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(lr::UiHitTest(at.play), button);
  EXPECT_EQ(lr::UiHitTest(lr::Vec2{at.play.x, at.play.y + 400.0f}), nullptr) << "above the button lies nothing";
}

}  // namespace
}  // namespace play::test

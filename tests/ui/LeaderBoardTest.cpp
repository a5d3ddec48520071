// The leaderboard panel against the real backend server over HTTPS on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backend/server/TestServer.h"
#include "platform/core/Templates.h"
#include "platform/render/LabelLayout.h"
#include "platform/text/TextShaper.h"
#include "platform/net/EngineWait.h"
#include "platform/net/HttpClient.h"
#include "session/ConnectionManager.h"
#include "ui/LeaderBoard.h"
#include "ui/UiWorld.h"

namespace {

using backend::test::TestServer;

struct Row {
  std::string number, nickName, score;
  friend bool operator==(const Row&, const Row&) = default;
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << "{" << r.number << ", " << r.nickName << ", " << r.score << "}";
}

struct BoardWorld : ui_test::UiWorld {
  std::unique_ptr<TestServer> server = std::make_unique<TestServer>();

  BoardWorld() {
    lr::HttpClient::SetDefaultCaFile(server->CaFile());
    lr::ConnectionManager::ServerUrl = "https://127.0.0.1:" + std::to_string(server->Port());
  }
  void AddPlayer(const std::string& id, const std::string& nick, int balls, int tickets) {
    ASSERT_EQ(server->GetStore().Register(id, nick, 5), backend::RegisterOutcome::Registered);
    ASSERT_EQ(server->GetStore().ApplyUpdate({id, 5, balls, tickets}), backend::UpdateOutcome::Updated);
  }
  LeaderBoard& Board() { return *Ui().leaderBoard; }
  std::vector<Row> Rows() {
    std::vector<Row> rows;
    if (!Board().Items()) return rows;
    for (const auto& item : *Board().Items())
      rows.push_back({item->numberRTL->Text(), item->nickNameRTL->Text(), item->totalScoreRTL->Text()});
    return rows;
  }
  // Rows under the container, made by any Build.
  std::size_t RowObjects() {
    std::size_t n = 0;
    for (lr::Transform* child : Board().container->GetTransform().Children())
      if (!child->Owner().IsDestroying()) ++n;
    return n;
  }
  bool WaitForRows(std::size_t count) {
    return lr::test::RunFramesUntil(engine, [&] { return Rows().size() == count; });
  }
  // Long enough for an answer from loopback, for cases where nothing is to change.
  void Settle() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    while (std::chrono::steady_clock::now() < until) {
      engine.Frame(0.01f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

TEST(LeaderBoard, RowsFollowTheBackendsOrderWithBallsAsScoreAndLongNamesCut) {
  BoardWorld world;
  world.AddPlayer("d1", "abcdefghijk", 10, 900);      // 11 units: whole
  world.AddPlayer("d2", "abcdefghijkl", 40, 0);       // 12 units: cut
  world.AddPlayer("d3", "عبدالرحمنالعلي", 30, 1);     // 14 Arabic letters
  world.AddPlayer("d4", "runner-\xf0\x9f\x8f\x83", 20, 2);  // 9 units, the emoji taking two
  world.Ui().ActivateLeaderBoardPanel();
  ASSERT_TRUE(world.WaitForRows(4));
  const std::vector<Row> expected{
      {"1", "abcdefghij...", "40"},
      {"2", "عبدالرحمنا...", "30"},
      {"3", "runner-\xf0\x9f\x8f\x83", "20"},
      {"4", "abcdefghijk", "10"},
  };
  EXPECT_EQ(world.Rows(), expected);
  EXPECT_EQ(world.RowObjects(), 4u);
}

TEST(LeaderBoard, ShownNickNames) {
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases{
      {"", ""},
      {"abcdefghijk", "abcdefghijk"},
      {"abcdefghijkl", "abcdefghij..."},
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghij..."},
      // A character of two units across the 10th unit is left out rather than split.
      {"abcdefghi\xf0\x9f\x8f\x83xy", "abcdefghi..."},
      {"abcdefgh\xf0\x9f\x8f\x83xy", "abcdefgh\xf0\x9f\x8f\x83..."},
      // Six two-unit characters are 12 units: the first five stay.
      {"\xf0\x9f\x8f\x83\xf0\x9f\x8f\x83\xf0\x9f\x8f\x83\xf0\x9f\x8f\x83\xf0\x9f\x8f\x83\xf0\x9f\x8f\x83",
       "\xf0\x9f\x8f\x83\xf0\x9f\x8f\x83\xf0\x9f\x8f\x83\xf0\x9f\x8f\x83\xf0\x9f\x8f\x83..."},
      // A broken byte counts as one unit and is kept as it is.
      {"abc\xff" "defghijkl", "abc\xff" "defghi..."},
  };
  for (const Case& c : cases) EXPECT_EQ(LeaderBoard::ShownNickName(c.in), c.out) << c.in;
}

TEST(LeaderBoard, EachNameTakesItsDirectionFromItsFirstStrongCharacter) {
  ui_test::UiWorld world;
  auto shaper = lr::TextShaper::Create();
  ASSERT_TRUE(shaper) << shaper.Error().Message;
  LeaderBoard& board = *world.Ui().leaderBoard;
  ASSERT_TRUE(board.leaderBoardItemTemplate && board.container);
  struct Case {
    const char* Name;
    std::string Nick;
    bool RightToLeft;
  };
  const Case cases[] = {
      {"Latin, cut", "abcdefghijklmno", false},
      {"Arabic, cut", "عبدالرحمنالعلي", true},
      {"Latin first, then Arabic", "Sam محمد الحسن", false},
      {"Arabic first, then Latin", "محمد Samuel ok", true},
      {"digits, then Latin", "2024runnerboy", false},
      {"digits, then Arabic", "2024عبدالرحمن", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    lr::GameObject& row = lr::Templates::Instantiate(*board.leaderBoardItemTemplate, &board.container->GetTransform());
    LeaderBoardItem& item = *row.GetComponent<LeaderBoardItem>();
    item.Initiate(1, LeaderBoard::ShownNickName(c.Nick), 10);
    auto layout = lr::LayOutLabel(shaper.Value(), *item.nickNameRTL, lr::Rect{0, 0, 900, 84});
    ASSERT_TRUE(layout) << layout.Error().Message;
    ASSERT_EQ(layout.Value().LineRanges.size(), 1u);
    EXPECT_EQ(layout.Value().LineRanges[0].RightToLeft, c.RightToLeft);
    // A cut name ends in "...", which stands at the end its own direction gives: on the right of a left-to-right
    // name, on the left of a right-to-left one.
    const std::string& shown = item.nickNameRTL->Text();
    if (shown.ends_with("...")) {
      const auto dots = static_cast<std::uint32_t>(shown.size() - 3);
      float dotsX = 0, othersMin = 1e9f, othersMax = -1e9f;
      for (const lr::PlacedGlyph& g : layout.Value().Glyphs) {
        if (g.Cluster >= dots) {
          dotsX = g.Origin.x;
        } else {
          othersMin = std::min(othersMin, g.Origin.x);
          othersMax = std::max(othersMax, g.Origin.x);
        }
      }
      if (c.RightToLeft) EXPECT_LT(dotsX, othersMin) << shown;
      else EXPECT_GT(dotsX, othersMax) << shown;
    }
    lr::Destroy(row);
  }
}

TEST(LeaderBoard, EmptyAndFailedAnswersLeaveTheBoardEmptyAndSayNothing) {
  for (bool failed : {false, true}) {
    SCOPED_TRACE(failed ? "no backend" : "nobody on the board");
    BoardWorld world;
    world.AddPlayer("d1", "first", 5, 0);
    world.Ui().ActivateLeaderBoardPanel();
    ASSERT_TRUE(world.WaitForRows(1));
    if (failed) {
      world.server.reset();
    } else {
      world.server = std::make_unique<TestServer>();  // a fresh, empty store
      lr::HttpClient::SetDefaultCaFile(world.server->CaFile());
      lr::ConnectionManager::ServerUrl = "https://127.0.0.1:" + std::to_string(world.server->Port());
    }
    world.Ui().ActivateLeaderBoardPanel();
    // The old rows go at once, before any answer.
    EXPECT_TRUE(world.Rows().empty());
    world.Settle();
    EXPECT_TRUE(world.Rows().empty());
    EXPECT_EQ(world.RowObjects(), 0u);
    EXPECT_FALSE(world.Box().IsShowingMassageBox());
    EXPECT_EQ(world.ShownPanels(), std::vector<std::string>{"LeaderBoard"});
  }
}

TEST(LeaderBoard, OpeningAgainShowsTheListOnceEvenBeforeTheFirstAnswer) {
  BoardWorld world;
  world.AddPlayer("d1", "a", 30, 0);
  world.AddPlayer("d2", "b", 20, 0);
  world.Ui().ActivateLeaderBoardPanel();
  ASSERT_TRUE(world.WaitForRows(2));

  // Again while shown: rebuilt from nothing, no panel change.
  world.Ui().ActivateLeaderBoardPanel();
  EXPECT_EQ(world.ShownPanels(), std::vector<std::string>{"LeaderBoard"});
  EXPECT_TRUE(world.Rows().empty());
  ASSERT_TRUE(world.WaitForRows(2));
  world.Settle();
  EXPECT_EQ(world.Rows(), (std::vector<Row>{{"1", "a", "30"}, {"2", "b", "20"}}));
  EXPECT_EQ(world.RowObjects(), 2u);

  // Three opens in a row, none waiting for its answer: only the last one fills the board.
  for (int i = 0; i < 3; ++i) world.Ui().ActivateLeaderBoardPanel();
  ASSERT_TRUE(world.WaitForRows(2));
  world.Settle();
  EXPECT_EQ(world.Rows().size(), 2u);
  EXPECT_EQ(world.RowObjects(), 2u);
}

}  // namespace

// Paths a player finds within minutes, through the real scenes against the real backend: tapping a button
// that loads a scene twice, a saved nickname that is now another player's, a nickname the backend's rules
// refuse, the music after leaving a run, and a lost run whose game was closed at the game-over message.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "run/RunManager.h"
#include "session/GameManager.h"
#include "session/GameSession.h"
#include "session/RunReport.h"
#include "ui/AudioManager.h"
#include "ui/MassageBoxManager.h"
#include "ui/UI_Manager.h"

namespace session_test {
namespace {

// Tuning travels as text, so the number is quoted. Only the tests here that play a run pass this
// map; the others keep the server's defaults.
const std::map<std::string, std::string> kShortIntro = {{"TimeToStart", "0.25"}};

// Call it after the GameSession is built, whose device folder starts fresh, and before Launch, so
// that the login is in place when the entry scene starts.
void SaveLogin(const std::string& id, const std::string& nickName) {
  lr::Device::Prefs().SetString("ID", id);
  lr::Device::Prefs().SetString("NICK_NAME", nickName);
}

// A failed ASSERT leaves only this helper, not the test that called it, so the test runs on after
// a missing button. The same holds for ToLobby and PlayToRunning.
void Tap(lr::Button* button, const char* what) {
  ASSERT_NE(button, nullptr) << what;
  EXPECT_TRUE(button->Tap()) << what << " did not take the tap";
}

void ToLobby(GameSession& game) {
  game.Launch();
  ASSERT_TRUE(game.RunUntil([&] { return game.InLobby(); })) << "no lobby";
}

// Needs the main scene loaded, so call ToLobby first: the wait reads RunManager::Instance() on
// each frame without a null check.
void PlayToRunning(GameSession& game) {
  UI_Manager::Instance()->PlayGame();
  ASSERT_TRUE(game.RunUntil([] { return RunManager::Instance()->State() == RunState::Running; })) << "no run";
}

// The field's tint is how the screen marks a refused nickname, so tests compare it with the tint
// read before any refusal.
lr::Colour FieldColour() {
  return UI_Manager::Instance()->nickNameInputText->GetGameObject().GetComponent<lr::Image>()->Colour();
}

TEST(SessionLoads, ASecondTapOnAButtonThatLoadsASceneIsIgnored) {
  const struct {
    const char* name;
    void (UI_Manager::*tap)();
  } cases[] = {{"restart the game", &UI_Manager::RestartGame}, {"restart the run", &UI_Manager::RestartRun}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameSession game;
    game.Store().SeedPlayer(game.DeviceId(), "runner", 4);
    SaveLogin(game.DeviceId(), "runner");
    ToLobby(game);
    // Taken before the first tap. The old lobby is still up right after the tap, so InLobby alone
    // would pass at once; the reference turning null proves that the old scene is gone.
    const lr::Ref<RunManager> before(RunManager::Instance());
    // Two quick taps, a frame apart, before the first load is ready.
    (UI_Manager::Instance()->*c.tap)();
    // RunFor runs at least one frame, however small the time, so the second tap falls in a later
    // frame than the first.
    game.RunFor(0.01);
    (UI_Manager::Instance()->*c.tap)();
    // A shorter real-time limit than the default 60 seconds, so a load that never finishes fails
    // sooner.
    ASSERT_TRUE(game.RunUntil([&] { return !before && game.InLobby(); }, std::chrono::seconds(20)))
        << "the game stayed on the waiting screen";
    // Game time for a wrongly queued second load to show itself, either by taking the lobby away
    // or by staying pending.
    game.RunFor(2.0);
    EXPECT_TRUE(game.InLobby()) << "a second load followed";
    EXPECT_FALSE(GameManager::Instance()->LoadPending());
  }
}

TEST(SessionNickName, ASavedNicknameNowTakenLeadsToTheNicknamePanel) {
  GameSession game;
  // The device is unknown to the backend (its store was reset), and its saved nickname is another player's.
  game.Store().SeedPlayer("another-device", "runner", 5);
  SaveLogin(game.DeviceId(), "runner");
  game.Launch();
  ASSERT_TRUE(game.RunUntil([&] { return game.MessageUp(); }));
  EXPECT_EQ(game.MessageText(), kNickNameTakenText);
  // The saved nickname has to go before the restart; if it stayed, the next start would send the
  // same taken name and end in the same message.
  EXPECT_FALSE(lr::Device::Prefs().HasKey("NICK_NAME"));

  Tap(MassageBoxManager::Instance()->acceptButton.Get(), "accept");
  // Waits for either outcome, so a repeated message fails on the next line with its text instead
  // of running into the time limit.
  ASSERT_TRUE(game.RunUntil([&] { return game.PanelShown(PanelName::AndroidLogIn) || game.MessageUp(); }));
  ASSERT_TRUE(game.PanelShown(PanelName::AndroidLogIn)) << "the message came again: " << game.MessageText();
  UI_Manager::Instance()->SetNickNameInputField("another runner");
  UI_Manager::Instance()->AndroidSignIn();
  ASSERT_TRUE(game.RunUntil([&] { return game.InLobby(); })) << "no lobby after the new nickname";
  EXPECT_EQ(game.Store().FindPlayer(game.DeviceId())->NickName, "another runner");
}

TEST(SessionNickName, ANicknameTheRulesRefuseKeepsThePlayerOnThePanel) {
  GameSession game;
  game.Launch();
  ASSERT_TRUE(game.RunUntil([&] { return game.PanelShown(PanelName::AndroidLogIn); }));
  const lr::Colour plain = FieldColour();
  const int loginsBefore = game.Requests("/api/Game/Login");
  const struct {
    const char* name;
    std::string nickname;
  } refused[] = {
      {"empty", ""},
      {"spaces", "   "},
      {"a zero-width space and a joiner", "\u200b\u200d"},
      {"a bidi override", "\u202erunner"},
      {"a control character", "run\tner"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    UI_Manager::Instance()->SetNickNameInputField(c.nickname);
    UI_Manager::Instance()->AndroidSignIn();
    // No request is expected, so there is no event to wait for; half a second of game time lets a
    // wrongly sent login or a message appear.
    game.RunFor(0.5);
    EXPECT_TRUE(game.PanelShown(PanelName::AndroidLogIn));
    EXPECT_FALSE(game.MessageUp()) << game.MessageText();
    EXPECT_TRUE(UI_Manager::Instance()->NickNameRefused());
    EXPECT_NE(FieldColour().r, plain.r);
  }
  EXPECT_EQ(game.Requests("/api/Game/Login"), loginsBefore) << "a refused nickname was sent";

  UI_Manager::Instance()->SetNickNameInputField("عداء");  // "runner"
  UI_Manager::Instance()->AndroidSignIn();
  // Checked without running a frame: an accepted nickname clears the mark inside AndroidSignIn
  // itself, before the backend answers.
  EXPECT_FALSE(UI_Manager::Instance()->NickNameRefused());
  EXPECT_EQ(FieldColour().r, plain.r);
  ASSERT_TRUE(game.RunUntil([&] { return game.InLobby(); }));
}

TEST(SessionNickName, ABackendRefusalIsNoConnectionError) {
  // A backend that takes shorter names than the device's check allows refuses this one with 400.
  GameSession game({.nickNameMax = 4});
  game.Launch();
  ASSERT_TRUE(game.RunUntil([&] { return game.PanelShown(PanelName::AndroidLogIn); }));
  const int loginsBefore = game.Requests("/api/Game/Login");
  // Six code points pass the device's check but exceed the server's limit of 4, so only the
  // backend can refuse this name.
  UI_Manager::Instance()->SetNickNameInputField("runner");
  UI_Manager::Instance()->AndroidSignIn();
  ASSERT_TRUE(game.RunUntil([&] { return game.Requests("/api/Game/Login") == loginsBefore + 1; }));
  // The count above rises when the server has answered, which can be before the game has handled
  // that answer, hence a second wait for its effect on the screen.
  ASSERT_TRUE(game.RunUntil([&] { return game.PanelShown(PanelName::AndroidLogIn) || game.MessageUp(); }));
  game.RunFor(0.5);
  EXPECT_FALSE(game.MessageUp()) << game.MessageText();
  EXPECT_TRUE(game.PanelShown(PanelName::AndroidLogIn));
  EXPECT_TRUE(UI_Manager::Instance()->NickNameRefused());
  EXPECT_FALSE(game.Store().FindPlayer(game.DeviceId()));

  // Three code points fit the limit of 4, which shows that the panel still works after a refusal.
  UI_Manager::Instance()->SetNickNameInputField("run");
  UI_Manager::Instance()->AndroidSignIn();
  ASSERT_TRUE(game.RunUntil([&] { return game.InLobby(); }));
  EXPECT_EQ(game.Store().FindPlayer(game.DeviceId())->NickName, "run");
}

TEST(SessionMusic, LeavingARunFromThePauseMessageStopsItsMusic) {
  GameSession game({.tuning = kShortIntro});
  game.Store().SeedPlayer(game.DeviceId(), "runner", 5);
  SaveLogin(game.DeviceId(), "runner");
  ToLobby(game);
  PlayToRunning(game);
  // The music must be heard first; otherwise the check that it is silent at the end would also
  // pass for a run that never started it.
  ASSERT_TRUE(game.RunUntil([] { return AudioManager::Instance()->IsPlaying(ClipName::Background); }));
  const lr::Ref<RunManager> thisRun(RunManager::Instance());
  UI_Manager::Instance()->PauseGame();
  Tap(MassageBoxManager::Instance()->rejectButton.Get(), "leave the run");
  ASSERT_TRUE(game.RunUntil([&] { return !thisRun && game.InLobby(); }));
  game.RunFor(0.5);
  EXPECT_FALSE(AudioManager::Instance()->IsPlaying(ClipName::Background));
  EXPECT_TRUE(AudioManager::Instance()->IsPlaying(ClipName::Lobby));
}

// A lost run reaches the backend once, however the game at its game-over message ends: left to its answer,
// with the backend failing, or closed at once with the report on its way.
TEST(SessionRunReport, ALostRunReachesTheBackendOnceWhenTheGameIsClosedAtTheMessage) {
  enum class Close { AfterTheAnswer, WhileTheBackendFails, AtOnce };
  const struct {
    const char* name;
    Close close;
  } cases[] = {{"after the answer", Close::AfterTheAnswer},
               {"while the backend fails", Close::WhileTheBackendFails},
               {"at once", Close::AtOnce}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameSession game({.tuning = kShortIntro});
    game.Store().SeedPlayer(game.DeviceId(), "runner", 5, 20, 10);
    SaveLogin(game.DeviceId(), "runner");
    ToLobby(game);
    PlayToRunning(game);
    RunManager::Instance()->SetCurrentCollectedBalls(5);
    RunManager::Instance()->SetCurrentCollectedTickets(3);
    // Set before the run is lost, because losing it is what sends the report.
    if (c.close == Close::WhileTheBackendFails) game.Store().failUpdates = true;
    RunManager::Instance()->SetState(RunState::Over);
    // No frame has run since SetState, so the report must be written to the device within that
    // call, before any answer can arrive.
    EXPECT_TRUE(KeptRunReport()) << "the report is kept from the moment the run is lost";
    if (c.close == Close::AfterTheAnswer) {
      ASSERT_TRUE(game.RunUntil([&] { return !KeptRunReport(); })) << "the backend's answer did not clear it";
    } else if (c.close == Close::WhileTheBackendFails) {
      game.RunFor(1.0);
      ASSERT_TRUE(KeptRunReport());
      // Reopen keeps the same store, so with the switch left on the next start could not deliver
      // the report either.
      game.Store().failUpdates = false;
    }
    ASSERT_TRUE(game.MessageUp());

    game.Reopen();
    ToLobby(game);
    ASSERT_TRUE(game.RunUntil([&] { return !KeptRunReport(); })) << "the kept report was not delivered";
    game.RunFor(0.5);
    int reports = 0;
    // The run's 3 tickets single out its report from the update that spent the energy unit, whose
    // ticket delta is 0.
    for (const backend::ProfileUpdate& update : game.Store().Updates()) reports += update.TicketsDelta == 3;
    EXPECT_EQ(reports, 1);
    const std::optional<backend::PlayerRecord> stored = game.Store().FindPlayer(game.DeviceId());
    // 20 balls seeded plus 5 from the run make 25, and 10 tickets plus 3 make 13; a report applied
    // twice would leave 16 tickets.
    EXPECT_EQ(stored->Balls, 25);
    EXPECT_EQ(stored->Tickets, 13);
    EXPECT_EQ(GameManager::Instance()->TotalCollectedBalls(), 25);
    EXPECT_EQ(GameManager::Instance()->TotalCollectedTickets(), 13);
  }
}

TEST(SessionRunReport, AKeptReportOfAnotherPlayerIsDropped) {
  GameSession game;
  game.Store().SeedPlayer(game.DeviceId(), "runner", 5, 20, 10);
  SaveLogin(game.DeviceId(), "runner");
  // Placed on the device before Launch, as if left by an earlier session, under an identifier that
  // differs from the one logging in.
  lr::Device::Prefs().SetString("RUN_REPORT", RunReport{"someone-else", 0, 0, 4, 2}.Format());
  ToLobby(game);
  game.RunFor(0.5);
  EXPECT_FALSE(KeptRunReport());
  // Dropped means not sent at all: clearing the report alone would not show that, so the recorded
  // updates and the seeded 10 tickets are checked too.
  EXPECT_TRUE(game.Store().Updates().empty());
  EXPECT_EQ(game.Store().FindPlayer(game.DeviceId())->Tickets, 10);
}

}  // namespace
}  // namespace session_test

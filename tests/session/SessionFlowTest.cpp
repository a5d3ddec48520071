// The session from launch to the lobby and back, through the real scenes against the real backend: the
// two ways of logging in, registration, the failures that end in the connection-error message, energy and
// the rewarded ad, the run's report to the profile, and the return to the entry scene.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/ads/Ads.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/push/PushMessaging.h"
#include "platform/ui/Button.h"
#include "run/RunManager.h"
#include "run/Settings.h"
#include "services/AdsManager.h"
#include "session/EntryManager.h"
#include "session/GameManager.h"
#include "session/GameSession.h"
#include "ui/AudioManager.h"
#include "ui/MassageBoxManager.h"
#include "ui/UI_Manager.h"

namespace session_test {
namespace {

const std::string kArabicNickName = "عداء";  // "runner"
// The backend's tuning for tests that play runs: a short intro wait keeps them quick.
const std::map<std::string, std::string> kShortIntro = {{"TimeToStart", "0.25"}};

void Tap(lr::Button* button, const char* what) {
  ASSERT_NE(button, nullptr) << what;
  EXPECT_TRUE(button->Tap()) << what << " did not take the tap";
}

// A tap on the screen's button for the handler; where the screen names no button for it, the handler
// itself, as its button would call it.
void Press(GameSession& game, const std::string& handler) {
  if (lr::Button* button = game.ButtonFor(handler)) {
    EXPECT_TRUE(button->Tap()) << handler << " did not take the tap";
    return;
  }
  using Handler = void (UI_Manager::*)();
  const std::map<std::string, Handler> handlers = {
      {"PlayGame", &UI_Manager::PlayGame}, {"PauseGame", &UI_Manager::PauseGame},
      {"AndroidSignIn", &UI_Manager::AndroidSignIn}, {"RestartGame", &UI_Manager::RestartGame}};
  UI_Manager* ui = UI_Manager::Instance();
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(handlers.count(handler)) << handler;
  (ui->*handlers.at(handler))();
}

void TapPlay(GameSession& game) { Press(game, "PlayGame"); }

void SaveLogin(const std::optional<std::string>& id, const std::optional<std::string>& nickName) {
  if (id) lr::Device::Prefs().SetString("ID", *id);
  if (nickName) lr::Device::Prefs().SetString("NICK_NAME", *nickName);
}

// Every profile value on the device as the backend keeps it.
void ExpectProfileOf(GameSession& game, const std::string& id, const char* why) {
  SCOPED_TRACE(why);
  const std::optional<backend::PlayerRecord> stored = game.Store().FindPlayer(id);
  ASSERT_TRUE(stored);
  const GameManager* profile = GameManager::Instance();
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->PlayerId(), stored->PlayerId);
  EXPECT_EQ(profile->NickName(), stored->NickName);
  EXPECT_EQ(profile->PlayerEnergy(), stored->Energy);
  EXPECT_EQ(profile->TotalCollectedBalls(), stored->Balls);
  EXPECT_EQ(profile->TotalCollectedTickets(), stored->Tickets);
  EXPECT_EQ(lr::Device::Prefs().GetString("ID"), stored->PlayerId);
  EXPECT_EQ(lr::Device::Prefs().GetString("NICK_NAME"), stored->NickName);
  const UI_Manager* ui = UI_Manager::Instance();
  ASSERT_TRUE(ui && !ui->playerEnergyLabels.empty() && ui->playerEnergyLabels[0]);
  EXPECT_EQ(ui->playerEnergyLabels[0]->Text(), std::to_string(stored->Energy));
}

// A run from the lobby to Running, through the energy check and the intro.
void PlayToRunning(GameSession& game) {
  TapPlay(game);
  ASSERT_TRUE(game.RunUntil([] { return RunManager::Instance()->State() == RunState::Running; }))
      << "the run did not start; state " << static_cast<int>(RunManager::Instance()->State());
}

// A new RunManager in its lobby: the main scene was loaded again.
void ExpectMainSceneReloaded(GameSession& game, const lr::Ref<RunManager>& before) {
  ASSERT_TRUE(game.RunUntil([&] { return !before && game.InLobby(); })) << "the main scene did not come back";
}

TEST(SessionStartUp, ReachesTheLobbyThroughTheSavedOrTheDeviceLogin) {
  const struct {
    const char* name;
    bool savedId;
    bool savedNickName;
    int logins;
  } cases[] = {
      // The device login answers with the profile, and the login flow logs in once more with its nickname.
      {"known device, nothing saved", false, false, 2},
      {"saved identifier and nickname", true, true, 1},
      {"only the identifier saved", true, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameSession game({.tuning = {{"MovementSpeed", "12.5"}, {"TrackOffset", "3"}}});
    game.Store().SeedPlayer(game.DeviceId(), kArabicNickName, 7, 40, 6);
    SaveLogin(c.savedId ? std::optional(game.DeviceId()) : std::nullopt,
              c.savedNickName ? std::optional(kArabicNickName) : std::nullopt);
    game.Launch();

    ASSERT_TRUE(game.RunUntil([&] { return game.InLobby(); })) << "no lobby";
    EXPECT_EQ(game.GetEngine().ActiveScene().Name(), "Main");
    EXPECT_FALSE(game.MessageUp()) << game.MessageText();
    EXPECT_EQ(game.Requests("/api/Game/Login"), c.logins);
    EXPECT_EQ(game.Requests("/api/Player/GetSetting"), 1);
    ExpectProfileOf(game, game.DeviceId(), c.name);
    EXPECT_FLOAT_EQ(Settings::Instance()->GetFloatValue(SettingsKey::MovementSpeed), 12.5f);
    EXPECT_FLOAT_EQ(Settings::Instance()->GetFloatValue(SettingsKey::TrackOffset), 3.0f);
    EXPECT_EQ(lr::Application::TargetFrameRate(), 120);
    EXPECT_TRUE(lr::Application::KeepScreenAwake());
  }
}

TEST(SessionStartUp, ANewDeviceRegistersANicknameAfterATakenOneEmptiedTheField) {
  GameSession game;
  game.Store().SeedPlayer("another-device", "taken", 5);
  game.Launch();
  ASSERT_TRUE(game.RunUntil([&] { return game.PanelShown(PanelName::AndroidLogIn); })) << "no nickname panel";
  EXPECT_EQ(game.Requests("/api/Game/Login"), 1);

  lr::Button* signIn = game.ButtonFor("AndroidSignIn");
  UI_Manager::Instance()->SetNickNameInputField("taken");
  Press(game, "AndroidSignIn");
  // The waiting panel is up before the answer: a second tap finds no button to press.
  EXPECT_TRUE(game.PanelShown(PanelName::Waiting));
  EXPECT_FALSE(game.PanelShown(PanelName::AndroidLogIn));
  if (signIn) {
    EXPECT_FALSE(signIn->Tap());
  }

  ASSERT_TRUE(game.RunUntil([&] { return game.MessageUp(); }));
  EXPECT_EQ(game.MessageText(), kNickNameTakenText);
  EXPECT_EQ(UI_Manager::Instance()->NickNameInputField(), "");
  EXPECT_TRUE(game.PanelShown(PanelName::Waiting));
  EXPECT_EQ(game.Requests("/api/Game/Login"), 2);
  EXPECT_FALSE(game.Store().FindPlayer(game.DeviceId()));

  // Accepting starts over from the entry scene, whose device login asks again.
  Tap(MassageBoxManager::Instance()->acceptButton.Get(), "accept");
  ASSERT_TRUE(game.RunUntil([&] { return game.Requests("/api/Game/Login") == 3 && game.PanelShown(PanelName::AndroidLogIn); }));
  UI_Manager::Instance()->SetNickNameInputField(kArabicNickName);
  Press(game, "AndroidSignIn");
  ASSERT_TRUE(game.RunUntil([&] { return game.InLobby(); })) << "no lobby after the registration";
  EXPECT_FALSE(game.MessageUp()) << game.MessageText();
  ExpectProfileOf(game, game.DeviceId(), "registered");
  EXPECT_EQ(game.Store().FindPlayer(game.DeviceId())->NickName, kArabicNickName);
}

TEST(SessionStartUp, FailuresEndInTheConnectionErrorMessage) {
  const struct {
    const char* name;
    GameSessionOptions options;
    // A failed fetch of the tuning values still loads the main scene beneath the message.
    bool lobbyBeneath;
  } cases[] = {
      {"the settings fetch fails", {.tuning = {{"MovementSpeed", "fast"}}}, true},
      {"the registry refuses the settings", {.tuning = {{"MovementBaseLog", "0.5"}}}, true},
      {"no backend at all", {.withBackend = false}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameSession game(c.options);
    if (c.options.withBackend) game.Store().SeedPlayer(game.DeviceId(), "runner", 5);
    SaveLogin(game.DeviceId(), std::string("runner"));
    game.Launch();

    ASSERT_TRUE(game.RunUntil([&] { return game.MessageUp() && (!c.lobbyBeneath || game.InLobby()); }));
    EXPECT_EQ(game.MessageText(), kConnectionErrorText);
    // The registry keeps the values it had: the configured ones.
    ASSERT_NE(Settings::Instance(), nullptr);
    EXPECT_FLOAT_EQ(Settings::Instance()->GetFloatValue(SettingsKey::MovementSpeed), 10.0f);
    EXPECT_FLOAT_EQ(Settings::Instance()->GetFloatValue(SettingsKey::MovementBaseLog), 100.0f);
    if (c.lobbyBeneath) {
      EXPECT_EQ(game.GetEngine().ActiveScene().Name(), "Main");
      EXPECT_EQ(GameManager::Instance()->PlayerId(), game.DeviceId());
      continue;
    }
    game.RunFor(2.0);
    EXPECT_TRUE(game.MessageUp());
    EXPECT_TRUE(game.PanelShown(PanelName::Waiting));
    EXPECT_EQ(RunManager::Instance(), nullptr);
    // Before any login nothing is sent and the answer is false at once.
    const lr::Task<bool> update = GameManager::Instance()->UpdatePlayerDataAsync(0);
    ASSERT_TRUE(update.IsDone());
    EXPECT_FALSE(update.Result());
    // Rejecting ends the application.
    Tap(MassageBoxManager::Instance()->rejectButton.Get(), "reject");
    EXPECT_TRUE(lr::Application::QuitRequested());
  }
}

TEST(SessionEnergy, OneUnitARunThenTheMessageAndOneUnitPerEarnedReward) {
  GameSession game({.tuning = kShortIntro});
  game.Store().SeedPlayer(game.DeviceId(), "runner", 1);
  SaveLogin(game.DeviceId(), std::string("runner"));
  game.Launch();
  ASSERT_TRUE(game.RunUntil([&] { return game.InLobby(); }));

  PlayToRunning(game);
  EXPECT_EQ(GameManager::Instance()->PlayerEnergy(), 0);
  ASSERT_EQ(game.Store().Updates().size(), 1u);
  EXPECT_EQ(game.Store().Updates()[0].Energy, 0);
  EXPECT_EQ(game.Store().Updates()[0].TicketsDelta, 0);

  // Over and back to a new lobby, where no energy is left.
  const lr::Ref<RunManager> firstRun(RunManager::Instance());
  RunManager::Instance()->SetState(RunState::Over);
  ASSERT_TRUE(game.RunUntil([&] { return game.MessageUp(); }));
  Tap(MassageBoxManager::Instance()->okButton.Get(), "game-over OK");
  ExpectMainSceneReloaded(game, firstRun);
  TapPlay(game);
  ASSERT_TRUE(game.RunUntil([&] { return game.MessageUp(); }));
  EXPECT_EQ(game.MessageText(), kNoEnergyText);
  EXPECT_EQ(RunManager::Instance()->State(), RunState::Lobby);
  EXPECT_EQ(GameManager::Instance()->PlayerEnergy(), 0);
  const std::size_t updatesBefore = game.Store().Updates().size();

  // Asked for three times, watched once: each ask registers the reward handler again, and the one
  // reward is still one unit.
  AdsManager* ads = AdsManager::Instance();
  ASSERT_NE(ads, nullptr);
  ASSERT_TRUE(game.RunUntil([&] { return ads->GetRewardedAd() && ads->GetRewardedAd()->IsLoaded(); }));
  Tap(MassageBoxManager::Instance()->acceptButton.Get(), "watch the ad");
  ASSERT_TRUE(lr::AdNetwork::IsShowingAd());
  ads->ShowRewardedAd();  // nothing else to show while the ad covers the game
  ads->ShowRewardedAd();
  ASSERT_TRUE(game.RunUntil([&] { return GameManager::Instance()->PlayerEnergy() > 0; })) << "no reward";
  ASSERT_TRUE(game.RunUntil([&] { return game.Store().Updates().size() > updatesBefore; }));
  game.RunFor(1.0);
  EXPECT_EQ(GameManager::Instance()->PlayerEnergy(), 1);
  EXPECT_FALSE(ads->GetIsReward());
  const auto updates = game.Store().Updates();
  ASSERT_EQ(updates.size(), updatesBefore + 1);
  EXPECT_EQ(updates.back().Energy, 1);
  EXPECT_EQ(updates.back().TicketsDelta, 0);
  EXPECT_EQ(game.Store().FindPlayer(game.DeviceId())->Energy, 1);
  EXPECT_EQ(UI_Manager::Instance()->playerEnergyLabels[0]->Text(), "1");
}

TEST(SessionEnergy, AFailedUpdateWhileSpendingLeavesTheRunVerifying) {
  GameSession game;
  game.Store().SeedPlayer(game.DeviceId(), "runner", 3);
  SaveLogin(game.DeviceId(), std::string("runner"));
  game.Launch();
  ASSERT_TRUE(game.RunUntil([&] { return game.InLobby(); }));

  game.Store().failUpdates = true;
  TapPlay(game);
  ASSERT_TRUE(game.RunUntil([&] { return game.MessageUp(); }));
  EXPECT_EQ(game.MessageText(), kConnectionErrorText);
  EXPECT_EQ(RunManager::Instance()->State(), RunState::Verifying);
  EXPECT_EQ(GameManager::Instance()->PlayerEnergy(), 2);  // spent, not given back
  UI_Manager::Instance()->PlayGame();
  game.RunFor(1.0);
  EXPECT_EQ(RunManager::Instance()->State(), RunState::Verifying);
  EXPECT_EQ(GameManager::Instance()->PlayerEnergy(), 2);
}

TEST(SessionRunReport, ALostRunIsAddedToTheTotalsAndALeftOneIsNot) {
  const struct {
    const char* name;
    bool lost;  // else left from the pause message
  } cases[] = {{"game over, then OK", true}, {"paused, then leave", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameSession game({.tuning = kShortIntro});
    game.Store().SeedPlayer(game.DeviceId(), "runner", 5, 20, 10);
    SaveLogin(game.DeviceId(), std::string("runner"));
    game.Launch();
    ASSERT_TRUE(game.RunUntil([&] { return game.InLobby(); }));
    PlayToRunning(game);
    ASSERT_EQ(game.Store().Updates().size(), 1u);  // the spent unit

    RunManager* run = RunManager::Instance();
    const lr::Ref<RunManager> thisRun(run);
    run->SetCurrentCollectedBalls(5);
    run->SetCurrentCollectedTickets(3);
    if (c.lost) {
      run->SetState(RunState::Over);
      ASSERT_TRUE(game.RunUntil([&] { return game.MessageUp(); }));
      Tap(MassageBoxManager::Instance()->okButton.Get(), "game-over OK");
    } else {
      Press(game, "PauseGame");
      ASSERT_TRUE(game.MessageUp());
      EXPECT_EQ(lr::Time::TimeScale(), 0.0f);
      // Leaving from the stopped game: the load sets the time scale first, so its wait ends.
      Tap(MassageBoxManager::Instance()->rejectButton.Get(), "leave the run");
    }
    const double leftAt = lr::Time::GameTime();
    ExpectMainSceneReloaded(game, thisRun);
    // The new scene comes no sooner than a second of game time after its load was ready.
    EXPECT_GE(lr::Time::GameTime() - leftAt, 1.0);
    if (c.lost) {
      ASSERT_TRUE(game.RunUntil([&] { return game.Store().Updates().size() == 2u; }));
    }
    game.RunFor(0.5);

    const GameManager* profile = GameManager::Instance();
    const auto updates = game.Store().Updates();
    const std::optional<backend::PlayerRecord> stored = game.Store().FindPlayer(game.DeviceId());
    if (c.lost) {
      ASSERT_EQ(updates.size(), 2u);
      EXPECT_EQ(updates[1].Balls, 25);          // the new total
      EXPECT_EQ(updates[1].TicketsDelta, 3);    // the run's tickets
      EXPECT_EQ(profile->TotalCollectedBalls(), 25);
      EXPECT_EQ(profile->TotalCollectedTickets(), 13);
      EXPECT_EQ(stored->Balls, 25);
      EXPECT_EQ(stored->Tickets, 13);
    } else {
      EXPECT_EQ(updates.size(), 1u);
      EXPECT_EQ(profile->TotalCollectedBalls(), 20);
      EXPECT_EQ(profile->TotalCollectedTickets(), 10);
      EXPECT_EQ(stored->Balls, 20);
      EXPECT_EQ(stored->Tickets, 10);
    }
    EXPECT_EQ(RunManager::Instance()->CurrentCollectedBalls(), 0);
    EXPECT_EQ(lr::Time::TimeScale(), 1.0f);
  }
}

TEST(SessionSceneFlow, AReturnToTheEntrySceneKeepsTheScreenAndLogsInAgain) {
  lr::LogCapture log;
  GameSession game;
  game.Store().SeedPlayer(game.DeviceId(), "runner", 4);
  SaveLogin(game.DeviceId(), std::string("runner"));
  game.Launch();
  ASSERT_TRUE(game.RunUntil([&] { return game.InLobby() && lr::PushMessaging::Started(); }));

  const lr::Ref<UI_Manager> screen(UI_Manager::Instance());
  const lr::Ref<GameManager> oldProfile(GameManager::Instance());
  const lr::Ref<EntryManager> oldEntry(EntryManager::Instance());
  const lr::Ref<Settings> oldSettings(Settings::Instance());
  const lr::Ref<AudioManager> oldSound(AudioManager::Instance());
  const lr::Ref<MassageBoxManager> oldBox(MassageBoxManager::Instance());
  const lr::Ref<AdsManager> oldAds(AdsManager::Instance());
  const lr::Ref<RunManager> oldRun(RunManager::Instance());

  Press(game, "RestartGame");
  ASSERT_TRUE(game.RunUntil([&] { return !oldRun && game.InLobby(); })) << "no lobby after the return";
  EXPECT_EQ(game.Requests("/api/Game/Login"), 2);
  EXPECT_EQ(UI_Manager::Instance(), screen.Get());
  for (const auto& [gone, what] : {std::pair{!oldProfile, "GameManager"}, {!oldEntry, "EntryManager"},
                                   {!oldSettings, "Settings"}, {!oldSound, "AudioManager"},
                                   {!oldBox, "MassageBoxManager"}, {!oldAds, "AdsManager"}})
    EXPECT_TRUE(gone) << what << " survived the return";
  ASSERT_NE(GameManager::Instance(), nullptr);
  ExpectProfileOf(game, game.DeviceId(), "after the return");
  // Each session component once: the new entry scene's screen gave way to the one that stayed.
  EXPECT_EQ(game.LiveCount<UI_Manager>(), 1);
  EXPECT_EQ(game.LiveCount<GameManager>(), 1);
  EXPECT_EQ(game.LiveCount<Settings>(), 1);
  EXPECT_EQ(game.LiveCount<MassageBoxManager>(), 1);
  EXPECT_EQ(game.LiveCount<AudioManager>(), 1);

  // The push service started once and keeps one subscription per event.
  ASSERT_TRUE(lr::PushMessaging::DeliverMessage({.From = "sender-7"}));
  ASSERT_TRUE(game.RunUntil([&] { return log.Contains(lr::LogLevel::Info, "Received a new message from: sender-7"); }));
  game.RunFor(0.2);
  int lines = 0;
  for (const lr::LogEntry& e : log.Entries()) lines += e.Text == "Received a new message from: sender-7";
  EXPECT_EQ(lines, 1);
}

TEST(SessionPushMessaging, AnUnavailableServiceIsOneErrorLine) {
  lr::LogCapture log;
  GameSession game;
  game.Store().SeedPlayer(game.DeviceId(), "runner", 4);
  SaveLogin(game.DeviceId(), std::string("runner"));
  lr::PushMessaging::Configure({.Status = lr::DependencyStatus::Missing});
  game.Launch();
  ASSERT_TRUE(game.RunUntil([&] { return game.InLobby(); }));
  ASSERT_TRUE(game.RunUntil([&] { return log.Contains(lr::LogLevel::Error, "Missing"); }));
  EXPECT_FALSE(lr::PushMessaging::Started());
  EXPECT_FALSE(lr::PushMessaging::DeliverMessage({.From = "sender-7"}));
}

}  // namespace
}  // namespace session_test

namespace session_test {
namespace {

// Every write of a profile value shows on the screen at once and the identity goes to the saved login,
// also when the value does not change.
TEST(SessionProfile, EveryWriteUpdatesTheScreenAndTheSavedLogin) {
  GameSession game;
  game.Store().SeedPlayer(game.DeviceId(), "runner", 6);
  SaveLogin(game.DeviceId(), std::string("runner"));
  game.Launch();
  ASSERT_TRUE(game.RunUntil([&] { return game.InLobby(); }));
  GameManager* profile = GameManager::Instance();
  UI_Manager* ui = UI_Manager::Instance();
  ASSERT_TRUE(profile && ui && ui->EnergyButton());

  const struct {
    const char* name;
    bool unlimited;
    int energy;
    std::string shown;
    bool buttonShown;
  } energyCases[] = {
      {"unlimited", true, 6, "∞", false},
      {"unlimited, the energy changes", true, 2, "∞", false},
      {"back to counted energy", false, 2, "2", true},
  };
  for (const auto& c : energyCases) {
    SCOPED_TRACE(c.name);
    profile->SetUnlimitedEnergy(c.unlimited);
    profile->SetPlayerEnergy(c.energy);
    for (const auto& label : ui->playerEnergyLabels) {
      ASSERT_TRUE(label);
      EXPECT_EQ(label->Text(), c.shown);
      if (c.unlimited) {
        EXPECT_EQ(label->FontSize(), 100.0f);
      }
    }
    EXPECT_EQ(ui->EnergyButton()->GetGameObject().ActiveSelf(), c.buttonShown);
  }

  // The same nickname again: the store is written again and the labels refreshed.
  lr::Device::Prefs().SetString("NICK_NAME", "stale");
  for (const auto& label : ui->nickNameRTLs) label->SetText("");
  profile->SetNickName(profile->NickName());
  EXPECT_EQ(lr::Device::Prefs().GetString("NICK_NAME"), "runner");
  for (const auto& label : ui->nickNameRTLs) EXPECT_EQ(label->Text(), "runner");

  profile->SetTotalCollectedBalls(31);
  profile->SetTotalCollectedTickets(4);
  for (const auto& label : ui->totalCollectedBallsLabels) EXPECT_EQ(label->Text(), "31");
  for (const auto& label : ui->totalCollectedTicketsLabels) EXPECT_EQ(label->Text(), "4");

  // No identity is no saved login: the next start asks the backend about the device.
  profile->SetPlayerId(std::nullopt);
  EXPECT_FALSE(lr::Device::Prefs().HasKey("ID"));
  EXPECT_EQ(ui->playerIdInputText->Text(), "");
  const lr::Task<bool> update = profile->UpdatePlayerDataAsync(0);
  ASSERT_TRUE(update.IsDone());
  EXPECT_FALSE(update.Result());
}

}  // namespace
}  // namespace session_test

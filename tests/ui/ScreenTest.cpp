// The screen's panels, counters, fields and tap handlers on the real screen content.
#include <gtest/gtest.h>

#include <functional>

#include "platform/anim/Tween.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "run/RunManager.h"
#include "run/Settings.h"
#include "session/GameManager.h"
#include "content/Screen.h"
#include "ui/UiWorld.h"

namespace {

using ui_test::UiWorld;

// Calls UI_Manager and GameManager as buttons and game code would, then reads the result back from
// panels, labels, animators and the journal. Each test or table row builds its own UiWorld, so no
// panel, tween or setting carries over between rows. Only picks the first label of a list: at(0)
// throws on an empty list, but a longer list is accepted, as the energy test relies on. Tests that
// depend on time advance it with Frames, where one frame counts as 1/60 s.
lr::Label& Only(const std::vector<lr::Ref<lr::Label>>& labels) { return *labels.at(0); }
// The chip is the label's parent, the object that is shaken, animated or hidden as a whole. The
// label must have a parent, since the pointer is dereferenced unchecked.
lr::Transform& ChipOf(const lr::Label& label) { return *label.GetTransform().Parent(); }

// A profile without a login behind it: saved values keep it from starting the device login.
GameManager& MakeProfile() {
  // Both values are stored before the component is added, so they are already there whenever its
  // start-up looks for them.
  lr::Device::Prefs().SetString("ID", "device-1");
  lr::Device::Prefs().SetString("NICK_NAME", "runner");
  return lr::GameObject::Create("GameManager").AddComponent<GameManager>();
}

struct PanelCase {
  const char* what;
  // Switched on directly with SetActive, not through ActivatePanel, which is how a row can start
  // with two panels shown at once.
  std::vector<PanelName> shownBefore;
  std::function<void(UI_Manager&)> act;
  std::vector<std::string> shownAfter;
};

TEST(Panels, EachSwitchShowsOnlyTheRequestedPanelUnlessItIsAlreadyShown) {
  using P = PanelName;
  const std::vector<PanelCase> cases{
      {"lobby from nothing", {}, [](UI_Manager& ui) { ui.ActivatePanel(P::Lobby); }, {"Lobby"}},
      {"run from the lobby", {P::Lobby}, [](UI_Manager& ui) { ui.ActivatePanel(P::GamePlay); }, {"GamePlay"}},
      {"the waiting panel over two", {P::Lobby, P::LeaderBoard}, [](UI_Manager& ui) { ui.ActivatePanel(P::Waiting); },
       {"Waiting"}},
      {"already shown: nothing changes, not even the other panel", {P::Lobby, P::Waiting},
       [](UI_Manager& ui) { ui.ActivatePanel(P::Waiting); }, {"Lobby", "Waiting"}},
      {"all hidden", {P::GamePlay, P::Waiting}, [](UI_Manager& ui) { ui.DeactivateAllPanels(); }, {}},
      {"device login", {P::Waiting}, [](UI_Manager& ui) { ui.AndroidLogInScenario(); }, {"AndroidLogIn"}},
      {"platform sign-in", {P::Waiting}, [](UI_Manager& ui) { ui.AppleLogInScenario(); }, {"AppleLogIn"}},
      {"lobby button", {P::PlayerId}, [](UI_Manager& ui) { ui.ActivateLobbyPanel(); }, {"Lobby"}},
      {"player-id button", {P::Lobby}, [](UI_Manager& ui) { ui.ActivatePlayerIdPanel(); }, {"PlayerId"}},
      {"leaderboard button", {P::Lobby}, [](UI_Manager& ui) { ui.ActivateLeaderBoardPanel(); }, {"LeaderBoard"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UiWorld world;
    for (PanelName name : c.shownBefore) world.Panel(name).SetActive(true);
    // Cleared after the starting panels are up, so the emptiness check below covers the switch
    // alone.
    world.journal->clear();
    c.act(world.Ui());
    EXPECT_EQ(world.ShownPanels(), c.shownAfter);
    // A switch plays no sound.
    EXPECT_TRUE(world.journal->empty());
  }
}

TEST(Panels, EveryPanelNameHasItsOwnPanel) {
  UiWorld world;
  // LeaderBoard is taken as the last enumerator; a panel name added after it would not be visited.
  // The world is shared by all steps, so each one also proves that the previous panel was hidden.
  for (int i = 0; i <= static_cast<int>(PanelName::LeaderBoard); ++i) {
    world.Ui().ActivatePanel(static_cast<PanelName>(i));
    const auto shown = world.ShownPanels();
    ASSERT_EQ(shown.size(), 1u) << i;
    EXPECT_EQ(shown[0], world.Panel(static_cast<PanelName>(i)).Name());
  }
}

TEST(EnergyDisplay, UnlimitedShowsInfinityAtSize100ForAnyValueAndHidesTheEnergyButton) {
  UiWorld world;
  GameManager& profile = MakeProfile();
  lr::Label& lobbyEnergy = Only(world.Ui().playerEnergyLabels);
  // At least two labels are required so that the loops below show the value reaching more than the
  // first one.
  ASSERT_GE(world.Ui().playerEnergyLabels.size(), 2u);

  profile.SetPlayerEnergy(3);
  for (const auto& label : world.Ui().playerEnergyLabels) EXPECT_EQ(label->Text(), "3");
  EXPECT_TRUE(lobbyEnergy.AutoSize());

  profile.SetUnlimitedEnergy(true);
  EXPECT_FALSE(world.Ui().EnergyButton()->GetGameObject().ActiveSelf());
  // The last value matters beyond this loop: -1 is what the label must show once unlimited energy
  // ends.
  for (int energy : {0, 3, 250, -1}) {
    profile.SetPlayerEnergy(energy);
    for (const auto& label : world.Ui().playerEnergyLabels) {
      EXPECT_EQ(label->Text(), "\u221e") << energy;  // "∞"
      EXPECT_FALSE(label->AutoSize());
      EXPECT_EQ(label->FontSize(), 100.0f);
    }
  }

  // No new energy value is set after this call. The label turning to "-1" shows that the number
  // was kept while infinity was displayed, and that ending the unlimited state rewrites the text
  // itself.
  profile.SetUnlimitedEnergy(false);
  EXPECT_TRUE(world.Ui().EnergyButton()->GetGameObject().ActiveSelf());
  EXPECT_EQ(lobbyEnergy.Text(), "-1");
}

// Running shakes on a ball counter's chip: a second one would make this 2.
int RunningShakes(lr::Transform& chip) { return lr::Tween::KillTweensOf(chip); }

TEST(BallCounter, ShakesOncePerFifthOfASecondAndOnlyWhenShown) {
  struct Case {
    const char* what;
    bool shown;
    // Must be in ascending order and not empty: the gaps between entries become frame counts, and
    // the last entry decides how long to wait at the end.
    std::vector<int> updateFrames;  // frames of 1/60 s at which a ball is collected
    int shakesAtEnd;
  };
  const std::vector<Case> cases{
      {"three pickups within 0.2 s: one shake", true, {0, 3, 9}, 1},
      {"the shake ended before the next pickup: a new one", true, {0, 14}, 1},
      {"one pickup, 0.3 s later: over", true, {0}, 0},
      {"hidden counter: the number only", false, {0, 3}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UiWorld world;
    if (c.shown) world.Ui().ActivatePanel(PanelName::GamePlay);
    lr::Label& label = Only(world.Ui().currentCollectedBallsLabels);
    int frame = 0, balls = 0;
    for (int at : c.updateFrames) {
      // Advances only by the gap since the previous pickup. For {0, 3, 9} the steps are 0, 3 and 6
      // frames.
      world.Frames(at - frame);
      frame = at;
      world.Ui().UpdateCurrentCollectedBallsLabels(++balls);
      // The number must follow every pickup, also when the counter is hidden or a running shake
      // keeps a new one from starting.
      EXPECT_EQ(label.Text(), std::to_string(balls));
    }
    // A shake lasts 0.2 s, or 12 frames. Pickups at 0, 3 and 9 are read at frame 11, while the
    // first shake still runs; with 0 and 14 the first has ended and the second is read at frame
    // 16. A single pickup at 0 waits 18 frames, or 0.3 s, so nothing is left.
    world.Frames(c.updateFrames.back() == 0 ? 18 : 2);
    // Counting the shakes also kills them, so this can be asked only once per world and has to
    // come last.
    EXPECT_EQ(RunningShakes(ChipOf(label)), c.shakesAtEnd);
  }
}

TEST(BallCounter, AShakeMovesTheChipAndLeavesItWhereItWas) {
  UiWorld world;
  world.Ui().ActivatePanel(PanelName::GamePlay);
  lr::Transform& chip = ChipOf(Only(world.Ui().currentCollectedBallsLabels));
  const lr::Vec3 rest = chip.LocalPosition();
  world.Ui().UpdateCurrentCollectedBallsLabels(1);
  // Three frames are 0.05 s, well inside the 0.2 s shake, so the chip must be off its resting
  // place.
  world.Frames(3);
  EXPECT_NE(chip.LocalPosition(), rest);
  // Brings the total to 15 frames, or 0.25 s, past the end of the shake. The comparison is exact,
  // so the chip has to be put back on its starting position, not merely near it; otherwise
  // repeated pickups could make it drift.
  world.Frames(12);
  EXPECT_EQ(chip.LocalPosition(), rest);
}

TEST(TicketCounter, PlaysTicketCollectedOnlyOnAShownCounter) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    UiWorld world;
    if (shown) world.Ui().ActivatePanel(PanelName::GamePlay);
    lr::Label& label = Only(world.Ui().currentCollectedTicketsLabels);
    world.Ui().UpdateCurrentCollectedTicketsLabels(4);
    EXPECT_EQ(label.Text(), "4");
    // The animator sits on the chip, not on the label.
    auto* animator = ChipOf(label).Owner().GetComponent<lr::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->IsInState("TicketCollected"), shown);
  }
}

TEST(Counters, TotalsAndNamesGoToEveryLabelOfTheirList) {
  UiWorld world;
  UI_Manager& ui = world.Ui();
  ui.UpdateTotalCollectedBallsLabels(25);
  ui.UpdateTotalCollectedTicketsLabels(13);
  ui.UpdateNickNameLabels("\xd8\xb9\xd9\x84\xd9\x8a \xf0\x9f\x8f\x83");  // Arabic and an emoji
  EXPECT_EQ(Only(ui.totalCollectedBallsLabels).Text(), "25");
  EXPECT_EQ(Only(ui.totalCollectedTicketsLabels).Text(), "13");
  ASSERT_GE(ui.nickNameRTLs.size(), 2u);
  for (const auto& label : ui.nickNameRTLs) EXPECT_EQ(label->Text(), "\xd8\xb9\xd9\x84\xd9\x8a \xf0\x9f\x8f\x83");
  // A missing nickname must clear the old text from every label instead of leaving the previous
  // name standing.
  ui.UpdateNickNameLabels(std::nullopt);
  for (const auto& label : ui.nickNameRTLs) EXPECT_EQ(label->Text(), "");
}

TEST(TicketsSwitch, TheTuningFlagShowsOrHidesBothTicketCountersAndTheHomePageButton) {
  for (bool tickets : {false, true}) {
    SCOPED_TRACE(tickets ? "tickets on" : "tickets off");
    UiWorld world;
    auto& settings = lr::GameObject::Create("Settings").AddComponent<Settings>();
    settings.shouldCreateTickets = tickets;
    // The flag is read during this frame, so it has to be set before it; the check after the flip
    // below relies on that reading having happened.
    world.Frames(1);
    for (const auto* list : {&world.Ui().currentCollectedTicketsLabels, &world.Ui().totalCollectedTicketsLabels})
      EXPECT_EQ(ChipOf(Only(*list)).Owner().ActiveSelf(), tickets);
    EXPECT_EQ(world.Ui().homePageButton->GetGameObject().ActiveSelf(), tickets);
    // Read once: a later change of the flag changes nothing.
    settings.shouldCreateTickets = !tickets;
    world.Frames(2);
    EXPECT_EQ(world.Ui().homePageButton->GetGameObject().ActiveSelf(), tickets);
  }
}

TEST(PlayerIdField, ShowsTheIdentifierWhateverIsTypedIntoIt) {
  UiWorld world;
  GameManager& profile = MakeProfile();
  world.Ui().ActivatePlayerIdPanel();
  profile.SetPlayerId("device-7");
  lr::InputField& field = *world.Ui().playerIdInputText;
  EXPECT_EQ(field.Text(), "device-7");
  // Shown once: the field is the only place the identifier is written on the panel.
  EXPECT_TRUE(world.Ui().playerIdLabels.empty());
  // Typing, deleting and replacing the whole text are tried separately, since each is its own way
  // into the field and each must end with the identifier restored.
  field.InsertText("x");
  EXPECT_EQ(field.Text(), "device-7");
  field.DeleteBackward();
  EXPECT_EQ(field.Text(), "device-7");
  field.SetText("someone-else");
  EXPECT_EQ(field.Text(), "device-7");
  // With no identifier the field becomes empty, so the restored text follows the profile and is
  // not fixed at the first value shown.
  profile.SetPlayerId(std::nullopt);
  EXPECT_EQ(field.Text(), "");
}

TEST(TapHandlers, PlayStartsARunOnlyFromTheLobby) {
  for (RunState state : {RunState::Lobby, RunState::Verifying, RunState::Running, RunState::Paused, RunState::Over}) {
    SCOPED_TRACE(static_cast<int>(state));
    UiWorld world;
    auto& run = lr::GameObject::Create("RunManager").AddComponent<RunManager>();
    world.Frames(1);
    run.SetState(state);
    // Entering a state may itself move the animator, so it is put back to Idle here. After that,
    // CloseLobby can only come from PlayGame.
    world.Ui().animator()->Play("Idle");
    world.Ui().PlayGame();
    // The play routine's first step closes the lobby.
    EXPECT_EQ(world.Ui().animator()->IsInState("CloseLobby"), state == RunState::Lobby);
  }
}

TEST(TapHandlers, PauseResumeRestartQuitWebSiteAndSignIn) {
  UiWorld world;
  MakeProfile();
  auto& run = lr::GameObject::Create("RunManager").AddComponent<RunManager>();
  auto& settings = lr::GameObject::Create("Settings").AddComponent<Settings>();
  world.Frames(1);
  UI_Manager& ui = world.Ui();

  // The steps from here on share one world and build on each other: pausing needs a running run,
  // and resuming needs the pause before it.
  run.SetState(RunState::Running);
  ui.PauseGame();
  EXPECT_EQ(run.State(), RunState::Paused);
  EXPECT_TRUE(world.Box().IsShowingMassageBox());
  // The stopped clock is part of pausing, so the run state alone would not be enough to check.
  EXPECT_EQ(lr::Time::TimeScale(), 0.0f);
  ui.ResumeGame();
  EXPECT_EQ(run.State(), RunState::Running);
  EXPECT_EQ(world.ShownPanels(), std::vector<std::string>{"GamePlay"});

  // An empty nickname is not sent: the nickname panel stays with its field marked.
  ui.SetNickNameInputField("");
  // The call is made with the run panel showing, so AndroidLogIn appearing is the effect of the
  // refused sign-in.
  ui.AndroidSignIn();
  EXPECT_EQ(world.ShownPanels(), std::vector<std::string>{"AndroidLogIn"});
  EXPECT_TRUE(ui.NickNameRefused());

  ui.RestartRun();
  EXPECT_EQ(world.ShownPanels(), std::vector<std::string>{"Waiting"});

  GameData::SettingData remote;
  remote.ServerUrl = "https://lanerunner.example/home";
  // The values the registry insists on.
  remote.MovementBaseLog = 2.0f;
  remote.JumpSpeed = remote.JumpHeight = remote.TurnSpeed = 1.0f;
  // The address reaches GoToWebSite through Settings, so the remote values have to be applied
  // before the tap.
  settings.SetSettingsFromRemote(remote);
  ui.GoToWebSite();
  ASSERT_FALSE(lr::Device::OpenedUrls().empty());
  EXPECT_EQ(lr::Device::OpenedUrls().back(), "https://lanerunner.example/home");

  // The sound check compares the whole journal, so lines from the earlier steps must go first.
  world.journal->clear();
  ui.OnButtonTappedEffect();
  EXPECT_EQ(*world.journal, std::vector<std::string>{"play OnButtonTapped"});

  // Checked just before QuitGame so that the request seen afterwards is known to come from it and
  // not from an earlier step.
  EXPECT_FALSE(lr::Application::QuitRequested());
  ui.QuitGame();
  EXPECT_TRUE(lr::Application::QuitRequested());
}

}  // namespace

namespace {

TEST(SecondCopies, AScreenMessageBoxOrSoundPlayerBuiltAgainGivesWayToTheFirst) {
  UiWorld world;
  // Gives the first copies a frame to settle as the instances before any rival is built.
  world.Frames(1);
  UI_Manager* ui = UI_Manager::Instance();
  MassageBoxManager* box = MassageBoxManager::Instance();
  AudioManager* audio = AudioManager::Instance();
  lr::GameObject *screen2 = nullptr, *box2 = nullptr, *audio2 = nullptr;
  world.engine.Construct([&] {
    // This builder returns the component, hence the step to its object; the other two return the
    // object itself.
    audio2 = &BuildAudioManager(world.audio).GetGameObject();
    box2 = &BuildMessageBox();
    screen2 = &BuildScreen();
  });
  // The copies are already marked for destruction when Construct returns but can still be read
  // here. The pointers must not be used after the frames that follow.
  for (lr::GameObject* copy : {screen2, box2, audio2}) EXPECT_TRUE(copy->IsDestroying()) << copy->Name();
  world.Frames(2);
  // Compares with the pointers taken before the copies were built, so a copy that took over the
  // instance, or cleared it on its way out, would show.
  EXPECT_EQ(UI_Manager::Instance(), ui);
  EXPECT_EQ(MassageBoxManager::Instance(), box);
  EXPECT_EQ(AudioManager::Instance(), audio);
  // The first ones were kept across scene loads before their first frame.
  for (lr::Component* first : std::initializer_list<lr::Component*>{ui, box, audio})
    EXPECT_EQ(&first->GetGameObject().GetScene(), &world.engine.PersistentScene());
  // Still working: the screen's panels and the kept sources.
  ui->ActivateLobbyPanel();
  // A surviving pointer is not enough: the first screen must still switch its panels after the
  // second one has gone.
  EXPECT_EQ(world.ShownPanels(), std::vector<std::string>{"Lobby"});
  EXPECT_GT(audio->GetLength(ClipName::Referee), 0.0f);
}

}  // namespace

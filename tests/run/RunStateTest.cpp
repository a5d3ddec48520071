// The run's states as a player meets them, with the screen, message box and sound player that the entry
// scene leaves behind: what each state entry shows and plays, the intro's length, and the counters.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "run/RunFixture.h"
#include "ui/AudioManager.h"
#include "ui/MassageBoxManager.h"
#include "ui/UI_Manager.h"

namespace lr::test {
namespace {

class States : public RunFixture {
 protected:
  void SetUp() override { StartMain(true); }

  // The panel that is shown, if exactly one is.
  std::string ShownPanels() {
    std::string shown;
    for (const StateTransformPair& pair : UI_Manager::Instance()->panels)
      if (pair.panel && pair.panel->ActiveInHierarchy()) shown += std::to_string(static_cast<int>(pair.name)) + " ";
    return shown;
  }
  static std::string Panel(PanelName name) { return std::to_string(static_cast<int>(name)) + " "; }
  bool Playing(ClipName clip) { return AudioManager::Instance()->IsPlaying(clip); }
  MassageBoxManager& messages() { return *MassageBoxManager::Instance(); }
  static bool Shown(const Ref<Button>& button) { return button && button->GetGameObject().ActiveInHierarchy(); }
};

TEST_F(States, TheMainSceneStartsInTheLobbyWithItsPanelMusicAndEmptyCounters) {
  EXPECT_EQ(run().State(), RunState::Lobby);
  EXPECT_EQ(ShownPanels(), Panel(PanelName::Lobby));
  EXPECT_TRUE(Playing(ClipName::Lobby));
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_EQ(run().CurrentCollectedBalls(), 0);
  EXPECT_EQ(run().CurrentCollectedTickets(), 0);
  EXPECT_EQ(run().PassedDistance(), 0.0f);
  EXPECT_EQ(run().distanceSinceLastTicket, 0.0f);
}

TEST_F(States, EachStateEntryShowsAndPlaysItsOwnThings) {
  StartRunning();
  EXPECT_EQ(ShownPanels(), Panel(PanelName::GamePlay));
  EXPECT_TRUE(Playing(ClipName::Referee));
  EXPECT_FALSE(Playing(ClipName::Lobby));
  EXPECT_EQ(Time::TimeScale(), 1.0f);

  run().SetState(RunState::Paused);
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  EXPECT_TRUE(messages().IsShowingMassageBox());
  EXPECT_TRUE(Shown(messages().acceptButton));
  EXPECT_FALSE(Shown(messages().okButton));
  const float z = FigurePosition().z;
  Frames(5);
  EXPECT_EQ(FigurePosition().z, z);

  // Written again while running, its entry repeats without harm.
  for (int i = 0; i < 2; ++i) {
    run().SetState(RunState::Running);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(ShownPanels(), Panel(PanelName::GamePlay));
  }

  const std::size_t haptics = Device::Haptics().size();
  run().SetState(RunState::Over);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_TRUE(messages().IsShowingMassageBox());
  EXPECT_TRUE(Shown(messages().okButton));
  EXPECT_FALSE(Shown(messages().acceptButton));
  EXPECT_TRUE(Playing(ClipName::GameOver));
  EXPECT_FALSE(Playing(ClipName::Background));
  ASSERT_EQ(Device::Haptics().size(), haptics + 1);
  EXPECT_EQ(Device::Haptics().back(), HapticKind::Failure);
}

TEST_F(States, TheIntroHidesThePanelsAndStartsTheRefereeThenTheBackgroundMusic) {
  Animator& figureAnimator = *figure().modelAnimator;
  run().Play();
  EXPECT_EQ(run().State(), RunState::Intro);
  EXPECT_EQ(ShownPanels(), "");
  EXPECT_TRUE(Playing(ClipName::Referee));
  EXPECT_FALSE(Playing(ClipName::Lobby));
  EXPECT_TRUE(figureAnimator.GetBool("FromLobyToIdel"));
  EXPECT_TRUE(run().refereeAnimator->GetBool("Start"));
  Frames(1);
  EXPECT_EQ(run().lobbyVCAnimator->CurrentStateName(), "StartingLobbyVC");
  EXPECT_LT(run().lobbyVC->Priority(), 200);
  // The background music follows the referee's whistle after the whistle's length.
  const float whistle = AudioManager::Instance()->GetLength(ClipName::Referee);
  ASSERT_GT(whistle, 0.0f);
  EXPECT_FALSE(Playing(ClipName::Background));
  // The wait is real time, not game time (the sound keeps its beat while the game is paused); a headless
  // host may count it on the clock or in frames, so the test gives it enough of both.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(whistle + 3.0);
  const int frames = static_cast<int>(2.0f * whistle * kFramesPerSecond) + 64;
  for (int i = 0; !Playing(ClipName::Background) && (i < frames || std::chrono::steady_clock::now() < until); ++i) {
    std::this_thread::sleep_for(std::chrono::duration<double>(kFrame / 4));
    Frames(1);
  }
  EXPECT_TRUE(Playing(ClipName::Background)) << "whistle " << whistle << " frames " << engine.FrameCount()
                                             << " state " << static_cast<int>(run().State());
}

// At 10 units a second and 128 frames a second a walk-in step is 10/128: 64 steps reach exactly z = 5.
TEST_F(States, TheIntroLastsTimeToStartPlusTheWalkIn) {
  struct Case {
    float startZ;
    int walkInFrames;
  };
  for (const Case c : {Case{0.0f, 65}, Case{5.0f, 1}, Case{5.5f, 0}}) {
    // A shorter wait than the default keeps the test quick; the wait is read at each intro.
    Tune(SettingsKey::TimeToStart, 0.5f);
    Player::Instance()->GetTransform().SetPosition({0.0f, 1.0f, c.startZ});
    const double started = Time::GameTime();
    run().Play();
    VirtualCamera& follower = *run().followerVC;
    ASSERT_TRUE(RunUntil([&] { return follower.Priority() == 200; }, 1000));
    const long long cameraFrame = engine.FrameCount();
    // The wait counts game time: it ends in the first frame at or past TimeToStart.
    EXPECT_GE(Time::GameTime() - started, 0.5 - 1e-9) << "from z = " << c.startZ;
    EXPECT_LT(Time::GameTime() - started, 0.5 + kFrame) << "from z = " << c.startZ;
    EXPECT_EQ(run().State(), c.walkInFrames == 0 ? RunState::Running : RunState::Intro) << "from z = " << c.startZ;
    ASSERT_TRUE(RunUntil([&] { return run().State() == RunState::Running; }, 200));
    EXPECT_EQ(engine.FrameCount() - cameraFrame, c.walkInFrames) << "from z = " << c.startZ;
    EXPECT_GT(FigurePosition().z, 5.0f);
    EXPECT_EQ(ShownPanels(), Panel(PanelName::GamePlay));
    // The walk-in counts as distance run.
    EXPECT_FLOAT_EQ(run().PassedDistance(), 10.0f * kFrame * c.walkInFrames) << "from z = " << c.startZ;
    // Next case from a fresh scene.
    const Ref<Player> old = Player::Instance();
    engine.LoadSceneAsync("Main");
    ASSERT_TRUE(RunUntil([&] { return !old && Player::Instance() && run().State() == RunState::Lobby; }, 10));
    Frames(1);
  }
}

TEST_F(States, TheRunCountersUpdateTheirLabelsAndStartFromZeroInEveryLoad) {
  run().SetCurrentCollectedBalls(7);
  run().SetCurrentCollectedTickets(2);
  ASSERT_FALSE(UI_Manager::Instance()->currentCollectedBallsLabels.empty());
  for (const auto& label : UI_Manager::Instance()->currentCollectedBallsLabels)
    if (label) {
      EXPECT_EQ(label->Text(), "7");
    }
  for (const auto& label : UI_Manager::Instance()->currentCollectedTicketsLabels)
    if (label) {
      EXPECT_EQ(label->Text(), "2");
    }
  const Ref<Player> old = Player::Instance();
  engine.LoadSceneAsync("Main");
  ASSERT_TRUE(RunUntil([&] { return !old && Player::Instance(); }, 10));
  Frames(1);
  EXPECT_EQ(run().CurrentCollectedBalls(), 0);
  EXPECT_EQ(run().CurrentCollectedTickets(), 0);
  for (const auto& label : UI_Manager::Instance()->currentCollectedBallsLabels)
    if (label) {
      EXPECT_EQ(label->Text(), "0");
    }
}

TEST_F(States, MainSceneComponentsRefuseASecondInstance) {
  LogCapture log;
  RunManager* first = RunManager::Instance();
  engine.Construct([] { GameObject::Create("RunManager (second)").AddComponent<RunManager>(); });
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "The object RunManager is singleton and already exist!"));
  EXPECT_EQ(RunManager::Instance(), first);
  Frames(2);
  EXPECT_EQ(RunManager::Instance(), first);
  EXPECT_EQ(run().State(), RunState::Lobby);
}

}  // namespace
}  // namespace lr::test

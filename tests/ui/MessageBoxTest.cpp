// The five messages on the real message box: texts, buttons, the order a tap runs in, and a message put
// up over another.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/device/Device.h"
#include "run/RunManager.h"
#include "session/GameManager.h"
#include "ui/UiWorld.h"

namespace {

using ui_test::UiWorld;

// Seen from inside an action that shows a panel: its enable step runs within the action.
struct Peek : lr::Component {
  bool* up = nullptr;
  void OnEnable() override { *up = MassageBoxManager::Instance()->IsShowingMassageBox(); }
};

enum class Outcome { Running, RunSceneLoads, EntrySceneLoads, Quits, LobbyBack, Nothing };

struct MessageCase {
  const char* what;  // also the operation's name, as NameOf gives it
  std::function<void(MassageBoxManager&)> show;
  std::string text;
  bool info;
  Outcome accept;  // OK for the information box
  Outcome reject;
};

const std::vector<MessageCase>& Messages() {
  static const std::vector<MessageCase> cases{
      {"ShowNickNameIsTakenDialogue", [](MassageBoxManager& m) { m.ShowNickNameIsTakenDialogue(); },
       "اسم المستخدم هذا قد تم أخذه مسبقًا\nهل ترغب بالمحاولة مجددًا؟", false, Outcome::EntrySceneLoads,
       Outcome::Quits},
      {"ShowConnectionErrorDialogue", [](MassageBoxManager& m) { m.ShowConnectionErrorDialogue(); },
       "خطأ أثناء الاتصال بالشبكة\nهل ترغب بإعادة تشغيل اللعبة؟", false, Outcome::EntrySceneLoads, Outcome::Quits},
      {"ShowGamePausedDialogue", [](MassageBoxManager& m) { m.ShowGamePausedDialogue(); }, "إيقاف مؤقت\nهل ترغب بالمتابعة؟", false,
       Outcome::Running, Outcome::RunSceneLoads},
      {"ShowGameOverDialogue", [](MassageBoxManager& m) { m.ShowGameOverDialogue(); },
       "خسرت اللعبة\n هل تريد العودة لشاشة البدء", true, Outcome::RunSceneLoads, Outcome::Nothing},
      {"ShowNoEnoughEnergyDialouge", [](MassageBoxManager& m) { m.ShowNoEnoughEnergyDialouge(); },
       "لا تملك طاقة كافية\nهل ترغب بمشاهدة إعلان للحصول على مزيد من الطاقة؟", false, Outcome::LobbyBack,
       Outcome::Quits},
  };
  return cases;
}

// The world with a profile and a run, so every action has someone to act on.
struct BoxWorld : UiWorld {
  BoxWorld() {
    lr::Device::Prefs().SetString("ID", "device-1");
    lr::Device::Prefs().SetString("NICK_NAME", "runner");
    lr::GameObject::Create("GameManager").AddComponent<GameManager>();
    run = &lr::GameObject::Create("RunManager").AddComponent<RunManager>();
    Frames(1);
    run->SetState(RunState::Verifying);  // no entry effects: no panel is shown, no message is up
    Box().OnButtonTappedEffect();     // nothing of the set-up counts as a tap below
    Probe(PanelName::Waiting, "waiting panel");
    Probe(PanelName::GamePlay, "run panel");
    journal->clear();
  }
  bool Shown(lr::Component* c) const { return c->GetGameObject().ActiveInHierarchy(); }
  RunManager* run = nullptr;
};

// The journal line, or a state, that shows the action ran.
void ExpectOutcome(BoxWorld& world, Outcome outcome) {
  auto& j = *world.journal;
  auto has = [&](const std::string& line) { return std::find(j.begin(), j.end(), line) != j.end(); };
  switch (outcome) {
    case Outcome::Running:
      EXPECT_EQ(world.run->State(), RunState::Running);
      EXPECT_TRUE(has("run panel shown"));
      break;
    case Outcome::RunSceneLoads:
      EXPECT_TRUE(has("waiting panel shown"));
      break;
    case Outcome::EntrySceneLoads:
      // The entry load ends with the session components gone, the screen kept.
      world.Frames(100);
      EXPECT_EQ(GameManager::Instance(), nullptr);
      EXPECT_NE(UI_Manager::Instance(), nullptr);
      break;
    case Outcome::Quits:
      EXPECT_TRUE(lr::Application::QuitRequested());
      break;
    case Outcome::LobbyBack:
      EXPECT_TRUE(world.Ui().animator()->IsInState("Idle"));
      break;
    case Outcome::Nothing:
      break;
  }
}

TEST(Messages, EachShowsItsTextAndButtons) {
  for (const auto& c : Messages()) {
    SCOPED_TRACE(c.what);
    BoxWorld world;
    MassageBoxManager& box = world.Box();
    EXPECT_FALSE(box.IsShowingMassageBox());
    c.show(box);
    EXPECT_TRUE(box.IsShowingMassageBox());
    EXPECT_EQ(MassageBoxManager::NameOf(box.Shown()), c.what);
    EXPECT_EQ(box.contentRTL->Text(), c.text);
    EXPECT_TRUE(world.Shown(box.backgroundAnimator.Get()));
    EXPECT_TRUE(world.Shown(box.BoxAnimator.Get()));
    EXPECT_TRUE(box.backgroundAnimator->IsInState("FadeIn"));
    EXPECT_TRUE(box.BoxAnimator->IsInState("BounceIn"));
    EXPECT_EQ(world.Shown(box.okButton.Get()), c.info);
    EXPECT_EQ(world.Shown(box.acceptButton.Get()), !c.info);
    EXPECT_EQ(world.Shown(box.rejectButton.Get()), !c.info);
  }
}

TEST(Messages, ATapTakesTheBoxDownRunsTheActionThenPlaysTheTapSound) {
  for (const auto& c : Messages()) {
    for (bool accept : {true, false}) {
      if (c.info && !accept) continue;
      SCOPED_TRACE(std::string(c.what) + (accept ? ": accept" : ": reject"));
      BoxWorld world;
      MassageBoxManager& box = world.Box();
      c.show(box);
      lr::Button* button = c.info ? box.okButton.Get() : accept ? box.acceptButton.Get() : box.rejectButton.Get();
      ASSERT_TRUE(button->Tap());
      EXPECT_FALSE(box.IsShowingMassageBox());
      EXPECT_EQ(box.Shown(), Message::None);
      EXPECT_FALSE(world.Shown(box.backgroundAnimator.Get()));
      EXPECT_FALSE(world.Shown(box.BoxAnimator.Get()));
      for (lr::Button* b : {box.acceptButton.Get(), box.rejectButton.Get(), box.okButton.Get()})
        EXPECT_EQ(b->OnTap().RuntimeCount(), 0u);
      // The sound is the last thing the tap did.
      ASSERT_FALSE(world.journal->empty());
      EXPECT_EQ(world.journal->back(), "play OnButtonTapped");
      EXPECT_EQ(std::count(world.journal->begin(), world.journal->end(), "play OnButtonTapped"), 1);
      ExpectOutcome(world, accept ? c.accept : c.reject);
    }
  }
}

TEST(Messages, TheBoxIsDownInsideTheActionAndTheActionComesBeforeTheSound) {
  BoxWorld world;
  MassageBoxManager& box = world.Box();
  // The game-over OK reloads the run scene, which shows the waiting panel at once.
  bool upDuringAction = true;
  auto& watcher = world.Panel(PanelName::Waiting).AddComponent<ui_test::ShowProbe>();
  watcher.journal = world.journal;
  watcher.name = "action";
  box.ShowGameOverDialogue();
  world.Panel(PanelName::Waiting).AddComponent<Peek>().up = &upDuringAction;
  ASSERT_TRUE(box.okButton->Tap());
  EXPECT_FALSE(upDuringAction);
  const auto& j = *world.journal;
  const auto action = std::find(j.begin(), j.end(), "action shown");
  const auto sound = std::find(j.begin(), j.end(), "play OnButtonTapped");
  ASSERT_NE(action, j.end());
  ASSERT_NE(sound, j.end());
  EXPECT_LT(action - j.begin(), sound - j.begin());
}

TEST(Messages, ASecondMessageBeforeATapReplacesTheFirstOnesActions) {
  BoxWorld world;
  MassageBoxManager& box = world.Box();
  box.ShowConnectionErrorDialogue();  // reject would quit
  box.ShowGamePausedDialogue();       // reject reloads the run instead
  for (lr::Button* b : {box.acceptButton.Get(), box.rejectButton.Get()}) EXPECT_EQ(b->OnTap().RuntimeCount(), 3u);
  ASSERT_TRUE(box.rejectButton->Tap());
  EXPECT_FALSE(lr::Application::QuitRequested());
  ExpectOutcome(world, Outcome::RunSceneLoads);
  EXPECT_EQ(std::count(world.journal->begin(), world.journal->end(), "play OnButtonTapped"), 1);

  // After the tap the next message adds only its own actions.
  box.ShowGameOverDialogue();
  EXPECT_EQ(box.okButton->OnTap().RuntimeCount(), 3u);
  EXPECT_EQ(box.rejectButton->OnTap().RuntimeCount(), 2u);  // down and the sound: the information box has no reject
}

TEST(Messages, TheAppearanceAnimationsPlayWhileTheGameIsStopped) {
  BoxWorld world;
  MassageBoxManager& box = world.Box();
  lr::Time::SetTimeScale(0);
  box.ShowGamePausedDialogue();
  world.Frames(30);
  // Both one-shots have reached their ends.
  EXPECT_EQ(box.BoxAnimator->NormalizedTime(), 1.0f);
  EXPECT_EQ(box.backgroundAnimator->NormalizedTime(), 1.0f);
}

// The box and its buttons lie wholly on screen, centred, whatever the window's size and proportions.
// The box leaves the lower part of an upright screen (the left part of one on its side) to the game, where
// a crashed runner lies.
TEST(Messages, TheBoxStandsClearOfTheRunnerAndOnScreenInEveryWindowShape) {
  const lr::Vec2 sizes[] = {{720, 1280}, {540, 960}, {1000, 700}, {1280, 720}, {480, 1100}};
  for (const lr::Vec2 size : sizes) {
    SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
    BoxWorld world;
    MassageBoxManager& box = world.Box();
    box.GetComponent<lr::Canvas>()->SetScreenSize(size);
    box.ShowConnectionErrorDialogue();
    world.Frames(40);  // the bounce has ended
    const lr::Rect card = lr::UiScreenRect(box.BoxAnimator->GetGameObject());
    if (size.y > size.x) {
      EXPECT_NEAR(card.x + card.width / 2, size.x / 2, 1.0f);
      EXPECT_GT(card.y, size.y * 0.45f) << "in the upper part";
    } else {
      EXPECT_LT(card.x + card.width / 2, size.x * 0.3f) << "in the left part";
    }
    EXPECT_GT(card.width, std::min(size.x, size.y) * 0.3f) << "a readable width";
    for (lr::Button* button : {box.acceptButton.Get(), box.rejectButton.Get()}) {
      const lr::Rect r = lr::UiScreenRect(button->GetGameObject());
      EXPECT_GE(r.x, card.x);
      EXPECT_LE(r.x + r.width, card.x + card.width);
      EXPECT_GE(r.y, card.y);
      EXPECT_LE(r.y + r.height, card.y + card.height);
    }
    EXPECT_GE(card.x, 0.0f);
    EXPECT_LE(card.x + card.width, size.x);
    EXPECT_GE(card.y, 0.0f);
    EXPECT_LE(card.y + card.height, size.y);
  }
}

}  // namespace

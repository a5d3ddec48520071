// The back key and the application's focus on the real screen and message box: what each does in every
// state of the run, heard through the screen's own subscription.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ApplicationFocus.h"
#include "platform/core/BackKey.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "run/RunManager.h"
#include "ui/UiWorld.h"

namespace {

using ui_test::UiWorld;

// Puts a run into a chosen state, sends it a back key press or a focus change through the
// platform's own notifiers, and checks the run state, the message shown, the time scale and the
// tap sound. Each table row gets a fresh PauseWorld, which reports the focus as present, adds a
// run to the screen world and lets one frame pass. The focus is reported through a static call, so
// the destructor reports it again: a row that ended unfocused must not leave that to the next
// world.
struct PauseWorld : UiWorld {
  PauseWorld() {
    lr::ApplicationFocus::Notify(true);
    run = &lr::GameObject::Create("RunManager").AddComponent<RunManager>();
    Frames(1);
  }
  ~PauseWorld() { lr::ApplicationFocus::Notify(true); }

  // Looks for the exact line "play " plus the clip name, so it answers for the time since the
  // journal was last cleared.
  bool Played(const std::string& clip) const {
    return std::find(journal->begin(), journal->end(), "play " + clip) != journal->end();
  }

  RunManager* run = nullptr;
};

enum class Event { BackKey, FocusLost, FocusLostThenGained };

void Send(Event event) {
  switch (event) {
    case Event::BackKey: lr::BackKey::Press(); break;
    case Event::FocusLost: lr::ApplicationFocus::Notify(false); break;
    // Both notifications arrive with no frame between them, so the pause has to come from the loss
    // itself and not from a later poll of the focus.
    case Event::FocusLostThenGained:
      lr::ApplicationFocus::Notify(false);
      lr::ApplicationFocus::Notify(true);
      break;
  }
}

struct PauseCase {
  const char* what;
  std::function<void(PauseWorld&)> setUp;
  Event event;
  RunState state;        // afterwards
  // Empty stands for no message: it is compared with NameOf(Shown()) and also decides what
  // IsShowingMassageBox must return.
  std::string message;   // shown afterwards
  float timeScale;       // afterwards
  // Tells a resume that goes through the accept button, which plays the sound, from one that
  // merely changes the run state.
  bool tapSound;         // the message's button was tapped
};

TEST(PauseControl, BackKeyAndFocusInEachStateOfTheRun) {
  const auto running = [](PauseWorld& w) { w.run->SetState(RunState::Running); };
  const auto paused = [](PauseWorld& w) {
    w.run->SetState(RunState::Running);
    w.run->SetState(RunState::Paused);
  };
  const std::vector<PauseCase> cases = {
      {"back key while running pauses with the pause message", running, Event::BackKey, RunState::Paused,
       "ShowGamePausedDialogue", 0.0f, false},
      {"back key on the pause message resumes as its accept does", paused, Event::BackKey, RunState::Running, "",
       1.0f, true},
      {"losing the focus while running pauses", running, Event::FocusLost, RunState::Paused,
       "ShowGamePausedDialogue", 0.0f, false},
      {"getting the focus back leaves the run paused", running, Event::FocusLostThenGained, RunState::Paused,
       "ShowGamePausedDialogue", 0.0f, false},
      {"losing the focus while paused keeps the one pause message", paused, Event::FocusLost, RunState::Paused,
       "ShowGamePausedDialogue", 0.0f, false},
      {"back key in the lobby does nothing", [](PauseWorld&) {}, Event::BackKey, RunState::Lobby, "", 1.0f, false},
      {"losing the focus in the lobby does nothing", [](PauseWorld&) {}, Event::FocusLost, RunState::Lobby, "",
       1.0f, false},
      {"back key on the game-over message leaves it up",
       [](PauseWorld& w) {
         w.run->SetState(RunState::Running);
         w.run->SetState(RunState::Over);
       },
       Event::BackKey, RunState::Over, "ShowGameOverDialogue", 1.0f, false},
      {"back key while paused under another message leaves both",
       [&](PauseWorld& w) {
         paused(w);
         // This message replaces the pause message while the run stays Paused, so the state alone
         // cannot tell the back key whether to resume.
         w.Box().ShowConnectionErrorDialogue();
       },
       Event::BackKey, RunState::Paused, "ShowConnectionErrorDialogue", 0.0f, false},
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(c.what);
    PauseWorld world;
    c.setUp(world);
    world.Frames(1);
    // Cleared after the set-up has had its frame, so a tap sound found later can only come from
    // the event.
    world.journal->clear();
    Send(c.event);
    world.Frames(1);
    EXPECT_EQ(world.run->State(), c.state);
    EXPECT_EQ(MassageBoxManager::NameOf(world.Box().Shown()), c.message);
    EXPECT_EQ(world.Box().IsShowingMassageBox(), !c.message.empty());
    EXPECT_EQ(lr::Time::TimeScale(), c.timeScale);
    EXPECT_EQ(world.Played("OnButtonTapped"), c.tapSound);
  }
}

TEST(PauseControl, PauseAndResumeRepeatAndTheListenersGoWithTheScreen) {
  {
    PauseWorld world;
    world.run->SetState(RunState::Running);
    // Several rounds show that a resume leaves everything ready for the next pause; one round
    // would miss a listener or button action lost after first use.
    for (int i = 0; i < 3; ++i) {
      lr::BackKey::Press();
      world.Frames(1);
      ASSERT_EQ(world.run->State(), RunState::Paused);
      lr::BackKey::Press();
      world.Frames(1);
      ASSERT_EQ(world.run->State(), RunState::Running);
      EXPECT_EQ(world.ShownPanels(), std::vector<std::string>{"GamePlay"});
    }
  }
  // The screen is gone with its engine: nobody listens to the back key any more (a host then quits).
  EXPECT_FALSE(lr::BackKey::Press());
}

}  // namespace

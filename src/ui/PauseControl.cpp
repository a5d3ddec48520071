// Pausing and resuming the run from the back key and the application's focus.
#include "ui/PauseControl.h"

#include "platform/core/ApplicationFocus.h"
#include "platform/core/BackKey.h"
#include "platform/ui/Button.h"
#include "run/RunManager.h"
#include "ui/MassageBoxManager.h"
#include "ui/UI_Manager.h"

namespace {

bool Running() {
  const RunManager* run = RunManager::Instance();
  return run && run->State() == RunState::Running;
}

// The game's own pause button's path, so the pause shows its message as a tap on that button does.
void Pause() {
  if (UI_Manager* ui = UI_Manager::Instance()) ui->PauseGame();
}

}  // namespace

void PauseControl::Listen(const lr::Object& owner) {
  lr::BackKey::Listen(owner, [] { OnBackKey(); });
  lr::ApplicationFocus::Listen(owner, [](bool focused) { OnFocusChanged(focused); });
}

void PauseControl::OnBackKey() {
  if (Running()) {
    Pause();
    return;
  }
  const RunManager* run = RunManager::Instance();
  if (!run || run->State() != RunState::Paused) return;
  // Only the pause message's own accept resumes: it hides the box, resumes and plays the tap sound, in
  // its order. Another message put up over the pause (an ad's, a lost connection's) is left alone.
  MassageBoxManager* messages = MassageBoxManager::Instance();
  if (messages && messages->Shown() == Message::GamePaused && messages->acceptButton)
    messages->acceptButton->Tap();
}

void PauseControl::OnFocusChanged(bool focused) {
  // Coming back leaves the run paused: the player resumes it from the message when ready.
  if (!focused && Running()) Pause();
}

// The game's message box: a right-to-left text with accept and reject buttons for a question, or one OK
// button for a piece of information. Each message is one operation with a fixed text and fixed actions.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/ui/Button.h"
#include "platform/ui/RtlLabel.h"

// The messages, one for each Show operation below.
enum class Message { None, NickNameIsTaken, ConnectionError, GamePaused, GameOver, NoEnoughEnergy };

class MassageBoxManager : public lr::Component, public lr::DestroyingSingleton<MassageBoxManager> {
 public:
  // Set by the scene. The background's and the box's objects are the animators' objects.
  lr::Ref<lr::Animator> backgroundAnimator;
  lr::Ref<lr::Animator> BoxAnimator;
  lr::Ref<lr::RtlLabel> contentRTL;
  lr::Ref<lr::Button> acceptButton;
  lr::Ref<lr::Button> rejectButton;
  lr::Ref<lr::Button> okButton;

  // True from a message's Show until one of its buttons is tapped.
  bool IsShowingMassageBox() const { return _isShowingMassageBox; }
  // The message shown now; None when none is.
  Message Shown() const { return _isShowingMassageBox ? shownMessage : Message::None; }
  // The name of the operation that puts the message up ("ShowGameOverDialogue"), as traces write it; empty
  // for None.
  static std::string_view NameOf(Message message);

  void ShowNickNameIsTakenDialogue();
  void ShowConnectionErrorDialogue();
  void ShowGamePausedDialogue();
  void ShowGameOverDialogue();
  void ShowNoEnoughEnergyDialouge();
  // The accept action of the energy message.
  void ShowRewardEnergyVideo();
  void OnButtonTappedEffect();

  void OnCreate() override;
  void OnStart() override;

 private:
  using Action = std::function<void()>;
  void Show(const std::string& content, Action acceptAction, Action rejectAction, bool isInfo);
  void Hide();

  bool _isShowingMassageBox = false;
  Message shownMessage = Message::None;
};

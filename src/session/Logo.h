// The animated logo seen while the game waits. The first one made stays the instance for the life of the
// application, so it belongs on an object that is kept across scene loads.
#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Logo : public lr::Component {
 public:
  static Logo* Instance();

  // Set by the scene: the logo's animation controller, with the state "LogoLoop".
  lr::Ref<lr::Animator> animator;

  // The logo stops where it is.
  void DisableAnimator();

  void OnCreate() override;
  void OnEnable() override;
};

// The music toggle: mutes or unmutes the two music sounds and keeps the choice in the preference store
// under "MUTE" (1 muted, anything else or missing: music on).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

class MusicButton : public lr::Component {
 public:
  // Set by the scene: the button's image and the two sprite names it switches between.
  lr::Ref<lr::Image> buttonImage;
  std::string musicEnabled;
  std::string musicDisabled;

  // The button's tap handler.
  void EnableOrDisableBackgroundMusic();

  void OnEnable() override;

 private:
  bool Muted() const;
  void SetMuted(bool value);
  void Apply(bool muted);
};

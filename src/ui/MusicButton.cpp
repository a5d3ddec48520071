// The music toggle and its stored choice.
#include "ui/MusicButton.h"

#include "platform/device/Device.h"
#include "ui/AudioManager.h"

namespace {
constexpr const char* MuteKey = "MUTE";
}

bool MusicButton::Muted() const { return lr::Device::Prefs().GetInt(MuteKey, 0) == 1; }

void MusicButton::SetMuted(bool value) { lr::Device::Prefs().SetInt(MuteKey, value ? 1 : 0); }

void MusicButton::Apply(bool muted) {
  // Muting belongs to the sources, so music started later (the run's) is muted too.
  if (AudioManager* audio = AudioManager::Instance()) {
    audio->SetMuted(ClipName::Background, muted);
    audio->SetMuted(ClipName::Lobby, muted);
  }
}

void MusicButton::OnEnable() {
  const bool muted = Muted();
  if (buttonImage) buttonImage->SetSprite(muted ? musicDisabled : musicEnabled);
  Apply(muted);
}

void MusicButton::EnableOrDisableBackgroundMusic() {
  const bool muted = !Muted();
  SetMuted(muted);
  Apply(muted);
  if (buttonImage) buttonImage->SetSprite(muted ? musicDisabled : musicEnabled);
}

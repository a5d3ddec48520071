// The browser's backend on Web Audio: each clip becomes one audio buffer, each play one buffer source
// through the voice's own gain (mute). Is-playing and positions run on the frame clock, as the null
// backend's do, so they keep going while the browser holds its sound back (before the player's first
// touch, or with the page hidden); the sound joins in at the voices' positions when it starts. Web build
// only; depends on nothing else of ours.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioDevice.h"

namespace lr {

class WebAudioDevice final : public AudioDevice {
 public:
  // None, with the reason in error, when the browser has no Web Audio.
  static std::unique_ptr<WebAudioDevice> Open(std::string& error);
  ~WebAudioDevice() override;
  WebAudioDevice(const WebAudioDevice&) = delete;
  WebAudioDevice& operator=(const WebAudioDevice&) = delete;

  std::string_view BackendName() const override { return "web audio"; }

  VoiceId CreateVoice(std::shared_ptr<const AudioClip> clip) override;
  void DestroyVoice(VoiceId voice) override;
  void Play(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  void SetLoop(VoiceId voice, bool loop) override;
  bool Loop(VoiceId voice) const override { return clock.Loop(voice); }
  void SetMute(VoiceId voice, bool mute) override;
  bool Mute(VoiceId voice) const override { return clock.Mute(voice); }
  bool IsPlaying(VoiceId voice) const override { return clock.IsPlaying(voice); }
  double Position(VoiceId voice) const override { return clock.Position(voice); }
  double ClipLength(VoiceId voice) const override { return clock.ClipLength(voice); }
  void Advance(double unscaledSeconds) override;

  // The browser started its sound (again): voices that are playing are heard from where they are.
  void Resumed();

 private:
  WebAudioDevice() = default;
  NullAudioDevice clock;
  std::unordered_set<VoiceId> voices;  // those the page has
};

}  // namespace lr

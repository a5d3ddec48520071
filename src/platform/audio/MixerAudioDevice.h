// The sound-card backend on SDL2_mixer: one mixer channel per voice. A clip in the device's format is played
// from its own samples; any other is converted once, through an in-memory WAV image.
// Positions come from the mixer thread itself, which counts the frames it mixes for each voice.
// Depends on nothing else of ours; SDL stays out of this header.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioDevice.h"

struct Mix_Chunk;

namespace lr {

class MixerAudioDevice final : public AudioDevice {
 public:
  // Opens the default sound device (SDL_AUDIODRIVER picks the driver). None, with the reason in
  // `error`, when it cannot or when a mixer device is open already: the mixer is one per process.
  static std::unique_ptr<MixerAudioDevice> Open(std::string& error);
  ~MixerAudioDevice() override;
  MixerAudioDevice(const MixerAudioDevice&) = delete;
  MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

  std::string_view BackendName() const override { return "mixer"; }
  int DeviceRate() const { return deviceRate; }
  int DeviceChannels() const { return deviceChannels; }
  // Bytes of converted copies the mixer holds for clips not in its own format (those in it are played from
  // the clip's samples and cost nothing here).
  std::size_t ConvertedBytes() const;

  VoiceId CreateVoice(std::shared_ptr<const AudioClip> clip) override;
  void DestroyVoice(VoiceId voice) override;
  void Play(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  void SetLoop(VoiceId voice, bool loop) override;
  bool Loop(VoiceId voice) const override;
  void SetMute(VoiceId voice, bool mute) override;
  bool Mute(VoiceId voice) const override;
  bool IsPlaying(VoiceId voice) const override;
  double Position(VoiceId voice) const override;
  double ClipLength(VoiceId voice) const override;
  void Advance(double unscaledSeconds) override;

  struct Voice;

 private:
  struct LoadedClip {
    std::shared_ptr<const AudioClip> Clip;
    Mix_Chunk* Chunk = nullptr;
    int Users = 0;
  };

  MixerAudioDevice(int rate, int channels);
  Voice* Find(VoiceId voice) const;
  Mix_Chunk* Acquire(const std::shared_ptr<const AudioClip>& clip);
  void Release(const AudioClip* clip);
  int TakeChannel();
  // Halts the voice's channel and drops its frame counter from the mixer thread.
  void Silence(Voice& voice);

  int deviceRate;
  int deviceChannels;
  std::unordered_map<VoiceId, std::unique_ptr<Voice>> voices;
  std::unordered_map<const AudioClip*, LoadedClip> loaded;
  std::vector<int> freeChannels;
  int allocatedChannels = 0;
  VoiceId nextId = 1;
};

}  // namespace lr

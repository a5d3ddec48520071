// A component that plays one clip through the audio device: play, stop, loop, mute, is playing, clip
// length. Main thread only. Depends on the core and the device interface, nothing of the game.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Component.h"

namespace lr {

class Engine;

class AudioSource : public Component {
 public:
  // The source shares the device, so the device outlives every source that plays on it.
  explicit AudioSource(std::shared_ptr<AudioDevice> device, std::shared_ptr<const AudioClip> clip = nullptr);
  ~AudioSource() override;
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
  // Stops what was playing; loop and mute carry over to the new clip.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  // The clip bank's clip of that name, taken now if it is made, else at the first frame it is (see
  // ClipBank::PrepareInBackground); the main thread never waits for it. A Play asked for before then
  // starts the clip when it arrives, and IsPlaying is true meanwhile.
  void SetClipWhenReady(std::string name);
  // Whether the source still waits for its clip from the bank.
  bool WaitsForClip() const { return !_awaited.empty(); }
  bool Loop() const { return _loop; }
  void SetLoop(bool value);
  bool Mute() const { return _mute; }
  void SetMute(bool value);

  // From the start of the clip, also when already playing. Ignored while the source is not active and
  // enabled, since a disabled source is silent.
  void Play();
  void Stop();
  bool IsPlaying() const;
  // Seconds into the clip's current pass.
  double Time() const;
  // Seconds of one pass of the clip; 0 without a clip.
  float ClipLength() const;

 protected:
  void OnDisable() override;
  void OnUpdate() override;

 private:
  std::shared_ptr<AudioDevice> device;
  VoiceId voice = 0;
  std::shared_ptr<const AudioClip> _clip;
  bool _loop = false;
  bool _mute = false;
  std::string _awaited;       // the bank's name of the clip still to come
  bool _playWhenReady = false;
};

// Advances the device by the unscaled frame time at the start of every frame, so sounds keep time
// while the game is paused. Returns the engine's system id.
int AttachAudioDevice(Engine& engine, std::shared_ptr<AudioDevice> device);

}  // namespace lr

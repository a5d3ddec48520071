// A world with the real screen, message box and sound player on a fresh engine, a silent audio device
// that records what plays, and a preference store in a temporary folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Engine.h"
#include "support/TempDir.h"
#include "ui/AudioManager.h"
#include "ui/MassageBoxManager.h"
#include "ui/UI_Manager.h"

namespace ui_test {

// What happened, in order, across the audio device and the probes.
using Journal = std::vector<std::string>;

// Plays nothing; keeps time like the null device and writes "play <clip>" for every start.
class RecordingAudio final : public lr::AudioDevice {
 public:
  explicit RecordingAudio(std::shared_ptr<Journal> journal) : journal(std::move(journal)) {}
  std::string_view BackendName() const override { return "recording"; }
  lr::VoiceId CreateVoice(std::shared_ptr<const lr::AudioClip> clip) override;
  void DestroyVoice(lr::VoiceId voice) override { inner.DestroyVoice(voice); }
  void Play(lr::VoiceId voice) override;
  void Stop(lr::VoiceId voice) override { inner.Stop(voice); }
  void SetLoop(lr::VoiceId voice, bool loop) override { inner.SetLoop(voice, loop); }
  bool Loop(lr::VoiceId voice) const override { return inner.Loop(voice); }
  void SetMute(lr::VoiceId voice, bool mute) override { inner.SetMute(voice, mute); }
  bool Mute(lr::VoiceId voice) const override { return inner.Mute(voice); }
  bool IsPlaying(lr::VoiceId voice) const override { return inner.IsPlaying(voice); }
  double Position(lr::VoiceId voice) const override { return inner.Position(voice); }
  double ClipLength(lr::VoiceId voice) const override { return inner.ClipLength(voice); }
  void Advance(double seconds) override { inner.Advance(seconds); }

 private:
  lr::NullAudioDevice inner;
  std::shared_ptr<Journal> journal;
  std::vector<std::pair<lr::VoiceId, std::string>> names;
};

// Writes "<name> shown" into the journal each time its object is shown.
class ShowProbe : public lr::Component {
 public:
  std::shared_ptr<Journal> journal;
  std::string name;
  void OnEnable() override { journal->push_back(name + " shown"); }
};

struct UiWorld {
  UiWorld();
  ~UiWorld();

  UI_Manager& Ui() const { return *UI_Manager::Instance(); }
  MassageBoxManager& Box() const { return *MassageBoxManager::Instance(); }
  AudioManager& Audio() const { return *AudioManager::Instance(); }
  lr::GameObject& Panel(PanelName name) const;
  // The names of the panels that are shown, in the screen's order.
  std::vector<std::string> ShownPanels() const;
  // A probe on the panel's object.
  void Probe(PanelName name, const std::string& label);
  void Frames(int count) { engine.RunFrames(count, 1.0f / 60.0f); }

  lr::test::TempDir dir;
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>(journal);
  lr::Engine engine;
  int audioSystem = 0;
};

}  // namespace ui_test

/*
 * Sets up the engine, silent audio device and UI objects that the UI tests run against, and finds
 * panels by their enum name. A clip's name is kept when its voice is created, so that a later
 * start can be written to the journal by name. The probes write to that same journal, which puts
 * sounds and shown panels in one order.
 */
#include "ui/UiWorld.h"

#include "content/Screen.h"
#include "platform/device/Device.h"

namespace ui_test {

lr::VoiceId RecordingAudio::CreateVoice(std::shared_ptr<const lr::AudioClip> clip) {
  // Read before the move below empties clip; a null clip is kept under an empty name.
  const std::string name = clip ? clip->Name : "";
  const lr::VoiceId voice = inner.CreateVoice(std::move(clip));
  names.emplace_back(voice, name);
  return voice;
}

// Writes an entry on every call, so restarting a clip that is still playing counts as another
// start.
void RecordingAudio::Play(lr::VoiceId voice) {
  for (const auto& [id, name] : names)
    if (id == voice) journal->push_back("play " + name);
  inner.Play(voice);
}

UiWorld::UiWorld() {
  lr::Device::Install({dir.Path()});
  audioSystem = lr::AttachAudioDevice(engine, audio);
  // The game's scene loads land here; the tests only see that one started.
  engine.RegisterScene("Main", [](lr::Scene&) {});
  engine.RegisterScene("Entry", [](lr::Scene&) {});
  engine.Construct([this] {
    BuildAudioManager(audio);
    BuildMessageBox();
    BuildScreen();
  });
}

UiWorld::~UiWorld() { engine.RemoveSystem(audioSystem); }

lr::GameObject& UiWorld::Panel(PanelName name) const {
  for (const auto& pair : Ui().panels)
    if (pair.name == name) return *pair.panel;
  throw std::logic_error("no such panel");
}

std::vector<std::string> UiWorld::ShownPanels() const {
  std::vector<std::string> shown;
  for (const auto& pair : Ui().panels)
    if (pair.panel->ActiveInHierarchy()) shown.push_back(pair.panel->Name());
  return shown;
}

void UiWorld::Probe(PanelName name, const std::string& label) {
  auto& probe = Panel(name).AddComponent<ShowProbe>();
  probe.journal = journal;
  probe.name = label;
}

}  // namespace ui_test

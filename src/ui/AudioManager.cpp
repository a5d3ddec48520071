// Sounds by name, each on its own source; the delayed start waits on real time.
#include "ui/AudioManager.h"

#include <cmath>
#include <iterator>

#include "platform/core/Engine.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Task.h"

namespace {

const char* NameOf(ClipName name) {
  static const char* const names[] = {"Background", "Firework", "GameOver", "Jump",           "Lobby",         "Referee",
                                      "Slid",       "Turn",     "BallCollected", "TicketCollected", "OnButtonTapped"};
  const auto i = static_cast<std::size_t>(name);
  return i < std::size(names) ? names[i] : "?";
}

// Runs on its own, outliving the call; it resumes on the main thread through the engine's queue.
lr::Task<void> PlayWhenDelayed(lr::Ref<AudioManager> player, lr::Ref<lr::AudioSource> source, int milliseconds,
                               bool loop, ClipName name) {
  co_await lr::Engine::Current().RealTimeDelay(milliseconds);
  // The player may have gone with the entry scene meanwhile; then nothing plays.
  if (!player || !source) co_return;
  source->SetLoop(loop);
  source->Play();
  lr::FrameEvents::Emit("sound", NameOf(name));
}

}  // namespace

void AudioManager::OnCreate() { ClaimInstance(); }

void AudioManager::OnStart() {
  if (IsInstance()) lr::KeepAcrossSceneLoads(GetGameObject());
}

lr::AudioSource* AudioManager::Find(ClipName name) const {
  for (const auto& pair : playlist)
    if (pair.name == name) return pair.source.Get();
  lr::Log::Error("AudioManager: no source is set up for the sound " + std::to_string(static_cast<int>(name)));
  return nullptr;
}

float AudioManager::GetLength(ClipName name) const {
  const lr::AudioSource* source = Find(name);
  return source ? source->ClipLength() : 0.0f;
}

bool AudioManager::IsPlaying(ClipName name) const {
  const lr::AudioSource* source = Find(name);
  return source && source->IsPlaying();
}

void AudioManager::SetMuted(ClipName name, bool muted) {
  if (lr::AudioSource* source = Find(name)) source->SetMute(muted);
}

void AudioManager::StopAudio(ClipName name) {
  if (lr::AudioSource* source = Find(name)) source->Stop();
}

void AudioManager::PlayAudio(ClipName name, bool loop) {
  if (lr::AudioSource* source = Find(name)) {
    source->SetLoop(loop);
    source->Play();
    lr::FrameEvents::Emit("sound", NameOf(name));
  }
}

void AudioManager::PlayAudioAfter(ClipName name, ClipName other, bool loop) {
  lr::Ref<lr::AudioSource> source = Find(name);
  // Whole milliseconds, the fraction dropped.
  const int wait = static_cast<int>(std::trunc(static_cast<double>(GetLength(other)) * 1000.0));
  PlayWhenDelayed(lr::Ref<AudioManager>(this), source, wait, loop, name);
}

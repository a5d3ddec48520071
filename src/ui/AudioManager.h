// Plays the game's music and effects by name. Every sound has its own audio source, so sounds overlap and
// each one is looped, stopped or muted by itself. Game code names sounds and never handles clips.
#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"

enum class ClipName {
  Background = 0,
  Firework = 1,
  GameOver = 2,
  Jump = 3,
  Lobby = 4,
  Referee = 5,
  Slid = 6,
  Turn = 7,
  BallCollected = 8,
  TicketCollected = 9,
  OnButtonTapped = 10,
};

struct NameSourcePair {
  ClipName name = ClipName::Background;
  lr::Ref<lr::AudioSource> source;
};

class AudioManager : public lr::Component, public lr::DestroyingSingleton<AudioManager> {
 public:
  // Set by the scene: one entry for every name; the first entry of a name wins.
  std::vector<NameSourcePair> playlist;

  // Seconds; 0 for a name without a source.
  float GetLength(ClipName name) const;
  bool IsPlaying(ClipName name) const;
  // A muted source keeps playing silently and keeps its place.
  void SetMuted(ClipName name, bool muted);
  void StopAudio(ClipName name);
  // From the beginning, also when it is already playing.
  void PlayAudio(ClipName name, bool loop);
  // Returns at once; plays `name` from its beginning once `other`'s clip length has passed in real time
  // (not game time), whatever happens to either sound meanwhile. Cannot be cancelled.
  void PlayAudioAfter(ClipName name, ClipName other, bool loop);

  void OnCreate() override;
  void OnStart() override;

 private:
  lr::AudioSource* Find(ClipName name) const;
};

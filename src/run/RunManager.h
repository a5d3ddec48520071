// The state of the one run the main scene holds: lobby, energy check, intro, running, paused, over. Writing
// the state performs its entry effects (panels, music, time scale, messages, camera); the play routine
// spends energy and plays the intro; the run's counters; the report to the profile when a run is lost.
// Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"

namespace lr {
class Animator;
class VirtualCamera;
}  // namespace lr

enum class RunState { Lobby = 0, Verifying = 1, Intro = 2, Paused = 3, Running = 4, Over = 5 };

inline const char* RunStateName(RunState state) {
  static const char* const names[] = {"Lobby", "Verifying", "Intro", "Paused", "Running", "Over"};
  return names[static_cast<int>(state)];
}

class RunManager : public lr::Component, public lr::RefusingSingleton<RunManager> {
 public:
  // Set by the scene. The lobby camera's priority stays below 200 so the follower takes over after the intro.
  lr::Ref<lr::VirtualCamera> lobbyVC;
  lr::Ref<lr::VirtualCamera> followerVC;
  lr::Ref<lr::Animator> refereeAnimator;
  lr::Ref<lr::Animator> lobbyVCAnimator;

  // Distance run since a ticket was last placed; the forward step adds to it, ticket placement resets it.
  float distanceSinceLastTicket = 0.0f;

  RunState State() const { return _state; }
  // Stores the state, then performs its entry effects, also when it equals the current one.
  void SetState(RunState value);

  int CurrentCollectedBalls() const { return _currentCollectedBalls; }
  void SetCurrentCollectedBalls(int value);
  int CurrentCollectedTickets() const { return _currentCollectedTickets; }
  void SetCurrentCollectedTickets(int value);
  float PassedDistance() const { return _passedDistance; }
  void SetPassedDistance(float value) { _passedDistance = value; }

  // The longest run on this device, in whole units, kept in the preference store (0 without a device).
  static int BestDistance();
  // Whether this run, once over, went further than every run before it on this device.
  bool SetNewBest() const { return _setNewBest; }

  // Starts the play routine and returns at once.
  void Play();

  void OnCreate() override;
  void OnStart() override;

 private:
  float TimeToStart() const;
  lr::Routine PlayRoutine();

  int _currentCollectedBalls = 0;
  int _currentCollectedTickets = 0;
  float _passedDistance = 0.0f;
  bool _setNewBest = false;
  RunState _state = RunState::Lobby;
  bool reported = false;    // a run is reported once, however often Over is entered
};

// The device's copy of the player profile, and the session's start-up and scene flow: the login at start,
// the loads of the main and entry scenes, the reward check and the push-messaging registration.
// A session component of the entry scene; reaches the other managers only through their Instance().
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Singleton.h"
#include "platform/core/Task.h"
#include "platform/push/PushMessaging.h"

class GameManager : public lr::Component, public lr::DestroyingSingleton<GameManager> {
 public:
  // Profile properties: each setter stores the value and then updates what shows it, every time.
  bool UnlimitedEnergy() const { return _unlimitedEnergy; }
  void SetUnlimitedEnergy(bool value);
  const std::optional<std::string>& PlayerId() const { return _playerId; }
  void SetPlayerId(std::optional<std::string> value);
  const std::optional<std::string>& NickName() const { return _nickName; }
  void SetNickName(std::optional<std::string> value);
  int PlayerEnergy() const { return _playerEnergy; }
  void SetPlayerEnergy(int value);
  int TotalCollectedTickets() const { return _totalCollectedTickets; }
  void SetTotalCollectedTickets(int value);
  int TotalCollectedBalls() const { return _totalCollectedBalls; }
  void SetTotalCollectedBalls(int value);

  // Sends the profile as it is now, with the given ticket count; false before the first login or when
  // the backend could not be reached. Safe to keep awaiting after this component is gone.
  lr::Task<bool> UpdatePlayerDataAsync(int tickets);

  void QuitGame();

  // Start the main-scene and entry-scene load routines on this component. One load at a time: a load asked
  // for while another is pending is ignored, since the engine activates loads in order and the second,
  // left behind with its activation held back, would hold back every later one.
  void LoadRunScene();
  void LoadEntryScene();
  bool LoadPending() const { return pendingLoad && !pendingLoad->IsDone(); }

  // Push messaging: the dependency check and the two event handlers. The check's continuation and the
  // handlers run on the service's thread, so they belong to no instance and only write log lines.
  void IniPushMessaging();
  static void OnTokenReceived(const void* sender, const lr::TokenReceivedEventArgs& token);
  static void OnMessageReceived(const void* sender, const lr::MessageReceivedEventArgs& e);

  void OnCreate() override;
  void OnStart() override;
  void OnPhysicsStep() override;

 private:
  void GetRewardVideo();
  lr::Routine LoadRunSceneRoutine();
  lr::Routine LoadEntrySceneRoutine();

  std::shared_ptr<lr::SceneLoad> pendingLoad;
  bool _unlimitedEnergy = false;
  std::optional<std::string> _playerId;
  std::optional<std::string> _nickName;
  int _playerEnergy = 0;
  int _totalCollectedTickets = 0;
  int _totalCollectedBalls = 0;
};

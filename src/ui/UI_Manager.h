// The game's screen: the full-screen panels (at most one meant to be shown), the counters that mirror
// the profile and the run, the nickname and player-id fields, and the tap handlers the scene's buttons
// are bound to. It holds no game rules: every handler forwards to the manager that owns the rule.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Colour.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RtlLabel.h"

class StepJumpingPanel;
class LeaderBoard;

enum class PanelName {
  Lobby = 0,
  GamePlay = 1,
  AndroidLogIn = 2,
  Waiting = 3,
  PlayerId = 4,
  AppleLogIn = 5,
  LeaderBoard = 6,
};

// One panel of the screen: its key and the root object of its contents.
struct StateTransformPair {
  PanelName name = PanelName::Lobby;
  lr::Ref<lr::GameObject> panel;
};

// The longest nickname the backend takes by default, in code points.
inline constexpr int kNickNameMaxCodePoints = 32;

class UI_Manager : public lr::Component, public lr::DestroyingSingleton<UI_Manager> {
 public:
  // Set by the scene's builder.
  std::vector<lr::Ref<lr::Label>> playerEnergyLabels;
  std::vector<lr::Ref<lr::Label>> totalCollectedBallsLabels;
  std::vector<lr::Ref<lr::Label>> currentCollectedBallsLabels;
  std::vector<lr::Ref<lr::Label>> totalCollectedTicketsLabels;
  std::vector<lr::Ref<lr::Label>> currentCollectedTicketsLabels;
  std::vector<lr::Ref<lr::Label>> playerIdLabels;
  std::vector<lr::Ref<lr::RtlLabel>> nickNameRTLs;
  lr::Ref<lr::InputField> nickNameInputText;
  lr::Ref<lr::InputField> playerIdInputText;
  // Hidden in list order.
  std::vector<StateTransformPair> panels;
  lr::Ref<StepJumpingPanel> _stepJumpingPanel;
  lr::Ref<lr::Button> energyButton;
  lr::Ref<lr::Button> homePageButton;
  lr::Ref<LeaderBoard> leaderBoard;

  // Properties.
  std::string NickNameInputField() const;
  void SetNickNameInputField(std::string value);
  // The controller on this component's own object ("Idle", "CloseLobby"); null when there is none.
  lr::Animator* animator() const;
  StepJumpingPanel* StepJumping() const { return _stepJumpingPanel.Get(); }
  lr::Button* EnergyButton() const { return energyButton.Get(); }

  // Panels.
  void ActivatePanel(PanelName name);
  // The first panel of the list that is shown, or none.
  std::optional<PanelName> ShownPanel() const;
  void DeactivateAllPanels();
  void AndroidLogInScenario();
  void AppleLogInScenario();
  // The nickname panel again with its field marked as refused (its background red), after a name the
  // device's check or the backend refused; the mark goes with the next name that is sent.
  void RefuseNickName();
  bool NickNameRefused() const { return nickNameRefused; }

  // Counters: each writes one value into every label of its list.
  void UpdatePlayerEnergyLabels(int value);
  void UpdateTotalCollectedBallsLabels(int value);
  void UpdateCurrentCollectedBallsLabels(int value);
  void UpdateTotalCollectedTicketsLabels(int value);
  void UpdateCurrentCollectedTicketsLabels(int value);
  // None shows as empty.
  void UpdatePlayerIdLabels(const std::optional<std::string>& value);
  void UpdateNickNameLabels(const std::optional<std::string>& value);

  // Tap handlers. None plays a sound: that is OnButtonTappedEffect, bound next to them.
  void PlayGame();
  void PauseGame();
  void ResumeGame();
  void RestartRun();
  void RestartGame();
  void WatchAdd();
  void QuitGame();
  void AppleLogIn();
  void AndroidSignIn();
  void ActivateLobbyPanel();
  void ActivatePlayerIdPanel();
  void ActivateLeaderBoardPanel();
  void GoToWebSite();
  void OnPlayerIdInputFieldValueChanged();
  void OnButtonTappedEffect();

  void OnCreate() override;
  void OnStart() override;

 private:
  // The one shake of the ball counter that may run at a time, shared by all ball labels.
  lr::TweenHandle currentCollectedBallsShake;
  void MarkNickNameField(bool refused);
  bool nickNameRefused = false;
  std::optional<lr::Colour> nickNameFieldColour;  // the field's own colour while it is marked
};

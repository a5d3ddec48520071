// A look at the screen in a real window: builds the screen, the message box and the sound player with
// sample values, shows one panel (and optionally a message) and saves a screenshot.
//   lr_ui_screenshot PANEL [message] --screenshot PATH [--size WxH]
// PANEL is a panel name (Lobby, GamePlay, AndroidLogIn, Waiting, PlayerId, AppleLogIn, LeaderBoard);
// "message" puts the pause question up over it, "unlimited" shows the energy as unlimited, "empty" leaves the nickname field empty. Run it under a virtual display (xvfb-run).
#include <cstdio>
#include <string>
#include <vector>

#include "content/Screen.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/host/Host.h"
#include "run/Settings.h"
#include "track/StepJumpingPanel.h"
#include "support/TempDir.h"
#include "ui/LeaderBoard.h"
#include "ui/LeaderBoardItem.h"
#include "ui/MassageBoxManager.h"
#include "ui/UI_Manager.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  lr::HostOptions options;
  options.Kind = lr::HostKind::Window;
  options.MaxFrames = 40;
  options.FixedFrameTime = true;
  if (std::string error = lr::TakeHostArguments(args, options); !error.empty() || args.empty()) {
    std::fprintf(stderr, "usage: lr_ui_screenshot PANEL [message] %s\n", lr::HostArgumentsUsage());
    return 2;
  }
  const std::vector<std::string> names{"Lobby", "GamePlay", "AndroidLogIn", "Waiting", "PlayerId", "AppleLogIn", "LeaderBoard"};
  int panel = -1;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == args[0]) panel = static_cast<int>(i);
  if (panel < 0) {
    std::fprintf(stderr, "unknown panel %s\n", args[0].c_str());
    return 2;
  }
  const bool message = args.size() > 1 && args[1] == "message";
  // The look of unlimited energy, as the energy display writes it.
  const bool unlimited = args.size() > 1 && args[1] == "unlimited";
  const bool empty = args.size() > 1 && args[1] == "empty";

  lr::test::TempDir data;
  lr::Device::Install({data.Path()});
  lr::Engine engine;
  auto host = lr::CreateHost(engine, options);
  if (!host) return 2;
  std::shared_ptr<lr::AudioDevice> audio = lr::OpenAudioDevice(lr::AudioBackend::Null);
  lr::AttachAudioDevice(engine, audio);
  engine.Construct([&] {
    lr::GameObject::Create("Settings").AddComponent<Settings>().shouldCreateTickets = true;
    BuildAudioManager(audio);
    BuildMessageBox();
    BuildScreen();
  });
  UI_Manager& ui = *UI_Manager::Instance();
  ui.UpdatePlayerEnergyLabels(5);
  ui.UpdateTotalCollectedBallsLabels(1250);
  ui.UpdateTotalCollectedTicketsLabels(37);
  ui.UpdateCurrentCollectedBallsLabels(42);
  ui.UpdateCurrentCollectedTicketsLabels(3);
  ui.UpdateNickNameLabels("\xd8\xb9\xd9\x84\xd9\x8a \xf0\x9f\x8f\x83");
  ui.UpdatePlayerIdLabels("3f6c0a9e-5b21-4d7e-9a0c-18d2e4b7c915");
  ui.SetNickNameInputField(empty ? "" : "\xd8\xb3\xd8\xa7\xd8\xb1\xd8\xa9");
  ui.ActivatePanel(static_cast<PanelName>(panel));
  if (static_cast<PanelName>(panel) == PanelName::GamePlay && ui.StepJumping()) {
    ui.StepJumping()->SetState(true);
    ui.StepJumping()->SetValue(0.62f);
  }
  if (static_cast<PanelName>(panel) == PanelName::LeaderBoard && ui.leaderBoard) {
    const auto& board = *ui.leaderBoard;
    const std::vector<std::pair<std::string, int>> rows{
        {"\xd8\xb9\xd8\xa8\xd8\xaf\xd8\xa7\xd9\x84\xd8\xb1\xd8\xad\xd9\x85\xd9\x86\xd8\xa7...", 3120},
        {"runner \xf0\x9f\x8f\x83\xe2\x80\x8d\xe2\x99\x82\xef\xb8\x8f", 2875},  // a runner with the male sign
        {"\xd8\xb3\xd8\xa7\xd8\xb1\xd8\xa9", 1990},
        {"Lina_runner...", 1204},
        {"\xd9\x85\xd8\xad\xd9\x85\xd8\xaf", 860}};
    int n = 1;
    for (const auto& [nick, balls] : rows) {
      lr::GameObject& row = lr::Templates::Instantiate(*board.leaderBoardItemTemplate, &board.container->GetTransform());
      row.GetComponent<LeaderBoardItem>()->Initiate(n++, nick, balls);
    }
  }
  if (unlimited)
    for (const auto& label : ui.playerEnergyLabels) {
      label->SetText("\u221e");  // "∞"
      label->SetAutoSize(false);
      label->SetFontSize(100);
    }
  if (message) MassageBoxManager::Instance()->ShowGamePausedDialogue();
  const int status = host->Run();
  host.reset();
  return status;
}

// The start-up to the lobby in a window, from the outside: the same steps as the game's own start (its
// settings, the backend client, the window, the device, the services, the sound device, the scenes, then
// "Entry"), and after each frame a look at the screen. At the first frame drawn and shown with the lobby
// up (the run in its lobby state, the lobby panel shown, no message over it) it prints the wall clock
// (CLOCK_REALTIME, nanoseconds) as "lobby_at_ns=N" and the frames it took, and exits 0; exit 1 if the
// start-up ends anywhere else within 30 seconds. bench/game/cold-start times it from the process's spawn.
// With --phases it also prints, on stderr, when each step of the start ended (ms after main began).
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "GameData/ENC_DEC.h"
#include "app/GameConfig.h"
#include "content/Collectibles.h"
#include "content/EntryScene.h"
#include "content/MainScene.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/host/WindowHost.h"
#include "platform/net/HttpClient.h"
#include "run/RunManager.h"
#include "session/ConnectionManager.h"
#include "ui/MassageBoxManager.h"
#include "ui/UI_Manager.h"

namespace {

bool LobbyUp() {
  const RunManager* run = RunManager::Instance();
  const UI_Manager* ui = UI_Manager::Instance();
  const MassageBoxManager* box = MassageBoxManager::Instance();
  if (!run || run->State() != RunState::Lobby || !ui || (box && box->IsShowingMassageBox())) return false;
  for (const StateTransformPair& pair : ui->panels)
    if (pair.name == PanelName::Lobby) return pair.panel && pair.panel->ActiveInHierarchy();
  return false;
}

long long WallNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  (void)argv;
  const bool phases = argc > 1;
  const long long mainStart = WallNanoseconds();
  auto phase = [&](const char* what) {
    if (phases) std::fprintf(stderr, "%7.1f ms  %s\n", (WallNanoseconds() - mainStart) / 1e6, what);
  };
  std::string error;
  const auto config = lr::app::LoadGameConfig(lr::app::DefaultGameConfigPath(), error);
  if (!config) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  GameData::ENC_DEC::Configure(config->PayloadKey, config->PayloadIv);
  if (!config->CaFile.empty()) lr::HttpClient::SetDefaultCaFile(config->CaFile);
  lr::ConnectionManager::ServerUrl = config->BackendUrl;

  lr::Engine engine;
  lr::HostOptions options;
  options.Kind = lr::HostKind::Window;
  options.WindowWidth = 720;
  options.WindowHeight = 1280;
  std::string why;
  auto host = lr::WindowHost::Open(engine, options, why);
  if (!host) {
    std::fprintf(stderr, "no window: %s\n", why.c_str());
    return 2;
  }
  phase("window and GL context");
  lr::Device::Install({.OpenUrlsInBrowser = true});
  lr::app::ConfigureServices(*config, false);
  std::shared_ptr<lr::AudioDevice> audio = lr::OpenAudioDevice(lr::AudioBackend::Automatic);
  lr::AttachAudioDevice(engine, audio);
  phase("device, services, sound device");
  RegisterCollectibleTemplates();
  RegisterMainScene();
  RegisterEntryScene(audio);
  engine.LoadSceneAsync("Entry");
  phase("scenes registered");

  const long long start = WallNanoseconds();
  bool mainSeen = false;
  while (WallNanoseconds() - start < 30LL * 1000000000LL) {
    host->Frame();
    if (host->FramesRun() == 1) phase("first frame");
    if (!mainSeen && RunManager::Instance()) {
      mainSeen = true;
      phase("main scene's first frame");
    }
    if (LobbyUp()) {
      phase("lobby");
      std::printf("lobby_at_ns=%lld frames=%lld\n", WallNanoseconds(), host->FramesRun());
      return 0;
    }
  }
  std::fprintf(stderr, "no lobby within 30 s (frames %lld)\n", host->FramesRun());
  return 1;
}

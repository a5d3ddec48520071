// The game's entry point: reads the game's settings, picks a host (a window when there is a display,
// headless otherwise), registers the scenes and templates and starts the entry scene.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameData/ENC_DEC.h"
#include "app/GameConfig.h"
#include "app/HeadlessStartup.h"
#include "content/Collectibles.h"
#include "content/EntryScene.h"
#include "content/MainScene.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/host/Host.h"
#include "platform/net/HttpClient.h"
#include "session/ConnectionManager.h"

namespace {

// Exit codes (README): the run ended as it should, the start-up did not reach the lobby in time, a bad
// argument or no window where one was asked for, the backend could not be used.
constexpr int kDone = 0;
constexpr int kNotFinished = 1;
constexpr int kBadArguments = 2;
constexpr int kBackendFailed = 3;

// The game's settings, or none (with a line saying why) when there are none to use.
std::optional<lr::app::GameConfig> LoadSettings() {
  std::string error;
  auto config = lr::app::LoadGameConfig(lr::app::DefaultGameConfigPath(), error);
  if (!config) std::fprintf(stderr, "%s; playing without a backend\n", error.c_str());
  return config;
}

// Points the backend client at the configured backend; false (with a line saying why) when it can't be.
bool ConfigureBackend(const lr::app::GameConfig& config) {
  try {
    GameData::ENC_DEC::Configure(config.PayloadKey, config.PayloadIv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "game settings: %s; playing without a backend\n", e.what());
    return false;
  }
  if (!config.CaFile.empty()) lr::HttpClient::SetDefaultCaFile(config.CaFile);
  lr::ConnectionManager::ServerUrl = config.BackendUrl;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  lr::HostOptions hostOptions;
  // Headless frames follow real time, so the backend's answers arrive after as much game time as they
  // take on the clock, and the start-up's time limit means what it says.
  hostOptions.PaceToRealTime = true;
  if (std::string error = lr::TakeHostArguments(args, hostOptions); !error.empty()) {
    std::fprintf(stderr, "%s (try --help)\n", error.c_str());
    return kBadArguments;
  }
  bool offline = false;
  for (const std::string& arg : args) {
    if (arg == "--offline") {
      offline = true;
    } else if (arg == "--help") {
      std::printf("usage: lanerunner [--offline] %s\n", lr::HostArgumentsUsage());
      return kDone;
    } else {
      std::fprintf(stderr, "unknown argument: %s (try --help)\n", arg.c_str());
      return kBadArguments;
    }
  }
  // Without a backend the game meets what a phone without network meets: the connection-error message.
  const std::optional<lr::app::GameConfig> config = offline ? std::nullopt : LoadSettings();
  if (config) ConfigureBackend(*config);

  lr::Engine engine;
  std::unique_ptr<lr::Host> host = lr::CreateHost(engine, hostOptions);
  if (!host) return kBadArguments;
  const bool windowed = std::string(host->Name()) != "headless";
  lr::Device::Install({.OpenUrlsInBrowser = windowed});
  // The local services answer as the settings say (their defaults without settings).
  lr::app::ConfigureServices(config.value_or(lr::app::GameConfig{}), !windowed);

  // Real sound in a window; headless keeps time on the silent device.
  std::shared_ptr<lr::AudioDevice> audio =
      lr::OpenAudioDevice(windowed ? lr::AudioBackend::Automatic : lr::AudioBackend::Null);
  lr::AttachAudioDevice(engine, audio);

  RegisterCollectibleTemplates();
  RegisterMainScene();
  RegisterEntryScene(audio);

  // Nobody drives a headless run without a frame limit: it plays the start-up to the lobby and ends.
  std::unique_ptr<HeadlessStartup> startup;
  if (!windowed && hostOptions.MaxFrames == 0) startup = std::make_unique<HeadlessStartup>(engine);

  engine.LoadSceneAsync("Entry");
  const int hostStatus = host->Run();
  std::printf("played %lld frames (%.2f s of game time)\n", engine.FrameCount(), engine.GameTime());
  const std::optional<StartupOutcome> outcome =
      startup ? std::optional(startup->Outcome()) : std::optional<StartupOutcome>();
  startup.reset();
  host.reset();
  if (hostStatus != 0) return hostStatus;
  // A window closed by the player, or a run that was given its number of frames, ends as it should.
  if (!outcome) return kDone;
  switch (*outcome) {
    case StartupOutcome::ReachedLobby:
      std::printf("the start-up reached the lobby\n");
      return kDone;
    case StartupOutcome::BackendFailed:
      std::printf("the start-up ended in a message: the backend could not be used\n");
      return kBackendFailed;
    default:
      std::printf("the start-up did not reach the lobby\n");
      return kNotFinished;
  }
}

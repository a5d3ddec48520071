// The game's entry point: reads the game's settings and the command line, picks a host (a window when
// there is a display, headless otherwise), registers the scenes and templates and starts the game, driven
// by a player, by an input script, by a recording or by the autoplay bot.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "GameData/ENC_DEC.h"
#include "app/GameConfig.h"
#include "content/Collectibles.h"
#include "content/EntryScene.h"
#include "content/MainOnlyStart.h"
#include "content/MainScene.h"
#include "content/SessionPieces.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/host/Host.h"
#include "platform/input/ScriptedPointer.h"
#include "platform/net/HttpClient.h"
#include "play/Autoplay.h"
#include "play/PlayOptions.h"
#include "play/ScenarioRunner.h"
#include "play/Script.h"
#include "play/Trace.h"
#include "session/ConnectionManager.h"

namespace {

// Exit codes (README): done; the game did not get where it was asked to go; a bad argument, script or no
// window where one was asked for; the backend could not be used; a replay that did not repeat its trace.
constexpr int kDone = 0;
constexpr int kNotFinished = 1;
constexpr int kBadArguments = 2;
constexpr int kBackendFailed = 3;
constexpr int kReplayDiffers = 4;

// Runs the bot plays by itself on a headless host when nobody drives the game, and how far it steers in
// each before it lets go.
constexpr int kDefaultAutoplayRuns = 3;
constexpr float kDefaultAutoplayDistance = 600.0f;
// However a driven headless game goes, it ends: at most this many frames a run (about 40 minutes of play).
constexpr long long kFramesPerRunLimit = 120LL * 60 * 40;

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

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

// Reads an input script; a malformed one is refused with its line number before the first frame.
std::optional<play::Script> LoadScript(const std::string& path) {
  std::string text;
  if (!ReadFile(path, text)) {
    std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
    return std::nullopt;
  }
  auto parsed = play::ParseScript(text);
  if (auto* error = std::get_if<play::ScriptError>(&parsed)) {
    std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), error->Line, error->Message.c_str());
    return std::nullopt;
  }
  return std::get<play::Script>(std::move(parsed));
}

void Usage() {
  std::printf("usage: lanerunner [--offline] %s\n       %s\n", lr::HostArgumentsUsage(), play::PlayArgumentsUsage());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  lr::HostOptions hostOptions;
  play::PlayOptions playOptions;
  if (std::string error = lr::TakeHostArguments(args, hostOptions); !error.empty()) {
    std::fprintf(stderr, "%s (try --help)\n", error.c_str());
    return kBadArguments;
  }
  if (std::string error = play::TakePlayArguments(args, playOptions); !error.empty()) {
    std::fprintf(stderr, "%s (try --help)\n", error.c_str());
    return kBadArguments;
  }
  bool offline = false;
  for (const std::string& arg : args) {
    if (arg == "--offline") {
      offline = true;
    } else if (arg == "--help") {
      Usage();
      return kDone;
    } else {
      std::fprintf(stderr, "unknown argument: %s (try --help)\n", arg.c_str());
      return kBadArguments;
    }
  }

  // A replay plays its recording's options and inputs headless.
  std::optional<play::Script> script;
  if (!playOptions.ReplayPath.empty()) {
    script = LoadScript(playOptions.ReplayPath);
    if (!script) return kBadArguments;
    if (!script->TraceHash) {
      std::fprintf(stderr, "%s: a recording ends with the hash of its trace (trace-hash); this one has none\n",
                   playOptions.ReplayPath.c_str());
      return kBadArguments;
    }
    std::vector<std::string> recorded = script->Options;
    play::PlayOptions replayed;
    std::string error = lr::TakeHostArguments(recorded, hostOptions);
    if (error.empty()) error = play::TakePlayArguments(recorded, replayed);
    if (!error.empty() || !recorded.empty()) {
      std::fprintf(stderr, "%s: its options can't be used: %s\n", playOptions.ReplayPath.c_str(),
                   error.empty() ? recorded.front().c_str() : error.c_str());
      return kBadArguments;
    }
    replayed.ReplayPath = playOptions.ReplayPath;
    replayed.TracePath = playOptions.TracePath;
    playOptions = replayed;
    hostOptions.Kind = lr::HostKind::Headless;
  } else if (!playOptions.ScriptPath.empty()) {
    script = LoadScript(playOptions.ScriptPath);
    if (!script) return kBadArguments;
  }
  std::vector<Settings::KeyValuePair> tuning;
  for (const auto& [name, value] : playOptions.Tuning) {
    const auto key = Settings::KeyNamed(name);
    if (!key) {
      std::fprintf(stderr, "--tuning: no tuning value is called %s (try --help)\n", name.c_str());
      return kBadArguments;
    }
    tuning.emplace_back(*key, value);
  }
  SetTuningChanges(std::move(tuning));

  // Without a backend the game meets what a phone without network meets: the connection-error message.
  const std::optional<lr::app::GameConfig> config = offline ? std::nullopt : LoadSettings();
  if (config) ConfigureBackend(*config);

  lr::EngineOptions engineOptions;
  engineOptions.Seed = playOptions.Seed;
  // The game's own rate from the first frame on, so headless frames last exactly 1/120 s.
  engineOptions.TargetFrameRate = 120;
  lr::Engine engine(engineOptions);
  // A recorded window session counts game time as a headless replay does.
  if (!playOptions.RecordPath.empty()) hostOptions.FixedFrameTime = true;
  std::unique_ptr<lr::Host> host = lr::CreateHost(engine, hostOptions);
  if (!host) return kBadArguments;
  const bool windowed = std::string(host->Name()) != "headless";
  if (!windowed && playOptions.AutoplayRuns == 0 && !script && hostOptions.MaxFrames == 0) {
    playOptions.AutoplayRuns = kDefaultAutoplayRuns;
    if (playOptions.AutoplayDistance == 0) playOptions.AutoplayDistance = kDefaultAutoplayDistance;
  }
  if (!playOptions.RecordPath.empty() && playOptions.AutoplayRuns == 0 && !windowed && !script) {
    std::fprintf(stderr, "--record: nothing plays this headless session (give --script or --autoplay)\n");
    return kBadArguments;
  }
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

  std::ofstream traceFile;
  if (!playOptions.TracePath.empty()) {
    traceFile.open(playOptions.TracePath, std::ios::binary | std::ios::trunc);
    if (!traceFile) {
      std::fprintf(stderr, "--trace: %s cannot be written\n", playOptions.TracePath.c_str());
      return kBadArguments;
    }
  }
  const bool traced = traceFile.is_open() || !playOptions.RecordPath.empty() || !playOptions.ReplayPath.empty();
  std::unique_ptr<play::Trace> trace = traced ? std::make_unique<play::Trace>(traceFile.is_open() ? &traceFile : nullptr)
                                              : nullptr;
  std::unique_ptr<play::ScriptSource> scripted = script ? std::make_unique<play::ScriptSource>(script->Inputs) : nullptr;
  std::unique_ptr<play::Autoplay> bot =
      playOptions.AutoplayRuns > 0 ? std::make_unique<play::Autoplay>(playOptions.AutoplayRuns, playOptions.AutoplayDistance) : nullptr;
  play::InputSource* source = scripted ? static_cast<play::InputSource*>(scripted.get()) : bot.get();
  auto* pointer = dynamic_cast<lr::ScriptedPointer*>(&host->Pointer());
  if (source && !pointer) {
    std::fprintf(stderr, "scripts and the autoplay bot play on the headless host, or a window with --scripted-input\n");
    return kBadArguments;
  }
  const bool recordWindow = windowed && !playOptions.RecordPath.empty();
  auto runner = std::make_unique<play::ScenarioRunner>(engine, *host, pointer, source, trace.get(), recordWindow);

  // A driven headless game runs as fast as it can on its own clock; nothing it does waits on the wall clock.
  if (bot) {
    const long long limit = kFramesPerRunLimit * playOptions.AutoplayRuns;
    engine.AddSystem(lr::FramePhase::Render, [&engine, limit](float) {
      if (engine.FrameCount() >= limit) {
        std::fprintf(stderr, "the autoplay bot ran out of frames; stopping\n");
        engine.RequestQuit();
      }
    });
  }
  if (playOptions.Start == play::StartAt::Main) {
    StartMainWithoutEntry(audio);
  } else {
    engine.LoadSceneAsync("Entry");
  }

  const int hostStatus = host->Run();
  const lr::Vec2 recordedScreen = host->ScreenSize();
  for (const std::string& problem : runner->Problems()) std::fprintf(stderr, "script: %s\n", problem.c_str());
  std::printf("played %lld frames (%.2f s of game time)\n", engine.FrameCount(), engine.GameTime());

  int status = hostStatus;
  if (bot) {
    for (const play::RunReport& report : bot->Reports()) std::printf("%s\n", play::Autoplay::Describe(report).c_str());
    if (status == 0 && bot->Stuck()) {
      std::fprintf(stderr, "the autoplay bot stopped: %s\n", bot->WhyStuck().c_str());
      status = kNotFinished;
    } else if (status == 0 && bot->GaveUp()) {
      std::printf("the autoplay bot stopped: %s\n", bot->WhyGaveUp().c_str());
      status = kBackendFailed;
    } else if (status == 0 && !bot->Finished()) {
      status = kNotFinished;
    }
  }
  if (trace) std::printf("trace hash %s\n", trace->Hash().c_str());
  if (!playOptions.RecordPath.empty() && trace) {
    play::Script recording;
    recording.Options = playOptions.Reproducible();
    // Pointer positions are screen pixels: the replay's screen is the recorded one.
    const lr::Vec2 screen = recordedScreen;
    recording.Options.insert(recording.Options.end(),
                             {"--size", std::to_string(static_cast<int>(screen.x)) + "x" +
                                            std::to_string(static_cast<int>(screen.y))});
    recording.Inputs = runner->Played();
    // The session ends where it ended, whatever ended it (a closed window, a frame limit).
    if (recording.Inputs.empty() || recording.Inputs.back().Kind != play::InputKind::Quit) {
      play::ScriptInput end;
      end.Frame = std::max(0LL, runner->Frame() - 1);
      end.Kind = play::InputKind::Quit;
      recording.Inputs.push_back(end);
    }
    recording.TraceHash = trace->Hash();
    std::ofstream out(playOptions.RecordPath, std::ios::binary | std::ios::trunc);
    out << play::FormatScript(recording);
    if (!out) {
      std::fprintf(stderr, "--record: %s cannot be written\n", playOptions.RecordPath.c_str());
      if (status == 0) status = kBadArguments;
    } else {
      std::printf("recorded %zu inputs to %s\n", recording.Inputs.size(), playOptions.RecordPath.c_str());
    }
  }
  if (!playOptions.ReplayPath.empty() && trace && status == 0 && trace->Hash() != *script->TraceHash) {
    std::printf("the replay's trace differs from the recording's (%s, recorded %s)\n", trace->Hash().c_str(),
                script->TraceHash->c_str());
    status = kReplayDiffers;
  }
  runner.reset();
  trace.reset();
  host.reset();
  return status;
}

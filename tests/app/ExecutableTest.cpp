// The game executable, headless, against the real backend over HTTPS on loopback: the autoplay bot takes a
// new device through its registration and one short run, the next start logs in with the saved login, and
// each way the executable ends has its exit code.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backend/server/TestServer.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

using lr::test::ChildProcess;
using lr::test::ProcessOptions;
using lr::test::ProcessResult;

std::string DeviceIdIn(const std::filesystem::path& dataDir) {
  std::ifstream file(dataDir / "device-id");
  std::string id((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
  return id;
}

class GameExecutable : public ::testing::Test {
 protected:
  // The game as ./play starts it, pointed at `backendUrl` through the environment.
  ProcessResult Play(const std::vector<std::string>& args, const std::string& backendUrl,
                     const std::vector<std::string>& environment = {}) {
    std::vector<std::string> argv{LR_GAME_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessOptions options;
    options.Timeout = std::chrono::seconds(150);
    options.Environment = {"LR_GAME_CONFIG=" + (dataDir.Path() / "no-such-settings.toml").string(),
                           "LR_BACKEND_URL=" + backendUrl,
                           "LR_BACKEND_CA_FILE=" + server.CaFile(),
                           "LR_PAYLOAD_KEY=" + server.Key(),
                           "LR_PAYLOAD_IV=" + server.Iv(),
                           "LR_DATA_DIR=" + dataDir.Path().string(),
                           "SDL_AUDIODRIVER=dummy"};
    options.Environment.insert(options.Environment.end(), environment.begin(), environment.end());
    return ChildProcess::Run(argv, options);
  }
  std::string ServerUrl() const { return "https://127.0.0.1:" + std::to_string(server.Port()); }

  lr::test::TempDir dataDir{"lr-app-device"};
  backend::test::TestServer server;
};

TEST_F(GameExecutable, AHeadlessRunRegistersANewDeviceThatLaterStartsLogIn) {
  // One short run keeps the test quick; without these options a headless run plays three longer ones.
  const std::vector<std::string> shortPlay = {"--headless", "--autoplay", "1", "--autoplay-distance", "20"};
  const ProcessResult first = Play(shortPlay, ServerUrl());
  ASSERT_TRUE(first.Exited) << first.Err;
  EXPECT_EQ(first.ExitCode, 0) << first.Out << first.Err;

  const std::string id = DeviceIdIn(dataDir.Path());
  const std::optional<backend::PlayerRecord> player = server.GetStore().FindPlayer(id);
  ASSERT_TRUE(player) << "the device was not registered";
  EXPECT_FALSE(player->NickName.empty());

  // The next start logs in with the saved login, straight to the lobby.
  const ProcessResult second = Play(shortPlay, ServerUrl());
  EXPECT_EQ(second.ExitCode, 0) << second.Out << second.Err;
  EXPECT_EQ(server.GetStore().ListPlayers(0, 10).size(), 1u);
}

TEST_F(GameExecutable, EachWayOfEndingHasItsExitCode) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    bool reachableBackend;
    int exitCode;
  } cases[] = {
      {"no backend answers", {"--headless"}, false, 3},
      {"the backend left out", {"--headless", "--offline"}, true, 3},
      {"a frame limit", {"--headless", "--frames", "30"}, true, 0},
      {"an unknown argument", {"--headless", "--sideways"}, true, 2},
      {"a malformed frame limit", {"--frames", "many"}, true, 2},
  };
  for (const auto& c : cases) {
    // Port 1 on loopback: nobody listens there.
    const ProcessResult result = Play(c.args, c.reachableBackend ? ServerUrl() : "https://127.0.0.1:1");
    ASSERT_TRUE(result.Exited) << c.name << ": " << result.Err;
    EXPECT_EQ(result.ExitCode, c.exitCode) << c.name << "\n" << result.Out << result.Err;
  }
}

// A start on a machine without a display, as a new player's first `./play` there: it runs headless and
// says so, and prints no error line.
TEST_F(GameExecutable, AStartWithoutADisplayPrintsNoErrorLine) {
  const ProcessResult result =
      Play({"--frames", "240"}, ServerUrl(), {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=", "SDL_VIDEODRIVER="});
  ASSERT_TRUE(result.Exited) << result.Err;
  EXPECT_EQ(result.ExitCode, 0) << result.Out << result.Err;
  EXPECT_NE(result.Err.find("running headless"), std::string::npos) << result.Err;
  for (const std::string& text : {result.Out, result.Err}) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.find("error"), std::string::npos) << line;
  }
}

// Straight into the main scene there is no session: the game-over OK loads the main scene again by itself,
// so the bot plays every run it was asked for.
TEST_F(GameExecutable, AStartInTheMainSceneReloadsItAfterEachRun) {
  const ProcessResult result =
      Play({"--headless", "--start", "main", "--autoplay", "2", "--autoplay-distance", "20"}, ServerUrl());
  ASSERT_TRUE(result.Exited) << result.Err;
  EXPECT_EQ(result.ExitCode, 0) << result.Out << result.Err;
  EXPECT_NE(result.Out.find("run 1: "), std::string::npos) << result.Out;
  EXPECT_NE(result.Out.find("run 2: "), std::string::npos) << result.Out << result.Err;
  EXPECT_EQ(result.Err.find("script: "), std::string::npos) << result.Err;
  EXPECT_EQ(result.Err.find("ran out of frames"), std::string::npos) << result.Err;
}

// A game killed at its game-over message: the run's report reaches the backend once, before the kill or at
// the next start, never twice. The script plays one run and leaves the message up; the kill comes as soon
// as the trace shows the run lost, while its report may still be on its way.
TEST_F(GameExecutable, AGameKilledAtTheGameOverMessageDeliversItsRunOnce) {
  const std::string id = "00112233445566778899aabbccddeeff";
  {
    std::ofstream file(dataDir.Path() / "device-id");
    file << id << "\n";
  }
  server.GetStore().Register(id, "runner", 5);
  const std::filesystem::path script = dataDir.Path() / "one-run.script";
  {
    std::ofstream file(script);
    for (int frame = 120; frame <= 1200; frame += 60) file << frame << " button PlayGame\n";
  }
  const std::filesystem::path trace = dataDir.Path() / "trace.jsonl";
  std::vector<std::string> argv{LR_GAME_EXE, "--headless", "--script", script.string(), "--trace", trace.string(),
                                "--frames", "100000"};
  ProcessOptions options;
  options.Timeout = std::chrono::seconds(150);
  options.Environment = {"LR_GAME_CONFIG=" + (dataDir.Path() / "no-such-settings.toml").string(),
                         "LR_BACKEND_URL=" + ServerUrl(),
                         "LR_BACKEND_CA_FILE=" + server.CaFile(),
                         "LR_PAYLOAD_KEY=" + server.Key(),
                         "LR_PAYLOAD_IV=" + server.Iv(),
                         "LR_DATA_DIR=" + dataDir.Path().string(),
                         "SDL_AUDIODRIVER=dummy"};
  int balls = -1;
  {
    ChildProcess game(argv, options);
    ASSERT_TRUE(game.Started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (balls < 0 && std::chrono::steady_clock::now() < deadline) {
      std::ifstream in(trace);
      for (std::string line; std::getline(in, line);) {
        if (line.find("\"state:Over\"") == std::string::npos) continue;
        const auto at = line.find("\"balls\":");
        ASSERT_NE(at, std::string::npos) << line;
        balls = std::stoi(line.substr(at + 8));
        break;
      }
      if (balls < 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GE(balls, 0) << "the run was not lost: " << game.Err();
    game.Signal(SIGKILL);
    const ProcessResult killed = game.Wait();
    EXPECT_FALSE(killed.Exited);
  }
  ASSERT_GT(balls, 0) << "a run without balls shows no report";

  // The next start logs in and reaches the lobby; a frame limit ends it.
  const ProcessResult next = Play({"--headless", "--frames", "600"}, ServerUrl());
  EXPECT_EQ(next.ExitCode, 0) << next.Out << next.Err;
  int updates = 0;
  for (const std::string& line : server.LogLines()) updates += line.starts_with("POST /api/Game/Update ");
  EXPECT_EQ(updates, 2) << "the spent unit and the run's report, each once";
  const std::optional<backend::PlayerRecord> stored = server.GetStore().FindPlayer(id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Balls, balls);
}

}  // namespace

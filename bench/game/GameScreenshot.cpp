// A picture of the running game or of its game-over message, drawn by the game's own renderer in a window
// (720x1280 unless told) and written by the window host: "run" shows the run a second and a half in, "over"
// the message after the figure ran into the first obstacle (nobody steers it). The host's --size and
// --safe-area options may follow.
//   GameScreenshot run|over PATH [--size WxH] [--safe-area L,T,R,B]
#include <cstdio>
#include <exception>
#include <algorithm>
#include <string>
#include <vector>

#include "RunningGame.h"
#include "platform/host/HostOptions.h"
#include "platform/host/WindowHost.h"
#include "platform/physics/CapsuleCollider.h"
#include "run/Player.h"
#include "run/RunManager.h"
#include "ui/MassageBoxManager.h"

int main(int argc, char** argv) {
  const std::string what = argc >= 3 ? argv[1] : "";
  lr::HostOptions options;
  options.WindowWidth = 720;
  options.WindowHeight = 1280;
  std::vector<std::string> rest(argv + std::min(argc, 3), argv + argc);
  if ((what != "run" && what != "over") || !lr::TakeHostArguments(rest, options).empty() || !rest.empty()) {
    std::fprintf(stderr, "usage: GameScreenshot run|over PATH [--size WxH] [--safe-area L,T,R,B]\n");
    return 2;
  }
  try {
    lr::Engine engine{bench_game::GameEngineOptions()};
    options.Kind = lr::HostKind::Window;
    options.FixedFrameTime = true;
    std::string why;
    auto host = lr::WindowHost::Open(engine, options, why);
    if (!host) {
      std::fprintf(stderr, "no window: %s\n", why.c_str());
      return 1;
    }
    bench_game::StartRunning(engine, *host, 0);
    // The figure as in the game: the first obstacle it meets ends the run.
    Player::Instance()->mainCollider->SetEnabled(true);
    if (what == "run") {
      // A second and a half in, before the first obstacle comes near.
      for (int i = 0; i < 180; ++i) host->Frame();
      if (!bench_game::StillRunning()) {
        std::fprintf(stderr, "the run ended before its picture\n");
        return 1;
      }
    } else {
      for (int i = 0; i < 120 * 60 && bench_game::StillRunning(); ++i) host->Frame();
      if (!MassageBoxManager::Instance() || MassageBoxManager::Instance()->Shown() != Message::GameOver) {
        std::fprintf(stderr, "the run did not end in the game-over message\n");
        return 1;
      }
      // The box's appearance and the camera's pull-back play out.
      for (int i = 0; i < 120; ++i) host->Frame();
    }
    host->RequestScreenshot(argv[2]);
    host->Frame();
    if (!host->LastScreenshotSaved()) {
      std::fprintf(stderr, "the screenshot could not be written to %s\n", argv[2]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

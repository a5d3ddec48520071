// What a recorded session keeps of the host's own input: the pointer's presses, moves and releases, typing,
// the back key and a lost focus, each at its frame.
#include <gtest/gtest.h>

#include "platform/core/ApplicationFocus.h"
#include "platform/core/BackKey.h"
#include "platform/core/Engine.h"
#include "platform/host/HeadlessHost.h"
#include "play/ScenarioRunner.h"

namespace play {
namespace {

TEST(Recorder, KeepsTheHostsOwnInputAtItsFrames) {
  lr::EngineOptions options;
  options.TargetFrameRate = 120;
  lr::Engine engine(options);
  lr::HostOptions hostOptions;
  hostOptions.Kind = lr::HostKind::Headless;
  lr::HeadlessHost host(engine, hostOptions);
  ScenarioRunner runner(engine, host, nullptr, nullptr, nullptr, /*recordPointer=*/true);

  // Frame 0: nothing. Frame 1: a press; 2: a move; 3: the release there.
  host.Frame();
  host.Pointer().Press({100, 200});
  host.Frame();
  host.Pointer().MoveTo({130, 200});
  host.Frame();
  host.Pointer().Release();
  host.Frame();
  // Frame 4: typing (the host hands it over before the frame's input step), the back key, a lost focus.
  host.Taps().Type("a b");
  host.Taps().Type(" ");
  lr::BackKey::Press();
  lr::ApplicationFocus::Notify(false);
  host.Frame();
  lr::ApplicationFocus::Notify(true);

  const auto& played = runner.Played();
  std::vector<std::pair<long long, InputKind>> kinds;
  for (const auto& in : played) kinds.emplace_back(in.Frame, in.Kind);
  const std::vector<std::pair<long long, InputKind>> expected{
      {1, InputKind::Press}, {2, InputKind::Move}, {3, InputKind::Release}, {4, InputKind::Type},
      {4, InputKind::Type},  {4, InputKind::Back}, {4, InputKind::FocusLost}};
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(played[0].X, 100);
  EXPECT_EQ(played[2].X, 130);
  EXPECT_EQ(played[3].Text, "a b");
  EXPECT_EQ(played[4].Text, " ");
}

}  // namespace
}  // namespace play

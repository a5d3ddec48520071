// Taps and swipes of the scripted pointer as the run reads them, in the real main scene.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/GameObject.h"
#include "run/RunFixture.h"

namespace lr::test {
namespace {

using Direction = InputManager::Direction;

// Reads the input in a per-frame step after the input's own, as the figure does.
class InputProbe : public Component {
 public:
  void OnUpdate() override {
    const InputManager* input = InputManager::Instance();
    swipes.push_back(input ? input->SwipDirection() : Direction::None);
    taps.push_back(input && input->IsTaping());
  }
  std::vector<Direction> swipes;
  std::vector<bool> taps;
};

class Input : public RunFixture {
 protected:
  void SetUp() override {
    StartMain(false);
    engine.Construct([&] { probe = &GameObject::Create("Probe").AddComponent<InputProbe>(); });
    Frames(1);
  }
  InputProbe* probe = nullptr;
};

TEST_F(Input, AReleaseIsASwipeOnlyBeyondTheThresholdAndTakesTheLongerAxis) {
  struct Case {
    Vec2 release;
    Direction expected;
  };
  const Vec2 press{100.0f, 100.0f};
  // The threshold is 25 pixels; y grows upward.
  const std::vector<Case> cases = {
      {{125.0f, 100.0f}, Direction::None},  // exactly the threshold
      {{126.0f, 100.0f}, Direction::Right},  // one pixel more
      {{100.0f, 75.0f}, Direction::None},   {{100.0f, 74.0f}, Direction::Down},
      {{130.0f, 110.0f}, Direction::Right},  // about 31.6 pixels, mostly sideways
      {{110.0f, 80.0f}, Direction::None},    // about 22.4 pixels
      {{60.0f, 100.0f}, Direction::Left},    // no vertical part
      {{130.0f, 130.0f}, Direction::Up},     // 45 degrees goes to the vertical
      {{70.0f, 70.0f}, Direction::Down},     {{70.0f, 130.0f}, Direction::Up},
      {{130.0f, 70.0f}, Direction::Down},    {{100.0f, 400.0f}, Direction::Up},
  };
  for (const Case& c : cases) {
    Swipe(press, c.release);
    EXPECT_EQ(probe->swipes.back(), c.expected) << "release at " << c.release.x << ", " << c.release.y;
    // The press frame before it carried the tap and no swipe.
    EXPECT_TRUE(probe->taps[probe->taps.size() - 2]);
    EXPECT_EQ(probe->swipes[probe->swipes.size() - 2], Direction::None);
    Frames(1);
    EXPECT_EQ(probe->swipes.back(), Direction::None) << "the frame after";
    EXPECT_FALSE(probe->taps.back());
  }
}

TEST_F(Input, TheThresholdIsReadAtEachRelease) {
  Tune(SettingsKey::DeltaSwipeDistance, 50.0f);
  Swipe({100.0f, 100.0f}, {140.0f, 100.0f});
  EXPECT_EQ(probe->swipes.back(), Direction::None);
  Tune(SettingsKey::DeltaSwipeDistance, 0.0f);
  Swipe({100.0f, 100.0f}, {100.5f, 100.0f});
  EXPECT_EQ(probe->swipes.back(), Direction::Right);
}

TEST_F(Input, APressAndReleaseInOneFrameIsATapAndNoSwipe) {
  host->Pointer().Press({100.0f, 100.0f}).MoveTo({400.0f, 100.0f}).Release();
  Frames(1);
  EXPECT_TRUE(probe->taps.back());
  EXPECT_EQ(probe->swipes.back(), Direction::None);
}

TEST_F(Input, OnlyWhereThePointerIsReleasedCounts) {
  // A long drag that comes back near its start is no swipe.
  host->Pointer().Press({100.0f, 100.0f}).MoveTo({600.0f, 100.0f}, 3).MoveTo({110.0f, 105.0f}, 3).Release(1);
  Frames(8);
  for (Direction d : probe->swipes) EXPECT_EQ(d, Direction::None);
  // Holding the pointer down taps once, in the frame of the press.
  const std::size_t before = probe->taps.size();
  host->Pointer().Press({200.0f, 200.0f});
  Frames(6);
  int taps = 0;
  for (std::size_t i = before; i < probe->taps.size(); ++i) taps += probe->taps[i] ? 1 : 0;
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(probe->taps[before]);
}

}  // namespace
}  // namespace lr::test

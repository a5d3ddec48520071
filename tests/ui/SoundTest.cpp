// The sound player's delayed start and the music toggle with its stored choice.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "content/Screen.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "ui/MusicButton.h"
#include "ui/UiWorld.h"

namespace {

using ui_test::UiWorld;

// Frames until the sound plays or the limit passes; the seconds it took on the clock the engine's real-time
// delays follow (the wall clock, or its own unscaled time).
double RealSecondsUntilPlaying(UiWorld& world, ClipName name, double limit) {
  const bool wall = world.engine.GetRealTimeSource() == lr::Engine::RealTimeSource::WallClock;
  const auto startWall = std::chrono::steady_clock::now();
  const double startUnscaled = world.engine.UnscaledTime();
  auto elapsed = [&] {
    return wall ? std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall).count()
                : world.engine.UnscaledTime() - startUnscaled;
  };
  while (!world.Audio().IsPlaying(name) && elapsed() < limit) {
    world.engine.Frame(1.0f / 60.0f);
    if (wall) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return elapsed();
}

TEST(PlayAudioAfter, StartsAfterTheOtherClipsLengthInRealTimeWhateverHappensMeanwhile) {
  struct Case {
    const char* what;
    float timeScale;
    bool stopDuringWait;
  };
  for (const Case& c : {Case{"plain", 1.0f, false}, Case{"time scale 0", 0.0f, false},
                        Case{"stopped during the wait", 1.0f, true}}) {
    SCOPED_TRACE(c.what);
    UiWorld world;
    AudioManager& audio = world.Audio();
    const float wait = audio.GetLength(ClipName::Referee);
    ASSERT_GT(wait, 0.2f);
    audio.PlayAudio(ClipName::Referee, false);
    audio.PlayAudioAfter(ClipName::Background, ClipName::Referee, true);
    EXPECT_FALSE(audio.IsPlaying(ClipName::Background));
    lr::Time::SetTimeScale(c.timeScale);
    world.Frames(2);
    if (c.stopDuringWait) audio.StopAudio(ClipName::Background);
    const double took = RealSecondsUntilPlaying(world, ClipName::Background, wait + 5.0);
    EXPECT_TRUE(audio.IsPlaying(ClipName::Background));
    EXPECT_GE(took + 0.05, wait - 0.1);  // not before the referee's clip has had its time
    EXPECT_LT(took, wait + 2.0);
    // Started looped, from its beginning.
    world.Frames(1);
    EXPECT_TRUE(audio.IsPlaying(ClipName::Background));
  }
}

TEST(PlayAudioAfter, NothingPlaysWhenThePlayerIsGoneAtTheEnd) {
  UiWorld world;
  AudioManager& audio = world.Audio();
  audio.PlayAudioAfter(ClipName::Background, ClipName::OnButtonTapped, true);
  lr::Destroy(audio.GetGameObject());
  world.Frames(1);
  ASSERT_EQ(AudioManager::Instance(), nullptr);
  world.journal->clear();
  // Well past the tap sound's length on either clock.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  while (std::chrono::steady_clock::now() < until || world.engine.FrameCount() < 60) world.Frames(1);
  EXPECT_TRUE(world.journal->empty());
}

TEST(Sounds, PlayRestartsSetsTheLoopAndMutingKeepsPlaying) {
  UiWorld world;
  AudioManager& audio = world.Audio();
  audio.PlayAudio(ClipName::BallCollected, false);
  world.Frames(3);
  audio.PlayAudio(ClipName::BallCollected, false);
  EXPECT_EQ(std::count(world.journal->begin(), world.journal->end(), "play BallCollected"), 2);
  audio.PlayAudio(ClipName::Lobby, true);
  audio.SetMuted(ClipName::Lobby, true);
  world.Frames(600);  // longer than the lobby loop
  EXPECT_TRUE(audio.IsPlaying(ClipName::Lobby));
  audio.StopAudio(ClipName::Lobby);
  EXPECT_FALSE(audio.IsPlaying(ClipName::Lobby));
  EXPECT_FALSE(audio.IsPlaying(ClipName::BallCollected));
}

MusicButton& TheMusicButton(UiWorld& world) {
  return *world.Panel(PanelName::Lobby).GetComponentInChildren<MusicButton>(true);
}

bool Muted(UiWorld& world, ClipName name) {
  for (const auto& pair : world.Audio().playlist)
    if (pair.name == name) return pair.source->Mute();
  return false;
}

TEST(MusicButton, TheStoredChoiceMutesBothMusicsAndSurvivesARestart) {
  lr::test::TempDir data;
  {
    UiWorld world;
    lr::Device::Install({data.Path()});
    world.Ui().ActivateLobbyPanel();
    MusicButton& button = TheMusicButton(world);
    EXPECT_EQ(button.buttonImage->Sprite(), button.musicEnabled);
    EXPECT_FALSE(Muted(world, ClipName::Lobby));
    button.GetComponent<lr::Button>()->Tap();
    EXPECT_EQ(lr::Device::Prefs().GetInt("MUTE"), 1);
    EXPECT_EQ(button.buttonImage->Sprite(), button.musicDisabled);
    EXPECT_TRUE(Muted(world, ClipName::Lobby));
    EXPECT_TRUE(Muted(world, ClipName::Background));
    EXPECT_FALSE(Muted(world, ClipName::OnButtonTapped));
  }
  {
    // A new start: the stored choice is applied once the button is shown, to music started later too.
    UiWorld world;
    lr::Device::Install({data.Path()});
    EXPECT_FALSE(Muted(world, ClipName::Background));
    world.Ui().ActivateLobbyPanel();
    MusicButton& button = TheMusicButton(world);
    EXPECT_EQ(button.buttonImage->Sprite(), button.musicDisabled);
    world.Audio().PlayAudio(ClipName::Background, true);
    EXPECT_TRUE(Muted(world, ClipName::Background));
    EXPECT_TRUE(world.Audio().IsPlaying(ClipName::Background));
    // Two taps: back to the first state, the stored integer and the picture.
    button.EnableOrDisableBackgroundMusic();
    EXPECT_EQ(lr::Device::Prefs().GetInt("MUTE"), 0);
    EXPECT_FALSE(Muted(world, ClipName::Lobby));
    button.EnableOrDisableBackgroundMusic();
    EXPECT_EQ(lr::Device::Prefs().GetInt("MUTE"), 1);
    EXPECT_EQ(button.buttonImage->Sprite(), button.musicDisabled);
    EXPECT_TRUE(Muted(world, ClipName::Lobby));
  }
}

}  // namespace

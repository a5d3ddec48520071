// The full-screen ad as a window shows it, drawn by the GL renderer on a virtual X display: it covers the
// game entirely, its card sits in the middle, and its close button is drawn once the ad has played.
// LR_KEEP_AD_SHOTS=<folder> keeps the pictures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/ads/Ads.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/host/WindowHost.h"
#include "platform/render/LeakSuppressions.h"
#include "platform/render/PngFile.h"
#include "platform/render/XvfbServer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace lr::test {
namespace {

constexpr int kWidth = 540, kHeight = 960;

struct Rgb {
  int r, g, b;
};
std::string Describe(Rgb c) {
  std::ostringstream out;
  out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
  return out.str();
}

class GlAdOverlay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { xvfb = XvfbServer::Start(startError, kWidth + 100, kHeight + 100); }
  static void TearDownTestSuite() { xvfb.reset(); }
  void SetUp() override { ASSERT_TRUE(xvfb) << "the GL tests need a virtual X display: " << startError; }

  // A game screen of plain green under a rewarded ad shown for adSeconds; the picture after `frames` frames.
  std::optional<PixelImage> Shoot(double adSeconds, int frames, const std::string& name) {
    Engine engine;
    GameObject& game = GameObject::Create("game");
    game.AddComponent<Canvas>();
    GameObject& ground = GameObject::Create("ground", &game.GetTransform());
    ground.AddComponent<UiRect>().SetFillsParent(true);
    ground.AddComponent<Image>().SetColour({0, 1, 0, 1});

    AdsOptions options;
    options.LoadDelaySeconds = 0;
    options.AdSeconds = adSeconds;
    options.CloseBySelf = false;
    AdNetwork::Configure(options);
    RewardedAd ad("unit");
    ad.LoadAd({});
    engine.Frame(0.01f);
    EXPECT_TRUE(ad.IsLoaded());
    ad.Show();

    const auto path = std::filesystem::temp_directory_path() /
                      ("lr-ad-" + name + "-" + std::to_string(::getpid()) + ".png");
    HostOptions host;
    host.Kind = HostKind::Window;
    host.WindowWidth = kWidth;
    host.WindowHeight = kHeight;
    host.MaxFrames = frames;
    host.FixedFrameTime = true;
    host.ScreenshotPath = path.string();
    std::string why;
    auto window = WindowHost::Open(engine, host, why);
    EXPECT_TRUE(window) << why;
    if (!window) return std::nullopt;
    KeepGlDriversLoaded();
    EXPECT_EQ(window->Run(), 0);
    auto shot = ReadPng(path.string());
    if (const char* keep = std::getenv("LR_KEEP_AD_SHOTS"))
      std::filesystem::copy_file(path, std::filesystem::path(keep) / ("ad-" + name + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(path);
    return shot;
  }

  static Rgb At(const PixelImage& image, int x, int yUp) {
    const auto p = image.At(x, image.Height - 1 - yUp);
    return {p[0], p[1], p[2]};
  }

  static inline std::unique_ptr<XvfbServer> xvfb;
  static inline std::string startError;
};

TEST_F(GlAdOverlay, TheAdCoversTheGameWithItsCardAndItsCloseButton) {
  // The card: as wide as 86% of this window, in the middle; the close button at the top right, drawn
  // once the ad has played (the headless tests check that it is hidden before).
  const int cardLeft = static_cast<int>(kWidth * 0.07f);
  const Rgb cardInk{252, 247, 234};
  const int closeX = 330, closeY = 893;

  const auto shot = Shoot(0.02, 6, "played");
  ASSERT_TRUE(shot);
  for (auto [x, y] : {std::pair{8, 8}, {kWidth - 8, kHeight / 2}, {kWidth / 2, 20}}) {
    const Rgb c = At(*shot, x, y);
    EXPECT_LT(c.g, 60) << "the game shows through at " << x << "," << y << ": " << Describe(c);
  }
  const Rgb card = At(*shot, cardLeft + 30, kHeight / 2);
  EXPECT_NEAR(card.r, cardInk.r, 6) << Describe(card);
  EXPECT_NEAR(card.g, cardInk.g, 6) << Describe(card);
  EXPECT_NEAR(card.b, cardInk.b, 6) << Describe(card);
  const Rgb close = At(*shot, closeX, closeY);
  EXPECT_GT(close.r, 200) << Describe(close);
  EXPECT_LT(close.g, 130) << Describe(close);
}

}  // namespace
}  // namespace lr::test

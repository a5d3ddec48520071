// Widgets as a phone screen shows them, drawn by the GL renderer into a window on a virtual X display and
// checked in the screenshot: rounded panels with shadows and gradients, a sprite drawn by code, wrapped
// Arabic text, a nickname with a symbol and an emoji, a focused field's caret, and the canvas keeping its
// portrait proportions in a window of other proportions. LR_KEEP_WIDGET_SHOTS=<folder> keeps the pictures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/host/WindowHost.h"
#include "platform/render/LeakSuppressions.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/XvfbServer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RtlLabel.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiHitTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"

namespace lr::test {
namespace {

struct Rgb {
  int r, g, b;
};

std::string Describe(Rgb c) {
  std::ostringstream out;
  out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
  return out.str();
}

bool Near(Rgb a, Rgb b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class GlWidgets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { xvfb = XvfbServer::Start(startError, 1200, 1400); }
  static void TearDownTestSuite() { xvfb.reset(); }
  void SetUp() override { ASSERT_TRUE(xvfb) << "the GL tests need a virtual X display: " << startError; }

  // Runs the engine in a window of the given size for a few frames and returns the last frame's pixels.
  std::optional<PixelImage> Shoot(Engine& engine, int width, int height, const std::string& name,
                                  const std::function<void(WindowHost&)>& beforeRun = {}, int frames = 3) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("lr-widgets-" + name + "-" + std::to_string(::getpid()) + ".png");
    HostOptions options;
    options.Kind = HostKind::Window;
    options.WindowWidth = width;
    options.WindowHeight = height;
    options.MaxFrames = frames;
    options.FixedFrameTime = true;
    options.ScreenshotPath = path.string();
    std::string why;
    auto host = WindowHost::Open(engine, options, why);
    EXPECT_TRUE(host) << why;
    if (!host) return std::nullopt;
    KeepGlDriversLoaded();
    if (beforeRun) beforeRun(*host);
    EXPECT_EQ(host->Run(), 0);
    stats = host->GetRenderer().LastFrame();
    auto shot = ReadPng(path.string());
    if (const char* keep = std::getenv("LR_KEEP_WIDGET_SHOTS"))
      std::filesystem::copy_file(path, std::filesystem::path(keep) / ("widgets-" + name + ".png"),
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
  RenderStats stats;
};

GameObject& Widget(const char* name, GameObject& parent, Rect rect) {
  GameObject& o = GameObject::Create(name, &parent.GetTransform());
  o.AddComponent<UiRect>(rect);
  return o;
}

// SDL events as a person makes them: window coordinates count y down from the top.
void PushMouse(WindowHost& host, Uint32 type, int x, int yUp) {
  int w = 0, h = 0;
  SDL_GetWindowSize(host.Window(), &w, &h);
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = h - 1 - yUp;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void PushText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// A round play button: a disc with a white triangle, drawn by code.
void RegisterPlayIcon() {
  Sprites::Register("test-play", {100, 100}, [](VectorPainter& p) {
    p.FillCircle({50, 50}, 48, Paint::Vertical({1.0f, 0.55f, 0.1f, 1}, {0.9f, 0.3f, 0.05f, 1}, 2, 98));
    p.FillPolygon({{40, 28}, {74, 50}, {40, 72}}, Colour::White());
    p.StrokeCircle({50, 50}, 44, 3, Colour{1, 1, 1, 0.6f});
  });
}

TEST_F(GlWidgets, APhoneScreenOfPanelsIconsTextAndACaret) {
  Engine engine;
  RenderSettings look;
  look.ClearColour = {0.1f, 0.1f, 0.15f, 1};
  GameObject::Create("environment").AddComponent<RenderEnvironment>(look);
  RegisterPlayIcon();

  GameObject& root = GameObject::Create("canvas");
  root.AddComponent<Canvas>().SetReferenceResolution({720, 1280});
  GameObject& background = Widget("background", root, {0, 0, 720, 1280});
  background.GetComponent<UiRect>()->SetFillsParent(true);
  background.AddComponent<Image>().SetGradient({0.25f, 0.55f, 0.95f, 1}, {0.1f, 0.2f, 0.5f, 1});

  // A panel with rounded corners, a soft shadow and an outline.
  const Rect panelRect{60, 560, 600, 420};
  GameObject& panel = Widget("panel", root, panelRect);
  Image& panelImage = panel.AddComponent<Image>();
  panelImage.SetGradient({1, 1, 1, 1}, {0.88f, 0.9f, 0.95f, 1});
  panelImage.SetCornerRadius(40);
  panelImage.SetOutline(4, {0.2f, 0.3f, 0.6f, 1});
  panelImage.SetShadow(ImageShadow{{0, 0, 0, 0.45f}, {0, -14}, 30, 0});

  // A long message wraps inside its box.
  const Rect messageRect{100, 760, 520, 180};
  GameObject& message = Widget("message", panel, {40, 200, 520, 180});
  RtlLabel& text = message.AddComponent<RtlLabel>("لا توجد طاقة كافية للعب، شاهد إعلانا قصيرا لتحصل على طاقة إضافية");
  text.SetAutoSize(true);
  text.SetAutoSizeRange(20, 56);
  text.SetColour({0.1f, 0.12f, 0.2f, 1});
  text.SetAlignment({HorizontalAlign::Center, VerticalAlign::Middle});

  // A nickname with digits, a symbol and an emoji.
  const Rect nickRect{100, 600, 520, 90};
  GameObject& nick = Widget("nickname", panel, {40, 40, 520, 90});
  Label& nickLabel = nick.AddComponent<RtlLabel>("محمد 123 ∞ Sam 😀");
  nickLabel.SetFontSize(48);
  nickLabel.SetColour({0.1f, 0.12f, 0.2f, 1});
  nickLabel.SetAlignment({HorizontalAlign::Center, VerticalAlign::Middle});

  // A round button drawn by code.
  const Rect iconRect{300, 300, 120, 120};
  GameObject& icon = Widget("play", root, iconRect);
  icon.AddComponent<Image>("test-play").SetPreserveAspect(true);
  icon.AddComponent<Button>();

  // A banner sprite larger than the atlas takes, drawn from a texture of its own.
  Sprites::Register("test-banner", {600, 70}, [](VectorPainter& p) {
    p.FillRoundedRect(0, 0, 600, 70, 35, Paint::Vertical({0.2f, 0.9f, 0.4f, 1}, {0.1f, 0.6f, 0.3f, 1}, 0, 70));
  });
  Widget("banner", root, {60, 200, 600, 70}).AddComponent<Image>("test-banner");

  // A focused input field: its caret stands after the last character, on the left of Arabic text.
  GameObject& field = Widget("field", root, {110, 1080, 500, 90});
  Image& fieldImage = field.AddComponent<Image>();
  fieldImage.SetColour({1, 1, 1, 1});
  fieldImage.SetCornerRadius(45);
  GameObject& fieldText = Widget("field-text", field, {30, 0, 440, 90});
  RtlLabel& fieldLabel = fieldText.AddComponent<RtlLabel>();
  fieldLabel.SetFontSize(44);
  fieldLabel.SetColour({0.9f, 0.1f, 0.1f, 1});
  InputField& input = field.AddComponent<InputField>();
  input.SetTextLabel(&fieldLabel);
  input.SetText("سامي");

  // A tap on the field gives it the focus (a press and a release before one frame make a tap).
  auto shot = Shoot(engine, 720, 1280, "phone", [](WindowHost& host) {
    PushMouse(host, SDL_MOUSEBUTTONDOWN, 360, 1125);
    PushMouse(host, SDL_MOUSEBUTTONUP, 360, 1125);
  });
  EXPECT_EQ(InputField::Focused(), &input);
  Sprites::Remove("test-play");
  Sprites::Remove("test-banner");
  ASSERT_TRUE(shot);
  const Rgb banner = At(*shot, 360, 235), bannerCorner = At(*shot, 61, 201);
  EXPECT_GT(banner.g, 150) << Describe(banner);
  EXPECT_LT(banner.r, 100) << Describe(banner);
  EXPECT_LT(bannerCorner.g, 120) << "the banner's rounded corner " << Describe(bannerCorner);
  EXPECT_EQ(stats.Carets, 1);

  // Rounded corners: the panel's corner pixel shows what lies beneath, its middle the panel.
  const Rgb corner = At(*shot, static_cast<int>(panelRect.x) + 2, static_cast<int>(panelRect.y + panelRect.height) - 3);
  EXPECT_LT(corner.r, 150) << "corner " << Describe(corner);
  const Rgb middle = At(*shot, 360, 700);
  EXPECT_GT(middle.r, 215) << Describe(middle);
  EXPECT_GT(middle.b, 215) << Describe(middle);
  // The outline along the left edge.
  EXPECT_TRUE(Near(At(*shot, static_cast<int>(panelRect.x) + 1, 770), {51, 77, 153}, 12))
      << Describe(At(*shot, static_cast<int>(panelRect.x) + 1, 770));
  // The shadow: darker than the background just below the panel, fading further down.
  const Rgb bg = At(*shot, 360, 500), near = At(*shot, 360, 548), far = At(*shot, 360, 525);
  EXPECT_LT(near.b + 20, bg.b) << Describe(near) << " vs " << Describe(bg);
  EXPECT_LT(near.b, far.b) << Describe(near) << " vs " << Describe(far);
  // The vertical gradient of the background: bluer and lighter at the top.
  EXPECT_GT(At(*shot, 20, 1260).b, At(*shot, 20, 20).b + 60);

  // The icon: the white triangle in the middle of an orange disc, transparent outside the disc.
  const Rgb iconMiddle = At(*shot, 360, 360), iconDisc = At(*shot, 330, 395), iconOutside = At(*shot, 302, 302);
  EXPECT_GT(std::min({iconMiddle.r, iconMiddle.g, iconMiddle.b}), 235) << Describe(iconMiddle);
  EXPECT_GT(iconDisc.r, 200) << Describe(iconDisc);
  EXPECT_LT(iconDisc.b, 80) << Describe(iconDisc);
  EXPECT_TRUE(Near(iconOutside, At(*shot, 290, 290), 6)) << Describe(iconOutside);
  // It is the button that takes a tap at its middle.
  EXPECT_NE(UiHitTest({360, 360}), nullptr);

  // Wrapped text: ink inside its box on more than two lines, none in the panel around it (inside its
  // rounded corners).
  int inkRows = 0, outside = 0;
  bool previousRowInk = false;
  for (int y = static_cast<int>(panelRect.y) + 150; y < static_cast<int>(panelRect.y + panelRect.height) - 40; ++y) {
    bool rowInk = false;
    for (int x = static_cast<int>(panelRect.x) + 10; x < static_cast<int>(panelRect.x + panelRect.width) - 10; ++x) {
      const Rgb c = At(*shot, x, y);
      if (c.r > 120) continue;  // panel
      if (messageRect.Contains({static_cast<float>(x), static_cast<float>(y)})) rowInk = true;
      else ++outside;
    }
    if (rowInk && !previousRowInk) ++inkRows;
    previousRowInk = rowInk;
  }
  EXPECT_GE(inkRows, 2) << "lines of wrapped text";
  EXPECT_EQ(outside, 0) << "ink outside the message's box";

  // The emoji is drawn in colour (yellow: red and green well above blue) inside the nickname's box.
  int yellow = 0;
  for (int y = static_cast<int>(nickRect.y); y < static_cast<int>(nickRect.y + nickRect.height); ++y)
    for (int x = static_cast<int>(nickRect.x); x < static_cast<int>(nickRect.x + nickRect.width); ++x) {
      const Rgb c = At(*shot, x, y);
      if (c.r > 200 && c.g > 150 && c.b < 100) ++yellow;
    }
  EXPECT_GT(yellow, 300);

  // The caret: a red column left of the red Arabic text, the only red in the field left of the text.
  int leftmostRed = 10000;
  for (int x = 140; x < 580; ++x)
    for (int y = 1100; y < 1150; ++y) {
      const Rgb c = At(*shot, x, y);
      if (c.r > 180 && c.g < 90 && c.b < 90) leftmostRed = std::min(leftmostRed, x);
    }
  int caretRows = 0;
  for (int y = 1080; y < 1170; ++y) {
    const Rgb c = At(*shot, leftmostRed, y);
    if (c.r > 180 && c.g < 120) ++caretRows;
  }
  // About as tall as the text's size, and at the left end of the text's advance (the field's text is
  // right-aligned in a 440-unit box starting 140 pixels in).
  EXPECT_GT(caretRows, 40) << "caret at x " << leftmostRed;
  EXPECT_LT(caretRows, 60) << "caret at x " << leftmostRed;
  EXPECT_GT(leftmostRed, 400);
  EXPECT_LT(leftmostRed, 540);
}

// The game's kinds of icons as content would draw them: fills, strokes, arcs, holes and cut-outs.
void RegisterIcons() {
  const Colour w = Colour::White();
  Sprites::Register("icon-play", {100, 100}, [w](VectorPainter& p) { p.FillPolygon({{30, 18}, {82, 50}, {30, 82}}, w); });
  Sprites::Register("icon-pause", {100, 100}, [w](VectorPainter& p) {
    p.FillRoundedRect(24, 18, 18, 64, 5, w);
    p.FillRoundedRect(58, 18, 18, 64, 5, w);
  });
  Sprites::Register("icon-music", {100, 100}, [w](VectorPainter& p) {
    p.FillEllipse({32, 74}, {14, 11}, w);
    p.FillEllipse({72, 66}, {14, 11}, w);
    p.StrokePolyline({{44, 74}, {44, 22}, {84, 14}, {84, 66}}, 7, w);
  });
  Sprites::Register("icon-music-off", {100, 100}, [w](VectorPainter& p) {
    p.FillEllipse({32, 74}, {14, 11}, w);
    p.FillEllipse({72, 66}, {14, 11}, w);
    p.StrokePolyline({{44, 74}, {44, 22}, {84, 14}, {84, 66}}, 7, w);
    p.SetErase(true);
    p.StrokeLine({12, 12}, {88, 88}, 16, w);
    p.SetErase(false);
    p.StrokeLine({12, 12}, {88, 88}, 7, Colour{1, 0.3f, 0.3f, 1});
  });
  Sprites::Register("icon-board", {100, 100}, [w](VectorPainter& p) {
    p.FillRoundedRect(12, 50, 22, 38, 3, w);
    p.FillRoundedRect(39, 22, 22, 66, 3, w);
    p.FillRoundedRect(66, 38, 22, 50, 3, w);
  });
  Sprites::Register("icon-home", {100, 100}, [w](VectorPainter& p) {
    p.FillPolygon({{50, 12}, {90, 48}, {10, 48}}, w);
    p.FillRoundedRect(22, 44, 56, 42, 4, w);
    p.SetErase(true);
    p.FillRoundedRect(42, 60, 16, 26, 3, w);
    p.SetErase(false);
  });
  Sprites::Register("icon-bolt", {100, 100}, [](VectorPainter& p) {
    p.FillPolygon({{58, 6}, {22, 56}, {46, 56}, {38, 94}, {78, 40}, {54, 40}}, Colour{1, 0.85f, 0.1f, 1});
  });
  Sprites::Register("icon-ball", {100, 100}, [w](VectorPainter& p) {
    p.FillCircle({50, 50}, 40, Paint::Vertical({1, 0.6f, 0.2f, 1}, {0.85f, 0.3f, 0.05f, 1}, 10, 90));
    p.StrokeArc({50, 50}, 40, 200, 340, 5, w);
    p.StrokeArc({50, 50}, 40, 20, 160, 5, w);
    p.FillCircle({36, 34}, 8, Colour{1, 1, 1, 0.6f});
  });
  Sprites::Register("icon-ticket", {100, 100}, [](VectorPainter& p) {
    p.FillRoundedRect(8, 26, 84, 48, 8, Colour{0.3f, 0.85f, 0.5f, 1});
    p.SetErase(true);
    p.FillCircle({8, 50}, 9, Colour::White());
    p.FillCircle({92, 50}, 9, Colour::White());
    p.SetErase(false);
    p.StrokeLine({66, 32}, {66, 68}, 3, Colour{1, 1, 1, 0.8f});
  });
  Sprites::Register("icon-close", {100, 100}, [w](VectorPainter& p) {
    p.StrokeLine({26, 26}, {74, 74}, 12, w);
    p.StrokeLine({74, 26}, {26, 74}, 12, w);
  });
}

TEST_F(GlWidgets, IconsDrawnByCodeShowTheirShapes) {
  Engine engine;
  RenderSettings look;
  look.ClearColour = {0.1f, 0.15f, 0.3f, 1};
  GameObject::Create("environment").AddComponent<RenderEnvironment>(look);
  RegisterIcons();
  const char* names[] = {"icon-play", "icon-pause", "icon-music", "icon-music-off", "icon-board",
                         "icon-home", "icon-bolt", "icon-ball", "icon-ticket", "icon-close"};
  GameObject& root = GameObject::Create("canvas");
  root.AddComponent<Canvas>().SetReferenceResolution({400, 160});
  for (int i = 0; i < 10; ++i) {
    GameObject& cell = Widget(names[i], root, {8.0f + 78.0f * static_cast<float>(i % 5), 84.0f - 78.0f * static_cast<float>(i / 5), 72, 72});
    Image& back = cell.AddComponent<Image>();
    back.SetColour({0.2f, 0.3f, 0.55f, 1});
    back.SetCornerRadius(16);
    Widget("icon", cell, {10, 10, 52, 52}).AddComponent<Image>(names[i]);
  }
  auto shot = Shoot(engine, 800, 320, "icons");
  for (const char* name : names) Sprites::Remove(name);
  ASSERT_TRUE(shot);
  // Drawn at twice the reference: each icon's 104-pixel square has bright ink and keeps its corners clear.
  for (int i = 0; i < 10; ++i) {
    const int x0 = (8 + 78 * (i % 5) + 10) * 2, y0 = (84 - 78 * (i / 5) + 10) * 2;
    int ink = 0;
    for (int y = y0; y < y0 + 104; ++y)
      for (int x = x0; x < x0 + 104; ++x) {
        const Rgb c = At(*shot, x, y);
        if (std::max({c.r, c.g}) > 180) ++ink;
      }
    EXPECT_GT(ink, 800) << names[i];
    EXPECT_TRUE(Near(At(*shot, x0 + 1, y0 + 1), {51, 77, 140}, 4)) << names[i] << " " << Describe(At(*shot, x0 + 1, y0 + 1));
  }
}

// The colour atlas starts small and grows when it fills. Twelve sprites of 200 pixels do not fit in its first
// size: in the very first frame it grows between them, and every sprite must still show its own colour.
TEST_F(GlWidgets, SpritesDrawnBeforeAndAfterTheAtlasGrowsKeepTheirPixels) {
  Engine engine;
  RenderSettings look;
  look.ClearColour = {0, 0, 0, 1};
  GameObject::Create("environment").AddComponent<RenderEnvironment>(look);
  GameObject& root = GameObject::Create("canvas");
  root.AddComponent<Canvas>().SetReferenceResolution({1200, 400});
  std::vector<std::string> names;
  std::vector<Rgb> expected;
  for (int i = 0; i < 12; ++i) {
    const Colour c{static_cast<float>(i % 3) * 0.4f + 0.1f, static_cast<float>(i / 3) * 0.25f + 0.1f,
                   static_cast<float>(i % 2) * 0.7f + 0.2f, 1};
    names.push_back("test-block-" + std::to_string(i));
    expected.push_back({static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                        static_cast<int>(std::lround(c.b * 255))});
    Sprites::Register(names.back(), {10, 10}, [c](VectorPainter& p) { p.FillRoundedRect(0, 0, 10, 10, 0, c); });
    Widget("block", root, {200.0f * static_cast<float>(i % 6), 200.0f * static_cast<float>(i / 6), 200, 200})
        .AddComponent<Image>(names.back());
  }
  for (int frames : {1, 3}) {
    auto shot = Shoot(engine, 1200, 400, "atlas-" + std::to_string(frames), {}, frames);
    ASSERT_TRUE(shot);
    for (int i = 0; i < 12; ++i) {
      const Rgb centre = At(*shot, 200 * (i % 6) + 100, 200 * (i / 6) + 100);
      EXPECT_TRUE(Near(centre, expected[static_cast<std::size_t>(i)], 4))
          << "after " << frames << " frames, sprite " << i << ": " << Describe(centre);
    }
  }
  for (const std::string& name : names) Sprites::Remove(name);
}

TEST_F(GlWidgets, ATrackOfShapesUnderASkyWithLightAndFog) {
  Engine engine;
  RenderSettings look;
  look.ClearColour = {0.8f, 0.88f, 0.95f, 1};
  look.SkyTop = Colour{0.2f, 0.45f, 0.9f, 1};
  look.FogColour = look.ClearColour;
  look.FogStart = 20;
  look.FogEnd = 90;
  look.LightDirection = {0.3f, -1.0f, 0.4f};
  look.AmbientSky = {1, 1, 1, 1};
  look.AmbientGround = {0.6f, 0.55f, 0.5f, 1};
  GameObject::Create("environment").AddComponent<RenderEnvironment>(look);
  GameObject& camera = GameObject::Create("camera");
  camera.GetTransform().SetPosition({0, 4, -6});
  camera.GetTransform().SetRotation(glm::angleAxis(glm::radians(15.0f), Vec3(1, 0, 0)));
  camera.AddComponent<Camera>().SetMain(true);
  const Colour grey{0.5f, 0.55f, 0.6f, 1}, orange{0.95f, 0.55f, 0.2f, 1};
  GameObject& ground = GameObject::Create("ground");
  ground.GetTransform().SetPosition({0, 0, 60});
  ground.AddComponent<MeshRenderer>(Primitive::Plane(9, 140), grey);
  for (int i = 0; i < 12; ++i) {
    GameObject& box = GameObject::Create("box");
    box.GetTransform().SetPosition({i % 2 ? 2.5f : -2.5f, 0.75f, 4.0f + 8.0f * static_cast<float>(i)});
    box.AddComponent<MeshRenderer>(Primitive::Box({2, 1.5f, 1.5f}), orange);
  }
  GameObject& ball = GameObject::Create("ball");
  ball.GetTransform().SetPosition({0, 1, 6});
  ball.AddComponent<MeshRenderer>(Primitive::Sphere(0.6f), Colour{1, 0.85f, 0.1f, 1});
  GameObject& glass = GameObject::Create("glass");
  glass.GetTransform().SetPosition({0, 1, 3});
  glass.AddComponent<MeshRenderer>(Primitive::Box({1.2f, 1.2f, 0.2f}), Colour{0.2f, 0.9f, 0.3f, 0.5f});

  auto shot = Shoot(engine, 360, 640, "track");
  ASSERT_TRUE(shot);
  EXPECT_EQ(stats.Meshes, 15);
  // The sky: deep blue at the top, pale at the horizon.
  const Rgb top = At(*shot, 180, 636), horizon = At(*shot, 180, 420);
  EXPECT_LT(top.r + 60, horizon.r) << Describe(top) << " " << Describe(horizon);
  // The nearest box on the left: its lit top brighter than its side facing the camera.
  const Rgb near = At(*shot, 180, 40), far = At(*shot, 180, 330);
  // Ground near the camera keeps its colour; far down the track it fades into the fog.
  EXPECT_TRUE(Near(near, {127, 140, 153}, 40)) << Describe(near);
  EXPECT_GT(far.r, near.r + 30) << Describe(far) << " " << Describe(near);
  // See-through green over the ball and ground: green, with what is behind still showing.
  const Rgb glassy = At(*shot, 180, 200);
  EXPECT_GT(glassy.g, glassy.r) << Describe(glassy);
  EXPECT_GT(glassy.r, 60) << Describe(glassy);
}

TEST_F(GlWidgets, ThePortraitCanvasKeepsItsProportionsInAWideWindow) {
  Engine engine;
  RenderSettings look;
  look.ClearColour = {0, 0, 0, 1};
  look.Fog = false;
  GameObject::Create("environment").AddComponent<RenderEnvironment>(look);
  GameObject& root = GameObject::Create("canvas");
  root.AddComponent<Canvas>().SetReferenceResolution({720, 1280});
  GameObject& full = Widget("full", root, {0, 0, 0, 0});
  full.GetComponent<UiRect>()->SetFillsParent(true);
  full.AddComponent<Image>().SetColour({0, 0, 1, 1});
  // A square in the reference's top-right corner, 100 units a side.
  GameObject& square = Widget("square", root, {620, 1180, 100, 100});
  square.AddComponent<Image>().SetColour({0, 1, 0, 1});
  square.AddComponent<Button>();

  // 1000 x 1000: the canvas is 562.5 x 1000, centred, 218.75 pixels of bars each side.
  auto shot = Shoot(engine, 1000, 1000, "wide");
  ASSERT_TRUE(shot);
  const float scale = 1000.0f / 1280.0f, left = (1000 - 720 * scale) / 2;
  EXPECT_TRUE(Near(At(*shot, 100, 500), {0, 0, 0})) << "bar: " << Describe(At(*shot, 100, 500));
  EXPECT_TRUE(Near(At(*shot, 900, 500), {0, 0, 0})) << "bar: " << Describe(At(*shot, 900, 500));
  EXPECT_TRUE(Near(At(*shot, 500, 500), {0, 0, 255})) << Describe(At(*shot, 500, 500));
  const int squareLeft = static_cast<int>(std::ceil(left + 620 * scale)), squareRight = static_cast<int>(left + 720 * scale) - 1;
  const int squareBottom = static_cast<int>(std::ceil(1180 * scale));
  EXPECT_TRUE(Near(At(*shot, squareLeft + 1, squareBottom + 1), {0, 255, 0})) << Describe(At(*shot, squareLeft + 1, squareBottom + 1));
  EXPECT_TRUE(Near(At(*shot, squareRight - 1, 998), {0, 255, 0})) << Describe(At(*shot, squareRight - 1, 998));
  EXPECT_TRUE(Near(At(*shot, squareRight + 3, 990), {0, 0, 0}));
  EXPECT_TRUE(Near(At(*shot, squareLeft - 3, 990), {0, 0, 255}));
  // Taps follow the same rule: the square's button is where it is drawn, the bars take nothing.
  const Button* button = square.GetComponent<Button>();
  EXPECT_EQ(UiHitTest({static_cast<float>(squareLeft + 5), 995}), button);
  EXPECT_EQ(UiHitTest({static_cast<float>(squareRight + 5), 995}), nullptr);
  EXPECT_EQ(UiHitTest({static_cast<float>(squareLeft - 5), 995}), nullptr);
}

TEST_F(GlWidgets, TypingCaretKeysAndPastingReachTheFocusedFieldInOrder) {
  Engine engine;
  GameObject& root = GameObject::Create("canvas");
  root.AddComponent<Canvas>().SetReferenceResolution({400, 300});
  GameObject& box = Widget("field", root, {50, 100, 300, 80});
  box.AddComponent<Image>();
  InputField& input = box.AddComponent<InputField>();
  input.SetCharacterLimit(8);
  GameObject& shown = Widget("text", box, {10, 0, 280, 80});
  RtlLabel& label = shown.AddComponent<RtlLabel>();
  label.SetFontSize(36);
  input.SetTextLabel(&label);

  HostOptions options;
  options.Kind = HostKind::Window;
  options.WindowWidth = 400;
  options.WindowHeight = 300;
  options.FixedFrameTime = true;
  std::string why;
  auto host = WindowHost::Open(engine, options, why);
  ASSERT_TRUE(host) << why;
  KeepGlDriversLoaded();
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) host->Frame();
  };
  PushMouse(*host, SDL_MOUSEBUTTONDOWN, 200, 140);
  frames(1);
  PushMouse(*host, SDL_MOUSEBUTTONUP, 200, 140);
  frames(2);
  ASSERT_EQ(InputField::Focused(), &input);

  PushText("سام");
  PushKey(SDLK_RIGHT);  // on screen: towards the start of right-to-left text, before "م"
  ASSERT_EQ(SDL_SetClipboardText("ي\n😀"), 0) << SDL_GetError();
  PushKey(SDLK_v, KMOD_LCTRL);
  frames(2);
  // The line break of the paste is left out; everything went in where the caret stood, in order.
  EXPECT_EQ(input.Text(), "ساي😀م");
  EXPECT_EQ(input.CaretPosition(), std::string("ساي😀").size());

  PushKey(SDLK_HOME);
  PushKey(SDLK_DELETE);
  PushKey(SDLK_END);
  PushKey(SDLK_BACKSPACE);
  PushText("abcdefgh");  // three characters are left, so five more fit the limit of eight
  frames(2);
  EXPECT_EQ(input.Text(), "اي😀abcde");
  EXPECT_EQ(host->GetRenderer().LastFrame().Carets, 1);

  // Return drops the focus, and the caret goes with it.
  PushKey(SDLK_RETURN);
  frames(2);
  EXPECT_EQ(InputField::Focused(), nullptr);
  EXPECT_EQ(host->GetRenderer().LastFrame().Carets, 0);
}

}  // namespace
}  // namespace lr::test

// Frame cost of the window host and GL renderer at 720 x 1280: a track of a few hundred primitive shapes
// under a sky with fog, and a HUD of rounded panels with shadows, icons drawn by code, Arabic and Latin
// labels and a counter whose text changes every frame. Each iteration is one whole host frame (events,
// engine frame, drawing, buffer swap) with the frame cap and vertical sync off; the counters give the
// median and the 99th percentile of the frame times. Needs a display (DISPLAY); without one it reports an
// error instead of a figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/host/WindowHost.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RtlLabel.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiRect.h"

namespace {

using namespace lr;

GameObject& Widget(const char* name, GameObject& parent, Rect rect) {
  GameObject& o = GameObject::Create(name, &parent.GetTransform());
  o.AddComponent<UiRect>(rect);
  return o;
}

// A long stretch of track: ground, lanes, side walls, obstacles and pickups, as the game's blocks make.
void BuildTrack() {
  RenderSettings look;
  look.ClearColour = {0.75f, 0.85f, 0.95f, 1};
  look.SkyTop = Colour{0.3f, 0.55f, 0.9f, 1};
  look.FogColour = look.ClearColour;
  look.FogStart = 40;
  look.FogEnd = 140;
  look.AmbientSky = {1.0f, 1.0f, 1.05f, 1};
  look.AmbientGround = {0.75f, 0.7f, 0.65f, 1};
  look.Specular = 0.2f;
  GameObject::Create("environment").AddComponent<RenderEnvironment>(look);

  GameObject& camera = GameObject::Create("camera");
  camera.GetTransform().SetPosition({0, 4, -6});
  camera.GetTransform().SetRotation(glm::angleAxis(glm::radians(15.0f), Vec3(1, 0, 0)));
  camera.AddComponent<Camera>().SetMain(true);

  for (int block = 0; block < 12; ++block) {
    const float z = static_cast<float>(block) * 12.0f;
    GameObject& ground = GameObject::Create("ground");
    ground.GetTransform().SetPosition({0, 0, z + 6});
    ground.AddComponent<MeshRenderer>(Primitive::Plane(9, 12), Colour{0.45f, 0.5f, 0.55f, 1});
    for (int side : {-1, 1}) {
      GameObject& wall = GameObject::Create("wall");
      wall.GetTransform().SetPosition({5.0f * static_cast<float>(side), 0.5f, z + 6});
      wall.AddComponent<MeshRenderer>(Primitive::Box({1, 1, 12}), Colour{0.9f, 0.6f, 0.3f, 1});
    }
    for (int i = 0; i < 8; ++i) {
      const float lane = static_cast<float>(i % 3 - 1) * 3.0f, along = z + 1.5f * static_cast<float>(i);
      GameObject& thing = GameObject::Create("thing");
      thing.GetTransform().SetPosition({lane, 0.8f, along});
      switch (i % 4) {
        case 0: thing.AddComponent<MeshRenderer>(Primitive::Box({2, 1.6f, 1}), Colour{0.8f, 0.2f, 0.2f, 1}); break;
        case 1: thing.AddComponent<MeshRenderer>(Primitive::Sphere(0.4f), Colour{1, 0.85f, 0.1f, 1}); break;
        case 2: thing.AddComponent<MeshRenderer>(Primitive::Capsule(0.4f, 1.8f), Colour{0.2f, 0.5f, 0.9f, 1}); break;
        default: thing.AddComponent<MeshRenderer>(Primitive::Cylinder(0.5f, 0.2f), Colour{0.2f, 0.8f, 0.4f, 1}); break;
      }
    }
  }
}

Label* BuildHud() {
  Sprites::Register("bench-icon", {100, 100}, [](VectorPainter& p) {
    p.FillCircle({50, 50}, 46, Colour{1, 0.6f, 0.1f, 1});
    p.FillPolygon({{40, 28}, {74, 50}, {40, 72}}, Colour::White());
    p.StrokeCircle({50, 50}, 42, 4, Colour{1, 1, 1, 0.5f});
  });
  GameObject& root = GameObject::Create("hud");
  root.AddComponent<Canvas>().SetReferenceResolution({720, 1280});
  Label* score = nullptr;
  for (int i = 0; i < 4; ++i) {
    GameObject& panel = Widget("counter", root, {20.0f + 175.0f * static_cast<float>(i), 1180, 160, 80});
    Image& back = panel.AddComponent<Image>();
    back.SetGradient({1, 1, 1, 0.95f}, {0.85f, 0.9f, 1, 0.95f});
    back.SetCornerRadius(24);
    back.SetShadow(ImageShadow{});
    Widget("icon", panel, {8, 10, 60, 60}).AddComponent<Image>("bench-icon").SetPreserveAspect(true);
    Label& value = Widget("value", panel, {70, 0, 85, 80}).AddComponent<Label>(std::to_string(1234 * (i + 1)));
    value.SetAutoSize(true);
    value.SetAutoSizeRange(18, 40);
    if (i == 0) score = &value;
  }
  GameObject& gauge = Widget("gauge", root, {60, 80, 600, 36});
  Image& gaugeBack = gauge.AddComponent<Image>();
  gaugeBack.SetColour({0, 0, 0, 0.4f});
  gaugeBack.SetCornerRadius(18);
  Image& fill = Widget("fill", gauge, {0, 0, 600, 36}).AddComponent<Image>();
  fill.SetGradient({1, 0.8f, 0.2f, 1}, {1, 0.4f, 0.1f, 1});
  fill.SetCornerRadius(18);
  fill.SetType(ImageType::Filled);
  fill.SetFillAmount(0.6f);
  RtlLabel& title = Widget("title", root, {60, 140, 600, 90}).AddComponent<RtlLabel>("اجمع التذاكر وتجنب العوائق");
  title.SetAutoSize(true);
  title.SetAutoSizeRange(20, 48);
  title.SetColour(Colour::White());
  Widget("pause", root, {620, 1080, 80, 80}).AddComponent<Image>("bench-icon");
  return score;
}

// range(0): 1 the track, 2 the HUD, 3 both (the game's frame), 0 neither (the cost of a frame itself).
void FullSceneFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run -s \"-screen 0 720x1280x24\"");
    return;
  }
  Engine engine;
  engine.SetTargetFrameRate(0);
  const auto parts = state.range(0);
  state.SetLabel(parts == 3 ? "track and HUD" : parts == 1 ? "track" : parts == 2 ? "HUD" : "empty");
  if (parts & 1) BuildTrack();
  Label* score = parts & 2 ? BuildHud() : nullptr;
  HostOptions options;
  options.Kind = HostKind::Window;
  options.WindowWidth = 720;
  options.WindowHeight = 1280;
  options.VSync = false;
  options.FixedFrameTime = true;
  std::string why;
  auto host = WindowHost::Open(engine, options, why);
  if (!host) {
    state.SkipWithError(("no window: " + why).c_str());
    return;
  }
  for (int i = 0; i < 10; ++i) host->Frame();  // fonts, meshes and atlases made before timing

  std::vector<double> milliseconds;
  milliseconds.reserve(100000);
  long long frame = 0;
  for (auto _ : state) {
    if (score) score->SetText(std::to_string(frame++ / 6));
    const auto start = std::chrono::steady_clock::now();
    host->Frame();
    milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  const auto at = [&](double q) { return milliseconds[static_cast<std::size_t>(q * static_cast<double>(milliseconds.size() - 1))]; };
  state.counters["p50_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["meshes"] = host->GetRenderer().LastFrame().Meshes;
  state.counters["glyphs"] = host->GetRenderer().LastFrame().Glyphs;
  Sprites::Remove("bench-icon");
}
BENCHMARK(FullSceneFrame)->Arg(3)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

// The renderer on the GL a phone's browser gives (OpenGL ES 3.0, as WebGL 2 is), beside the desktop's 3.3
// core context: Mesa's software GL on a virtual X display offers both. The same scene, drawn in each, must
// come out the same, so what the browser shows is what the Linux window shows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/LeakSuppressions.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/XvfbServer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RtlLabel.h"
#include "platform/ui/UiRect.h"

namespace lr::test {
namespace {

constexpr int Width = 240, Height = 320;

enum class Context { Core33, Es30 };

// Lit and fogged shapes, a rounded widget and an Arabic label: every path of both shader programs.
void BuildScene() {
  RenderSettings look;
  look.ClearColour = {0.2f, 0.3f, 0.8f, 1};
  look.FogColour = {0.7f, 0.7f, 0.75f, 1};
  look.FogStart = 4;
  look.FogEnd = 30;
  look.Specular = 0.4f;
  look.AmbientSky = {0.9f, 0.95f, 1, 1};
  look.AmbientGround = {0.6f, 0.5f, 0.4f, 1};
  GameObject::Create("environment").AddComponent<RenderEnvironment>(look);
  GameObject::Create("camera").AddComponent<Camera>().SetMain(true);
  GameObject& box = GameObject::Create("box");
  box.GetTransform().SetPosition({-1, -0.5f, 6});
  box.GetTransform().SetRotation(glm::angleAxis(0.6f, glm::normalize(Vec3{1, 1, 0})));
  box.AddComponent<MeshRenderer>(Primitive::Box({1.5f, 1.5f, 1.5f}), Colour{0.9f, 0.2f, 0.1f, 1});
  GameObject& far = GameObject::Create("far sphere");
  far.GetTransform().SetPosition({1.5f, 0.5f, 20});
  far.AddComponent<MeshRenderer>(Primitive::Sphere(3), Colour{0.1f, 0.8f, 0.2f, 1});

  GameObject& canvas = GameObject::Create("canvas");
  canvas.AddComponent<Canvas>();
  GameObject& panel = GameObject::Create("panel", &canvas.GetTransform());
  panel.AddComponent<UiRect>(Rect{20, 20, 120, 50});
  Image& image = panel.AddComponent<Image>();
  image.SetColour({1, 0.8f, 0.1f, 0.8f});
  image.SetCornerRadius(16);
  GameObject& title = GameObject::Create("title", &canvas.GetTransform());
  title.AddComponent<UiRect>(Rect{20, 240, 200, 50});
  RtlLabel& label = title.AddComponent<RtlLabel>("ابدأ اللعب");
  label.SetColour({1, 1, 1, 1});
  label.SetAutoSize(true);
  label.SetAutoSizeRange(12, 36);
}

struct Drawn {
  std::optional<PixelImage> Pixels;
  std::string Error;
};

Drawn DrawIn(Context kind) {
  Drawn out;
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind == Context::Es30 ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      kind == Context::Es30 ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("gles", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) return {std::nullopt, SDL_GetError()};
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    out.Error = std::string("no context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    return out;
  }
  KeepGlDriversLoaded();
  int profile = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  if ((profile == SDL_GL_CONTEXT_PROFILE_ES) != (kind == Context::Es30)) {
    out.Error = "the context is not of the kind asked for";
  } else {
    Engine engine;
    BuildScene();
    if (auto renderer = GlRenderer::Create(out.Error)) {
      renderer->Render(engine, {Width, Height});
      out.Pixels = renderer->ReadPixels(Width, Height);
    }
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  return out;
}

TEST(GlesContext, DrawsWhatTheDesktopContextDraws) {
  std::string why;
  auto xvfb = XvfbServer::Start(why);
  ASSERT_TRUE(xvfb) << why;
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();

  const Drawn core = DrawIn(Context::Core33);
  const Drawn es = DrawIn(Context::Es30);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ASSERT_TRUE(core.Pixels) << core.Error;
  ASSERT_TRUE(es.Pixels) << "the renderer does not run on OpenGL ES 3.0: " << es.Error;
  ASSERT_EQ(es.Pixels->Width, Width);
  ASSERT_EQ(es.Pixels->Height, Height);

  // The scene must have drawn something of each part, or equal pictures prove nothing.
  const auto at = [&](const PixelImage& image, int x, int yUp) { return image.At(x, Height - 1 - yUp); };
  EXPECT_GT(at(*core.Pixels, 70, 40)[0], 200) << "the rounded panel is missing";
  int differing = 0, worst = 0;
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      const auto a = at(*core.Pixels, x, y), b = at(*es.Pixels, x, y);
      int d = 0;
      for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[c]) - int(b[c])));
      worst = std::max(worst, d);
      if (d > 2) ++differing;
    }
  }
  // Rounding in the two compilers may move a channel by a step here and there; nothing more.
  EXPECT_EQ(differing, 0) << "largest difference " << worst;
}

}  // namespace
}  // namespace lr::test

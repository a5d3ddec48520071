// The look of the 3D view: background colour, one directional light with an ambient floor, and linear
// distance fog. A scene sets it with a RenderEnvironment component; without one the renderer keeps its
// own settings. Main thread only. Depends on core and the widget colour only.
#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Colour.h"

namespace lr {

struct RenderSettings {
  Colour ClearColour{0.55f, 0.75f, 0.95f, 1.0f};
  // The way the light travels (it need not be normalised).
  Vec3 LightDirection{0.3f, -1.0f, 0.5f};
  Colour LightColour = Colour::White();
  // The share of a surface's colour that shows in full shadow.
  float Ambient = 0.45f;
  bool Fog = true;
  Colour FogColour{0.55f, 0.75f, 0.95f, 1.0f};
  // World distances from the camera: no fog before FogStart, only fog beyond FogEnd.
  float FogStart = 40.0f;
  float FogEnd = 160.0f;
  // When set, the background is a vertical gradient from this colour at the top of the screen down to
  // ClearColour at the bottom (a sky over its horizon) instead of one colour.
  std::optional<Colour> SkyTop;
  // The ambient light's tint from above and from below, blended by which way a surface faces: a sky-lit
  // top and a ground-lit underside make shapes read as solid. White for both is a plain ambient.
  Colour AmbientSky = Colour::White();
  Colour AmbientGround = Colour::White();
  // A highlight of the light's colour on surfaces facing between the light and the camera (0: none).
  float Specular = 0.0f;
  float Shininess = 32.0f;

  friend bool operator==(const RenderSettings&, const RenderSettings&) = default;
};

class RenderEnvironment : public Component {
 public:
  RenderEnvironment() = default;
  explicit RenderEnvironment(RenderSettings settings) : _settings(settings) {}

  const RenderSettings& Settings() const { return _settings; }
  void SetSettings(const RenderSettings& value) { _settings = value; }

 private:
  RenderSettings _settings;
};

}  // namespace lr

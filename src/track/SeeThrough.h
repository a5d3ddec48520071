// Shapes of an obstacle that stand over or beside the track at the camera's height (boards, gantries,
// arches, walls): each of the object's own shapes (and those of children without a SeeThrough of their own)
// turns see-through while it stands between the camera and the runner, and is not drawn while the camera
// is inside it or nearer to it than the camera's near plane, so the picture is never one flat wall of
// colour and the runner never disappears behind it. Main thread only.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Colour.h"

namespace lr {
class MeshRenderer;
}

class SeeThrough : public lr::Component {
 public:
  // The alpha a shape between the camera and the runner is drawn with.
  static constexpr float FadedAlpha = 0.3f;

  void OnLateUpdate() override;
  void OnDisable() override;

 private:
  struct Part {
    lr::Ref<lr::MeshRenderer> mesh;
    lr::Colour colour;
  };
  void Gather();
  void Restore();

  std::vector<Part> parts;
  bool gathered = false;
  bool changed = false;
};

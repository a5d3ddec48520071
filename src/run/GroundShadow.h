// A soft dark disc on the ground under a figure, so a jump's height reads: it stays on the ground under the
// followed part (the figure's pelvis, also when the figure has fallen as a ragdoll) and shrinks and fades
// as the part rises. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/GameObject.h"

namespace lr {
class MeshRenderer;
}

class GroundShadow : public lr::Component {
 public:
  // Set by the builder.
  lr::Ref<lr::MeshRenderer> disc;
  lr::Ref<lr::GameObject> follow;
  float radius = 0.5f;
  float groundY = 0.0f;
  // The followed part's height above the ground when the figure stands.
  float restHeight = 1.0f;

  void OnLateUpdate() override;
};

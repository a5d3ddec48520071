// The figures' ground shadows.
#include "run/GroundShadow.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

void GroundShadow::OnLateUpdate() {
  lr::MeshRenderer* mesh = disc.Get();
  const lr::GameObject* part = follow.Get();
  if (!mesh || !part) return;
  const lr::Vec3 p = part->GetTransform().Position();
  // Just above the lane lines, so neither flickers through the other.
  GetTransform().SetPosition({p.x, groundY + 0.035f, p.z});
  const float rise = std::max(0.0f, p.y - groundY - restHeight);
  const float k = std::clamp(1.0f - rise * 0.22f, 0.45f, 1.0f);
  mesh->SetShape(lr::Primitive::Cylinder(radius * k, 0.01f));
  lr::Colour c = mesh->Colour();
  c.a = 0.24f * k;
  mesh->SetColour(c);
}

// Building blocks of the content's shapes.
#include "content/Shapes.h"

#include <algorithm>

#include "platform/render/MeshRenderer.h"

namespace shapes {

using lr::Colour;
using lr::Primitive;
using lr::Vec3;

lr::MeshRenderer& Mesh(lr::GameObject& o, Primitive shape, Colour colour, Vec3 centre, Vec3 euler) {
  auto& mesh = o.AddComponent<lr::MeshRenderer>(shape, colour);
  mesh.SetCentre(centre);
  if (euler != Vec3(0.0f)) mesh.SetTurn(lr::QuatFromEuler(euler));
  return mesh;
}

Colour Shade(Colour c, float factor) {
  // Only the top is capped, so a channel of 0.8 at factor 1.5 gives 1 rather than 1.2; a negative
  // factor would pass through.
  return {std::min(c.r * factor, 1.0f), std::min(c.g * factor, 1.0f), std::min(c.b * factor, 1.0f), c.a};
}

void Frame(lr::GameObject& o, lr::Vec2 outer, float bar, float depth, Colour colour, Vec3 centre) {
  // A quarter of the thinner side, so two opposite bevels take up at most half of it.
  const float bevel = std::min(bar, depth) * 0.25f;
  for (float side : {-1.0f, 1.0f}) {
    Mesh(o, Primitive::BevelBox({outer.x, bar, depth}, bevel), colour,
         centre + Vec3(0.0f, side * (outer.y - bar) * 0.5f, 0.0f));
    // The uprights are two bar widths shorter, so they meet the horizontal bars without
    // overlapping: height 2 with bar 0.2 leaves 1.6.
    Mesh(o, Primitive::BevelBox({bar, outer.y - 2.0f * bar, depth}, bevel), colour,
         centre + Vec3(side * (outer.x - bar) * 0.5f, 0.0f, 0.0f));
  }
}

void Slats(lr::GameObject& o, int axis, int count, float span, float gap, Vec3 size, float bevel, Colour colour,
           Vec3 centre) {
  // Also keeps the division below from dividing by zero.
  if (count <= 0) return;
  const float each = (span - gap * static_cast<float>(count - 1)) / static_cast<float>(count);
  size[axis] = each;
  for (int i = 0; i < count; ++i) {
    Vec3 at = centre;
    // With span 10, gap 0.5 and three slats, each is 3 wide and they sit at -3.5, 0 and 3.5 from
    // the centre.
    at[axis] += -span * 0.5f + each * 0.5f + static_cast<float>(i) * (each + gap);
    Mesh(o, bevel > 0.0f ? Primitive::BevelBox(size, bevel) : Primitive::Box(size), colour, at);
  }
}

}  // namespace shapes

// Building blocks of the content's shapes: more shapes on one object, turned groups, frames and rows of
// slats. Every piece stays inside the box it is given, so a builder can keep a model inside its collider.
// Shapes on one object cost the frame one object, however many there are: a pooled block costs the frame
// per object even while it waits, so builders put the shapes that do not move on as few objects as they can.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/render/Primitive.h"
#include "platform/ui/Colour.h"

namespace lr {
class MeshRenderer;
}

namespace shapes {

// One more shape on an existing object, around a point of its local space.
lr::MeshRenderer& Mesh(lr::GameObject& o, lr::Primitive shape, lr::Colour colour, lr::Vec3 centre);

// A child object at `position`, turned by `euler` degrees, to carry shapes that stand at an angle: centres
// given to Mesh on it are in its turned space (see At).
lr::GameObject& Turned(lr::Transform& parent, const std::string& name, lr::Vec3 position, lr::Vec3 euler);
// Where a point of the parent's space lies in a turned child's space.
lr::Vec3 At(const lr::GameObject& turned, lr::Vec3 parentPoint);

// A colour darker (below 1) or lighter (above 1) by a factor, alpha kept.
lr::Colour Shade(lr::Colour c, float factor);

// A rectangular frame of four bevelled bars standing in the xy plane: `outer` is its width and height,
// `bar` the bars' width, `depth` their thickness along z.
void Frame(lr::GameObject& o, lr::Vec2 outer, float bar, float depth, lr::Colour colour, lr::Vec3 centre);

// `count` slats of `size` side by side along one axis (0 x, 1 y, 2 z), evenly filling `span` around
// `centre` with `gap` between neighbours; the slats' own size along that axis is worked out.
void Slats(lr::GameObject& o, int axis, int count, float span, float gap, lr::Vec3 size, float bevel,
           lr::Colour colour, lr::Vec3 centre);

}  // namespace shapes

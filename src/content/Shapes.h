// Building blocks of the content's shapes: more shapes on one object (upright or turned), frames and rows
// of slats. Every piece stays inside the box it is given, so a builder can keep a model inside its collider.
// Shapes on one object cost the frame one object, however many there are: a pooled block costs the frame
// per object even while it waits, so builders put the shapes that do not move on as few objects as they can.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/render/Primitive.h"
#include "platform/ui/Colour.h"

namespace lr {
class MeshRenderer;
}

namespace shapes {

// One more shape on an existing object, around a point of its local space, turned by `euler` degrees about
// its own centre (a slanted stripe or brace costs no object of its own).
lr::MeshRenderer& Mesh(lr::GameObject& o, lr::Primitive shape, lr::Colour colour, lr::Vec3 centre,
                       lr::Vec3 euler = lr::Vec3(0.0f));

// A colour darker (below 1) or lighter (above 1) by a factor, alpha kept.
lr::Colour Shade(lr::Colour c, float factor);

// A rectangular frame of four bevelled bars standing in the xy plane: `outer` is its width and height,
// `bar` the bars' width, `depth` their thickness along z.
void Frame(lr::GameObject& o, lr::Vec2 outer, float bar, float depth, lr::Colour colour, lr::Vec3 centre);

// `count` slats of `size` side by side along one axis (0 x, 1 y, 2 z), evenly filling `span` around
// `centre` with `gap` between neighbours; the slats' own size along that axis is worked out. A bevel of 0
// makes plain boxes, the cheapest shape there is.
void Slats(lr::GameObject& o, int axis, int count, float span, float gap, lr::Vec3 size, float bevel,
           lr::Colour colour, lr::Vec3 centre);

}  // namespace shapes

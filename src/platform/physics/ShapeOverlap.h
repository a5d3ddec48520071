// Whether two collider shapes share volume, in closed form: oriented boxes by separating axes, capsules by
// the distance between their segments or from a segment to a box. Shapes that only touch do not overlap.
// This is the exact test of trigger pairs; it answers what the library's contact test answers for these
// shapes, without building contact manifolds. Depends on core math only.
#pragma once

#include <array>

#include "platform/core/Math.h"

namespace lr {

struct OrientedBox {
  Vec3 Centre{0.0f};
  std::array<Vec3, 3> Axes{Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};  // unit, orthogonal
  Vec3 HalfExtents{0.5f};
};

// Every point within Radius of the segment from A to B.
struct CapsuleVolume {
  Vec3 A{0.0f};
  Vec3 B{0.0f};
  float Radius = 0.5f;
};

bool Overlap(const OrientedBox& a, const OrientedBox& b);
bool Overlap(const CapsuleVolume& a, const CapsuleVolume& b);
bool Overlap(const CapsuleVolume& capsule, const OrientedBox& box);

// The nearest distance between the two segments, and from a segment to a box (0 when they meet).
float SegmentDistance(Vec3 a0, Vec3 a1, Vec3 b0, Vec3 b1);
float SegmentBoxDistance(Vec3 a, Vec3 b, const OrientedBox& box);

}  // namespace lr

// Overlap of boxes and capsules in closed form.
#include "platform/physics/ShapeOverlap.h"

#include <algorithm>
#include <cmath>

namespace lr {

namespace {

// The cross axis of two edges within a milliradian of parallel is left out: its direction is mostly
// rounding, and the gap it alone could find is under a thousandth of the boxes' size, so such boxes count
// as overlapping. Compared with the squared length of the cross product of two unit axes.
constexpr float kParallel = 1e-6f;

float PointBoxDistance(Vec3 p, const OrientedBox& box) {
  const Vec3 d = p - box.Centre;
  const Vec3 local(glm::dot(d, box.Axes[0]), glm::dot(d, box.Axes[1]), glm::dot(d, box.Axes[2]));
  return glm::length(glm::max(glm::abs(local) - box.HalfExtents, Vec3(0.0f)));
}

}  // namespace

// Separating axes in the boxes' own terms (after Gottschalk): r[i][j] is a's axis i on b's axis j, and an
// axis on which the projections are apart, or only touch, separates them.
bool Overlap(const OrientedBox& a, const OrientedBox& b) {
  const Vec3& ea = a.HalfExtents;
  const Vec3& eb = b.HalfExtents;
  float r[3][3], ar[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.Axes[static_cast<std::size_t>(i)], b.Axes[static_cast<std::size_t>(j)]);
      ar[i][j] = std::abs(r[i][j]);
    }
  const Vec3 d = b.Centre - a.Centre;
  const float t[3] = {glm::dot(d, a.Axes[0]), glm::dot(d, a.Axes[1]), glm::dot(d, a.Axes[2])};
  // The usual pair (a long volume over small pieces of track): b's centre inside a settles it.
  if (std::abs(t[0]) < ea[0] && std::abs(t[1]) < ea[1] && std::abs(t[2]) < ea[2]) return true;

  for (int i = 0; i < 3; ++i)  // a's faces
    if (std::abs(t[i]) >= ea[i] + eb[0] * ar[i][0] + eb[1] * ar[i][1] + eb[2] * ar[i][2]) return false;
  for (int j = 0; j < 3; ++j)  // b's faces
    if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >=
        ea[0] * ar[0][j] + ea[1] * ar[1][j] + ea[2] * ar[2][j] + eb[j])
      return false;
  for (int i = 0; i < 3; ++i) {  // a's edge i across b's edge j
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      if (1.0f - r[i][j] * r[i][j] < kParallel) continue;
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = ea[i1] * ar[i2][j] + ea[i2] * ar[i1][j];
      const float rb = eb[j1] * ar[i][j2] + eb[j2] * ar[i][j1];
      if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) >= ra + rb) return false;
    }
  }
  return true;
}

// The closest points of two segments, after Ericson, Real-Time Collision Detection, 5.1.9.
float SegmentDistance(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
  constexpr float kEpsilon = 1e-12f;
  const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.0f, t = 0.0f;
  if (a <= kEpsilon && e <= kEpsilon) return glm::length(r);
  if (a <= kEpsilon) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kEpsilon) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denominator = a * e - b * b;
      s = denominator > kEpsilon * a * e ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  return glm::length((p1 + d1 * s) - (p2 + d2 * t));
}

// The distance from a point moving along the segment to a convex box is a convex function of where the point
// is, so a golden-section search finds its least value; sixty rounds narrow the segment to 1e-12 of its length.
float SegmentBoxDistance(Vec3 a, Vec3 b, const OrientedBox& box) {
  constexpr float kGolden = 0.6180339887f;
  float low = 0.0f, high = 1.0f;
  float x1 = high - kGolden * (high - low), x2 = low + kGolden * (high - low);
  float f1 = PointBoxDistance(a + (b - a) * x1, box), f2 = PointBoxDistance(a + (b - a) * x2, box);
  float best = std::min(PointBoxDistance(a, box), PointBoxDistance(b, box));
  for (int round = 0; round < 60 && best > 0.0f; ++round) {
    best = std::min({best, f1, f2});
    if (f1 < f2) {
      high = x2;
      x2 = x1;
      f2 = f1;
      x1 = high - kGolden * (high - low);
      f1 = PointBoxDistance(a + (b - a) * x1, box);
    } else {
      low = x1;
      x1 = x2;
      f1 = f2;
      x2 = low + kGolden * (high - low);
      f2 = PointBoxDistance(a + (b - a) * x2, box);
    }
  }
  return std::min({best, f1, f2});
}

bool Overlap(const CapsuleVolume& a, const CapsuleVolume& b) {
  return SegmentDistance(a.A, a.B, b.A, b.B) < a.Radius + b.Radius;
}

bool Overlap(const CapsuleVolume& capsule, const OrientedBox& box) {
  if (PointBoxDistance(capsule.A, box) < capsule.Radius || PointBoxDistance(capsule.B, box) < capsule.Radius)
    return true;
  return SegmentBoxDistance(capsule.A, capsule.B, box) < capsule.Radius;
}

}  // namespace lr

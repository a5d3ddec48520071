// The primitive shapes a mesh renderer draws, each described by the extent of its bounding box in the
// object's local units. A value type; depends on core math only.
#pragma once

#include <ostream>

#include "platform/core/Math.h"

namespace lr {

enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane, Quad, BevelBox };

struct Primitive {
  PrimitiveShape Shape = PrimitiveShape::Box;
  // The bounding box, centred on the shape's centre. A capsule and a cylinder stand along y with a
  // diameter of Size.x; a plane lies in xz (Size.y is 0) facing up; a quad stands in xy (Size.z is 0)
  // facing -z, towards a camera that looks along +z.
  Vec3 Size{1.0f};
  // A bevelled box's cut: how far in from each edge, on both faces it joins, in the object's units.
  float Bevel = 0.0f;

  static Primitive Box(Vec3 size) { return {PrimitiveShape::Box, size}; }
  // A box with its twelve edges cut off at 45 degrees, the same depth whatever its proportions, so it
  // catches the light along its edges; the cut is kept under half the smallest extent.
  static Primitive BevelBox(Vec3 size, float bevel) { return {PrimitiveShape::BevelBox, size, bevel}; }
  static Primitive Sphere(float radius) { return {PrimitiveShape::Sphere, Vec3(2.0f * radius)}; }
  // Height from end to end, caps included; a height below the diameter gives a sphere.
  static Primitive Capsule(float radius, float height) {
    return {PrimitiveShape::Capsule, {2.0f * radius, height < 2.0f * radius ? 2.0f * radius : height, 2.0f * radius}};
  }
  static Primitive Cylinder(float radius, float height) {
    return {PrimitiveShape::Cylinder, {2.0f * radius, height, 2.0f * radius}};
  }
  static Primitive Plane(float width, float depth) { return {PrimitiveShape::Plane, {width, 0.0f, depth}}; }
  static Primitive Quad(float width, float height) { return {PrimitiveShape::Quad, {width, height, 0.0f}}; }

  friend bool operator==(const Primitive&, const Primitive&) = default;
};

inline std::ostream& operator<<(std::ostream& out, PrimitiveShape shape) {
  constexpr const char* names[] = {"Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", "BevelBox"};
  return out << names[static_cast<int>(shape)];
}

}  // namespace lr

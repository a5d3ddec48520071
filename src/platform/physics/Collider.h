// The base of the collider components: a shape that follows its scene object, solid or a trigger volume.
// Main thread only. Depends on the engine core only (the physics world keeps the library's side).
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace lr {

class PhysicsWorld;
class Rigidbody;

// A world-space axis-aligned box.
struct Bounds {
  Vec3 Min{0.0f};
  Vec3 Max{0.0f};
  Vec3 Center() const { return (Min + Max) * 0.5f; }
  Vec3 Size() const { return Max - Min; }
};

// What a collider is made of, in its object's local space; the object's world scale applies on top.
struct ColliderShape {
  enum class Kind { Box, Capsule };
  Kind Type = Kind::Box;
  Vec3 Center{0.0f};
  Vec3 Size{1.0f};      // box: full edge lengths
  int Direction = 1;    // capsule: axis X = 0, Y = 1, Z = 2
  float Radius = 0.5f;  // capsule
  float Height = 2.0f;  // capsule: end to end, both caps included
  bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
 public:
  ~Collider() override;

  // A trigger senses overlaps (entered / left notifications) and never pushes anything; a solid collider is
  // what dynamic bodies land on and bump into. Either kind takes part in trigger notifications.
  bool IsTrigger() const { return isTrigger; }
  void SetIsTrigger(bool value) { isTrigger = value; }

  // The rigid body on this object, or else on the nearest parent that has one; null for a static collider.
  Rigidbody* AttachedRigidbody() const;

  virtual ColliderShape Shape() const = 0;
  // The shape's world bounds at the object's present pose (not the pose of the last physics step).
  Bounds WorldBounds() const;

 protected:
  void OnEnable() final;
  void OnDestroy() final;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world = nullptr;
  std::uint64_t physicsId = 0;
  bool isTrigger = false;
  // The attached body as found at the engine's structure version attachedAt.
  mutable Rigidbody* attached = nullptr;
  mutable std::uint64_t attachedAt = ~std::uint64_t{0};
};

}  // namespace lr

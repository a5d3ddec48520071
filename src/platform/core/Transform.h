// Position, rotation and scale of a scene object in its parent's space, and the parent-child tree.
// Main thread only. Depends on core math only.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace lr {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& Owner() const { return owner; }

  Vec3 LocalPosition() const { return localPosition; }
  void SetLocalPosition(Vec3 value) {
    localPosition = value;
    Moved();
  }
  Quat LocalRotation() const { return localRotation; }
  void SetLocalRotation(Quat value) {
    localRotation = glm::normalize(value);
    Moved();
  }
  Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation); }
  void SetLocalEulerAngles(Vec3 degrees) {
    localRotation = QuatFromEuler(degrees);
    Moved();
  }
  Vec3 LocalScale() const { return localScale; }
  void SetLocalScale(Vec3 value) {
    localScale = value;
    Moved();
  }

  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);
  Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }

  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }

  // Local-to-world of a point, and its inverse.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  glm::mat4 LocalToWorld() const;

  Transform* Parent() const { return parent; }
  // keepWorld: the world position and rotation stay as they were; otherwise the local ones do.
  void SetParent(Transform* newParent, bool keepWorld = true);
  const std::vector<Transform*>& Children() const { return children; }
  std::size_t ChildCount() const { return children.size(); }
  Transform* GetChild(std::size_t index) const { return children.at(index); }
  // A direct child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  Transform& Root();

 private:
  friend class GameObject;
  friend class Engine;
  void DetachFromParent();
  // The world values of this transform and of everything below it are to be composed again. A stale
  // transform's descendants are all stale, so the walk stops at one that already is.
  void Moved();
  void Compose() const;

  GameObject& owner;
  Vec3 localPosition{0.0f};
  Quat localRotation = IdentityRotation();
  Vec3 localScale{1.0f};
  Transform* parent = nullptr;
  std::vector<Transform*> children;
  // World values as last composed from the parents; valid while !stale.
  mutable bool stale = true;
  mutable glm::mat4 world{1.0f};
  mutable Quat worldRotation = IdentityRotation();
};

}  // namespace lr

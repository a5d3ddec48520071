// The physics world of one engine: mirrors the colliders, rigid bodies and joints into the simulation,
// steps it once per fixed step and delivers trigger entered / left notifications after each step.
// Created on first use as a service of its engine, and goes with it.
// Main thread only. Depends on the engine core; the physics library stays inside the .cpp.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Math.h"

namespace lr {

class Collider;
class Engine;
class Joint;
class Rigidbody;

class PhysicsWorld {
 public:
  // The world of this engine, made (and hooked into its physics steps) on first use.
  static PhysicsWorld& Of(Engine& engine);
  static PhysicsWorld& Current();

  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vec3 Gravity() const { return gravity; }
  void SetGravity(Vec3 value) { gravity = value; }
  // Simulation steps taken so far.
  long long StepCount() const { return stepCount; }

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class Joint;
  struct Impl;

  explicit PhysicsWorld(Engine& engine);
  void Step(float dt);

  void Add(Collider& collider);
  // A collider known to the world is active and enabled again: it takes part from the next step.
  void Wake(Collider& collider);
  void Remove(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  void Add(Joint& joint);
  void Remove(Joint& joint);

  Engine& engine;
  std::unique_ptr<Impl> impl;
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  long long stepCount = 0;
  std::uint64_t nextId = 1;
};

}  // namespace lr

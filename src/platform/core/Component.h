// The base of every component: the life-cycle steps the engine calls, enabling, and frame routines.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace lr {

class Collider;
class GameObject;
class Transform;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& GetGameObject() const { return *owner; }
  Transform& GetTransform() const;

  bool Enabled() const { return enabled; }
  void SetEnabled(bool value);
  // Enabled, on a shown object, and not being destroyed.
  bool IsActiveAndEnabled() const;
  // The component or its object is marked for destruction.
  bool MarkedForDestruction() const override;

  // Runs the routine's first stretch at once; the routine then belongs to this component and ends
  // with its disabling or destruction. Refused (logged, returns an ended handle) while not active.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  template <class T>
  T* GetComponent() const;

  // Lower runs earlier within each frame step; equal orders run in creation order.
  virtual int ExecutionOrder() const { return 0; }

  // Life-cycle steps, in the order the engine delivers them.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  // The three per-frame steps. These bodies tell the engine that the class has no such step, so it stops
  // visiting the component for it: an override must not call them.
  virtual void OnPhysicsStep() { stepsNotTaken |= kPhysicsStepBit; }
  virtual void OnUpdate() { stepsNotTaken |= kUpdateBit; }
  virtual void OnLateUpdate() { stepsNotTaken |= kLateUpdateBit; }
  virtual void OnTriggerEntered(Collider& /*other*/) {}
  virtual void OnTriggerLeft(Collider& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class RoutineScheduler;
  friend class ComponentIndex;

  GameObject* owner = nullptr;
  std::uint64_t sequence = 0;
  int executionOrder = 0;
  bool enabled = true;
  bool created = false;
  bool enableNotified = false;
  bool started = false;
  bool destroying = false;
  static constexpr std::uint8_t kPhysicsStepBit = 1, kUpdateBit = 2, kLateUpdateBit = 4;
  std::uint8_t stepsNotTaken = 0;  // the per-frame steps its class leaves out, as found by running them
  std::uint64_t indexedKinds = 0;  // the kinds of its engine's component index it is of, one bit each
  std::vector<std::shared_ptr<RoutineState>> routines;
};

}  // namespace lr

// Component::GetComponent is defined after GameObject, in its header.
#include "platform/core/GameObject.h"

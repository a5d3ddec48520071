// The physics world on Bullet. Two library worlds: a dynamics world holding what pushes or is pushed (solid
// colliders, rigid bodies, joints) and a collision world holding every collider, in which trigger overlaps are
// measured after each step, once dynamic bodies have written their poses back.
#include "platform/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeOverlap.h"

namespace lr {

namespace {

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat FromBt(const btQuaternion& q) { return glm::normalize(Quat(q.w(), q.x(), q.y(), q.z())); }

// A world position and rotation, without scale.
struct Pose {
  Vec3 Position{0.0f};
  Quat Rotation = IdentityRotation();
};

btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.Rotation), ToBt(p.Position)); }
Pose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

Pose operator*(const Pose& a, const Pose& b) {
  return {a.Position + a.Rotation * b.Position, glm::normalize(a.Rotation * b.Rotation)};
}

Pose Inverse(const Pose& p) {
  const Quat inv = glm::inverse(p.Rotation);
  return {inv * -p.Position, inv};
}

// An unchanged transform reads back the same, so the tolerances only absorb rounding. Rotations are compared
// by components: the dot product of two copies of a slightly unnormalised rotation is not quite 1.
bool Near(const Pose& a, const Pose& b) {
  const glm::vec4 qa(a.Rotation.x, a.Rotation.y, a.Rotation.z, a.Rotation.w);
  const glm::vec4 qb(b.Rotation.x, b.Rotation.y, b.Rotation.z, b.Rotation.w);
  return glm::length(a.Position - b.Position) < 1e-5f &&
         std::min(glm::length(qa - qb), glm::length(qa + qb)) < 1e-6f;
}

Pose PoseOf(const Transform& t) { return {t.Position(), t.Rotation()}; }

Vec3 WorldScale(const Transform& t) {
  const glm::mat4 m = t.LocalToWorld();
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

constexpr float kMinimumExtent = 1e-4f;

std::shared_ptr<btCollisionShape> MakeShape(const ColliderShape& s, Vec3 scale) {
  if (s.Type == ColliderShape::Kind::Box) {
    const Vec3 half = glm::max(glm::abs(s.Size * scale) * 0.5f, Vec3(kMinimumExtent));
    return std::shared_ptr<btCollisionShape>(new btBoxShape(ToBt(half)));
  }
  const int a = s.Direction;
  const float radius = std::max(s.Radius * std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]), kMinimumExtent);
  // The library's capsule height is the straight part between the caps' centres.
  const float straight = std::max(s.Height * scale[a] - 2.0f * radius, 0.0f);
  if (a == 0) return std::shared_ptr<btCollisionShape>(new btCapsuleShapeX(radius, straight));
  if (a == 2) return std::shared_ptr<btCollisionShape>(new btCapsuleShapeZ(radius, straight));
  return std::shared_ptr<btCollisionShape>(new btCapsuleShape(radius, straight));
}

float Volume(const btCollisionShape& shape) {
  if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
    return 8.0f * h.x() * h.y() * h.z();
  }
  const auto& capsule = static_cast<const btCapsuleShape&>(shape);
  const float r = capsule.getRadius();
  return SIMD_PI * r * r * (2.0f * capsule.getHalfHeight() + 4.0f / 3.0f * r);
}

// A rotation whose column `column` (0 = x, 2 = z) is `axis`: the library's joints twist about their frame's x
// axis (cone twist) and turn about its z axis (hinge).
Quat FrameFor(Vec3 axis, int column) {
  const Vec3 p = glm::normalize(axis);
  const Vec3 helper = std::abs(p.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
  const Vec3 q = glm::normalize(helper - glm::dot(helper, p) * p);
  glm::mat3 m;
  if (column == 0) {
    m[0] = p;
    m[1] = q;
    m[2] = glm::cross(p, q);
  } else {
    m[2] = p;
    m[0] = q;
    m[1] = glm::cross(p, q);
  }
  return glm::normalize(glm::quat_cast(m));
}

int Depth(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.Parent(); p; p = p->Parent()) ++depth;
  return depth;
}

// Only pairs with a trigger in them are ever measured, so solids are kept from pairing with each other.
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kSolidGroup = btBroadphaseProxy::DefaultFilter;

// Bit for bit: an unchanged pose reads back the same.
bool Same(const btVector3& a, const btVector3& b) {
  return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}
bool Same(const btTransform& a, const btTransform& b) {
  return Same(a.getOrigin(), b.getOrigin()) && Same(a.getBasis()[0], b.getBasis()[0]) &&
         Same(a.getBasis()[1], b.getBasis()[1]) && Same(a.getBasis()[2], b.getBasis()[2]);
}

// A query object's shape where it stands, for the closed-form overlap test: boxes and capsules are the
// only shapes colliders build.
OrientedBox BoxOf(const btCollisionObject& object) {
  const btTransform& pose = object.getWorldTransform();
  const auto& shape = static_cast<const btBoxShape&>(*object.getCollisionShape());
  OrientedBox box;
  box.Centre = FromBt(pose.getOrigin());
  for (int i = 0; i < 3; ++i) box.Axes[static_cast<std::size_t>(i)] = FromBt(pose.getBasis().getColumn(i));
  box.HalfExtents = FromBt(shape.getHalfExtentsWithMargin());
  return box;
}

CapsuleVolume CapsuleOf(const btCollisionObject& object) {
  const btTransform& pose = object.getWorldTransform();
  const auto& shape = static_cast<const btCapsuleShape&>(*object.getCollisionShape());
  const btVector3 half = pose.getBasis().getColumn(shape.getUpAxis()) * shape.getHalfHeight();
  return {FromBt(pose.getOrigin() - half), FromBt(pose.getOrigin() + half), shape.getRadius()};
}

bool IsBox(const btCollisionObject& object) { return object.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE; }

// Whether the two share volume; touching faces don't count.
bool Penetrating(const btCollisionObject& a, const btCollisionObject& b) {
  if (IsBox(a) && IsBox(b)) return Overlap(BoxOf(a), BoxOf(b));
  if (IsBox(a)) return Overlap(CapsuleOf(b), BoxOf(a));
  if (IsBox(b)) return Overlap(CapsuleOf(a), BoxOf(b));
  return Overlap(CapsuleOf(a), CapsuleOf(b));
}

}  // namespace

// The library keeps pools of contact manifolds and collision algorithms, made and written in full when the
// world is: its own sizes (4,096 of each, about 4 MB) are for scenes of thousands of bodies. A run has a few
// dozen pairs at most (the ragdoll on the track); pairs beyond a pool are allocated one by one.
namespace {
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 64;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}
}  // namespace

struct PhysicsWorld::Impl {
  struct BodyEntry;

  struct ColliderEntry {
    Collider* Component = nullptr;
    std::uint64_t Id = 0;
    std::shared_ptr<btCollisionShape> Shape;
    ColliderShape BuiltShape;
    Vec3 BuiltScale{0.0f};
    std::unique_ptr<btCollisionObject> Query;
    bool InQuery = false;
    bool QueryAsTrigger = false;
    std::unique_ptr<btCollisionObject> Fixed;
    bool InSimulation = false;
    // Refreshed at each step.
    bool TakingPart = false;
    bool Trigger = false;
    Rigidbody* Attached = nullptr;
    BodyEntry* Body = nullptr;
    Pose WorldPose;
  };

  struct BodyEntry {
    struct Child {
      std::uint64_t Collider;
      std::shared_ptr<btCollisionShape> Shape;
      Pose Local;
    };
    Rigidbody* Component = nullptr;
    std::uint64_t Id = 0;
    std::unique_ptr<btCompoundShape> Compound;
    std::unique_ptr<btRigidBody> Body;
    bool InSimulation = false;
    bool TakingPart = false;
    std::vector<Child> Children;
    std::vector<Child> Gathered;  // this step's solid colliders, in collider order
    bool BuiltKinematic = false;
    float BuiltMass = 0.0f;
    Vec3 CentreOfMass{0.0f};  // in the object's pose space
    unsigned Generation = 0;
    bool Written = false;
    Pose WrittenPose;
    bool Sampled = false;
    Pose SampledPose;
    double SampledTime = 0.0;
  };

  struct JointEntry {
    Joint* Component = nullptr;
    std::unique_ptr<btTypedConstraint> Constraint;
    std::uint64_t BodyA = 0, BodyB = 0;
    unsigned GenerationA = 0, GenerationB = 0;
    std::uint64_t Connection = 0;
    JointKind Kind = JointKind::ConeTwist;
    JointLimits Limits;
  };

  btDefaultCollisionConfiguration configuration{PoolSizes()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld simulation{&dispatcher, &broadphase, &solver, &configuration};
  btCollisionDispatcher queryDispatcher{&configuration};
  btDbvtBroadphase queryBroadphase;
  btCollisionWorld query{&queryDispatcher, &queryBroadphase, &configuration};

  std::map<std::uint64_t, ColliderEntry> colliders;
  // The colliders a step looks at, by id: those woken since they last left, and those taking part. A hidden
  // collider (a pooled block's) leaves at the first step that finds it out, so the steps cost what the
  // shown colliders cost, however many copies a long run has been through.
  std::vector<ColliderEntry*> awake;
  void WakeEntry(ColliderEntry& entry) {
    const auto at = std::lower_bound(awake.begin(), awake.end(), entry.Id,
                                     [](const ColliderEntry* e, std::uint64_t id) { return e->Id < id; });
    if (at == awake.end() || *at != &entry) awake.insert(at, &entry);
  }
  std::map<std::uint64_t, BodyEntry> bodies;
  std::map<std::uint64_t, JointEntry> joints;
  // Overlapping pairs with a trigger in them, as of the last step: (lower id, higher id).
  // Sorted and without repeats.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> overlaps;

  ~Impl() {
    for (auto& [id, j] : joints) RemoveConstraint(j);
    for (auto& [id, b] : bodies)
      if (b.InSimulation) simulation.removeRigidBody(b.Body.get());
    for (auto& [id, c] : colliders) {
      if (c.InSimulation) simulation.removeCollisionObject(c.Fixed.get());
      if (c.InQuery) query.removeCollisionObject(c.Query.get());
    }
  }

  BodyEntry* BodyOf(const PhysicsWorld& world, const Rigidbody* rb) {
    if (!rb || rb->world != &world) return nullptr;
    auto it = bodies.find(rb->physicsId);
    return it == bodies.end() ? nullptr : &it->second;
  }

  void RemoveConstraint(JointEntry& j) {
    if (!j.Constraint) return;
    simulation.removeConstraint(j.Constraint.get());
    j.Constraint.reset();
  }

  void RemoveConstraintsOf(std::uint64_t body) {
    for (auto& [id, j] : joints)
      if (j.Constraint && (j.BodyA == body || j.BodyB == body)) RemoveConstraint(j);
  }

  // --- before the step ---------------------------------------------------------------------------------

  void SyncColliders(const PhysicsWorld& world) {
    for (auto& [id, b] : bodies) {
      b.TakingPart = b.Component->IsActiveAndEnabled();
      b.Gathered.clear();
    }
    for (ColliderEntry* entry : awake) {
      ColliderEntry& c = *entry;
      const std::uint64_t id = c.Id;
      Collider& component = *c.Component;
      c.TakingPart = component.IsActiveAndEnabled();
      c.Body = nullptr;
      if (!c.TakingPart) continue;
      c.Trigger = component.IsTrigger();
      const Transform& t = component.GetTransform();
      const ColliderShape shape = component.Shape();
      const Vec3 scale = WorldScale(t);
      // Scale read back through rotated parents wobbles in the last bits; only a real change rebuilds.
      if (!c.Shape || !(shape == c.BuiltShape) || glm::length(scale - c.BuiltScale) > 1e-4f * glm::length(scale)) {
        c.Shape = MakeShape(shape, scale);
        c.BuiltShape = shape;
        c.BuiltScale = scale;
        // Objects holding the old shape are re-inserted, which also drops their cached pairs.
        if (c.InQuery) {
          query.removeCollisionObject(c.Query.get());
          c.InQuery = false;
        }
        if (c.InSimulation) {
          simulation.removeCollisionObject(c.Fixed.get());
          c.InSimulation = false;
        }
      }
      c.WorldPose = {t.TransformPoint(shape.Center), t.Rotation()};
      c.Attached = component.AttachedRigidbody();
      BodyEntry* body = BodyOf(world, c.Attached);
      if (!c.Trigger && body && body->TakingPart) {
        c.Body = body;
        const Transform& bodyTransform = c.Attached->GetTransform();
        // On the body's own object the offset is exact, so a moving body doesn't look reshaped at every step.
        const Pose local = &bodyTransform == &t ? Pose{shape.Center * scale, IdentityRotation()}
                                                : Inverse(PoseOf(bodyTransform)) * c.WorldPose;
        body->Gathered.push_back({id, c.Shape, local});
      }
    }
  }

  void RebuildBody(BodyEntry& b, std::vector<BodyEntry::Child> children, const Pose& objectPose) {
    Rigidbody& rb = *b.Component;
    RemoveConstraintsOf(b.Id);
    if (b.InSimulation) {
      simulation.removeRigidBody(b.Body.get());
      b.InSimulation = false;
    }
    const bool wasDynamic = b.Body && !b.BuiltKinematic;
    const bool kinematic = rb.IsKinematic();

    Vec3 centre(0.0f);
    float volume = 0.0f;
    for (const auto& child : children) {
      const float v = std::max(Volume(*child.Shape), 1e-9f);
      centre += child.Local.Position * v;
      volume += v;
    }
    if (volume > 0.0f) centre /= volume;

    auto compound = std::make_unique<btCompoundShape>();
    for (const auto& child : children)
      compound->addChildShape(ToBt(Pose{child.Local.Position - centre, child.Local.Rotation}), child.Shape.get());

    const float mass = kinematic ? 0.0f : rb.Mass();
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
      if (children.empty()) inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
      else compound->calculateLocalInertia(mass, inertia);
    }
    if (!b.Body) {
      b.Body = std::make_unique<btRigidBody>(
          btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, compound.get(), inertia));
      b.Body->setUserPointer(&b);
    } else {
      b.Body->setCollisionShape(compound.get());
      b.Body->setMassProps(mass, inertia);
    }
    b.Compound = std::move(compound);
    b.CentreOfMass = centre;

    btRigidBody& body = *b.Body;
    // Gravity is set per body at each step, so the world's own gravity must not overwrite it.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (kinematic) {
      body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      body.forceActivationState(ACTIVE_TAG);
      body.setDeactivationTime(0);
    }
    body.updateInertiaTensor();
    // Both transforms: the library takes a kinematic body's velocity from the motion between them, so a
    // stale previous one would fling whatever the body touches or is jointed to.
    const btTransform placed = ToBt(objectPose * Pose{centre, IdentityRotation()});
    body.setCenterOfMassTransform(placed);
    body.setInterpolationWorldTransform(placed);
    if (kinematic) {
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      b.Sampled = false;
    } else if (!wasDynamic) {
      // A body that stops following its transform carries on with the velocity it had while following it.
      body.setLinearVelocity(ToBt(rb.velocity));
      body.setAngularVelocity(ToBt(rb.angularVelocity));
    }
    b.Written = false;
    b.Children = std::move(children);
    b.BuiltKinematic = kinematic;
    b.BuiltMass = rb.Mass();
    ++b.Generation;
    simulation.addRigidBody(&body);
    b.InSimulation = true;
  }

  void SyncBodies(const PhysicsWorld& world, double now) {
    for (auto& [id, b] : bodies) {
      Rigidbody& rb = *b.Component;
      if (!b.TakingPart) {
        if (b.InSimulation) {
          RemoveConstraintsOf(b.Id);
          simulation.removeRigidBody(b.Body.get());
          b.InSimulation = false;
        }
        rb.pendingForce = rb.pendingImpulse = Vec3(0.0f);
        rb.velocitySet = false;
        continue;
      }
      std::vector<BodyEntry::Child> children = std::move(b.Gathered);
      b.Gathered.clear();
      const Pose objectPose = PoseOf(rb.GetTransform());

      bool sameShapes = b.InSimulation && children.size() == b.Children.size();
      bool samePlaces = sameShapes;
      for (std::size_t i = 0; sameShapes && i < children.size(); ++i) {
        sameShapes = children[i].Collider == b.Children[i].Collider && children[i].Shape == b.Children[i].Shape;
        samePlaces = samePlaces && Near(children[i].Local, b.Children[i].Local);
      }
      if (!sameShapes || rb.IsKinematic() != b.BuiltKinematic || rb.Mass() != b.BuiltMass) {
        RebuildBody(b, std::move(children), objectPose);
      } else if (!samePlaces) {
        for (std::size_t i = 0; i < children.size(); ++i) {
          b.Compound->updateChildTransform(
              static_cast<int>(i), ToBt(Pose{children[i].Local.Position - b.CentreOfMass, children[i].Local.Rotation}),
              false);
          b.Children[i].Local = children[i].Local;
        }
        b.Compound->recalculateLocalAabb();
      }

      btRigidBody& body = *b.Body;
      const Pose bodyPose = objectPose * Pose{b.CentreOfMass, IdentityRotation()};
      if (b.BuiltKinematic) {
        body.setWorldTransform(ToBt(bodyPose));
        SampleKinematicVelocity(b, bodyPose, now);
        rb.pendingForce = rb.pendingImpulse = Vec3(0.0f);
        rb.velocitySet = false;
        rb.sleeping = false;
        continue;
      }
      if (b.Written && !Near(objectPose, b.WrittenPose)) {
        // Moved by the game since the last step: the body goes where its object was put.
        body.setCenterOfMassTransform(ToBt(bodyPose));
        body.activate(true);
      }
      if (rb.velocitySet) {
        body.setLinearVelocity(ToBt(rb.velocity));
        body.setAngularVelocity(ToBt(rb.angularVelocity));
        body.activate(true);
        rb.velocitySet = false;
      }
      body.setGravity(ToBt(rb.UseGravity() ? world.gravity : Vec3(0.0f)));
      body.setDamping(rb.LinearDamping(), rb.AngularDamping());
      if (rb.pendingForce != Vec3(0.0f)) {
        body.applyCentralForce(ToBt(rb.pendingForce));
        body.activate(true);
      }
      if (rb.pendingImpulse != Vec3(0.0f)) {
        body.applyCentralImpulse(ToBt(rb.pendingImpulse));
        body.activate(true);
      }
      rb.pendingForce = rb.pendingImpulse = Vec3(0.0f);
    }
  }

  // A kinematic body's velocity is the motion of its transform over the game time between two samples.
  // Several steps in one frame share the frame's game time, so only the first of them samples.
  static void SampleKinematicVelocity(BodyEntry& b, const Pose& pose, double now) {
    Rigidbody& rb = *b.Component;
    if (b.Sampled && now <= b.SampledTime) return;
    if (b.Sampled) {
      const float elapsed = static_cast<float>(now - b.SampledTime);
      rb.velocity = (pose.Position - b.SampledPose.Position) / elapsed;
      Quat turn = glm::normalize(pose.Rotation * glm::inverse(b.SampledPose.Rotation));
      if (turn.w < 0) turn = -turn;
      const float angle = 2.0f * std::acos(std::min(turn.w, 1.0f));
      const float s = std::sqrt(std::max(1.0f - turn.w * turn.w, 0.0f));
      rb.angularVelocity = s > 1e-6f ? Vec3(turn.x, turn.y, turn.z) / s * (angle / elapsed) : Vec3(0.0f);
    }
    b.Sampled = true;
    b.SampledPose = pose;
    b.SampledTime = now;
  }

  void SyncFixed() {
    for (ColliderEntry* entry : awake) {
      ColliderEntry& c = *entry;
      const bool wanted = c.TakingPart && !c.Trigger && !c.Body;
      if (!wanted) {
        if (c.InSimulation) {
          simulation.removeCollisionObject(c.Fixed.get());
          c.InSimulation = false;
        }
        continue;
      }
      if (!c.Fixed) {
        c.Fixed = std::make_unique<btCollisionObject>();
        c.Fixed->setUserPointer(&c);
        c.Fixed->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // Asleep, as the library keeps its own static bodies: the step then refreshes the bounds of moving
        // bodies only, and a fixed collider that was moved gets its bounds here.
        c.Fixed->setActivationState(ISLAND_SLEEPING);
      }
      const btTransform pose = ToBt(c.WorldPose);
      if (!c.InSimulation) {
        c.Fixed->setWorldTransform(pose);
        c.Fixed->setCollisionShape(c.Shape.get());
        simulation.addCollisionObject(c.Fixed.get(), btBroadphaseProxy::StaticFilter,
                                      btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        c.InSimulation = true;
      } else if (!Same(c.Fixed->getWorldTransform(), pose)) {
        c.Fixed->setWorldTransform(pose);
        simulation.updateSingleAabb(c.Fixed.get());
      }
    }
  }

  void SyncJoints(const PhysicsWorld& world) {
    for (auto& [id, j] : joints) {
      Joint& joint = *j.Component;
      BodyEntry* a = BodyOf(world, joint.ConnectedBody());
      BodyEntry* b = BodyOf(world, joint.GetComponent<Rigidbody>());
      const bool wanted = joint.IsActiveAndEnabled() && a && b && a != b && a->InSimulation && b->InSimulation &&
                          (!a->BuiltKinematic || !b->BuiltKinematic);
      if (j.Constraint && (!wanted || j.BodyA != a->Id || j.BodyB != b->Id || j.GenerationA != a->Generation ||
                           j.GenerationB != b->Generation || j.Connection != joint.connection ||
                           j.Kind != joint.Kind() || !(j.Limits == joint.Limits())))
        RemoveConstraint(j);
      if (!wanted || j.Constraint) continue;

      const int column = joint.Kind() == JointKind::Hinge ? 2 : 0;
      const Quat frame = FrameFor(joint.axis, column);
      const btTransform frameA =
          ToBt(Pose{joint.restPositionInConnected - a->CentreOfMass, joint.restRotationInConnected * frame});
      const btTransform frameB = ToBt(Pose{joint.anchorInOwn - b->CentreOfMass, frame});
      const JointLimits& limits = joint.Limits();
      if (joint.Kind() == JointKind::Hinge) {
        auto hinge = std::make_unique<btHingeConstraint>(*a->Body, *b->Body, frameA, frameB, false);
        // The library measures the hinge angle the other way round: a turn of B by +a about the axis reads -a.
        hinge->setLimit(glm::radians(-limits.High), glm::radians(-limits.Low));
        j.Constraint = std::move(hinge);
      } else {
        auto cone = std::make_unique<btConeTwistConstraint>(*a->Body, *b->Body, frameA, frameB);
        cone->setLimit(glm::radians(limits.SwingSpan1), glm::radians(limits.SwingSpan2),
                       glm::radians(limits.TwistSpan));
        j.Constraint = std::move(cone);
      }
      // The two bodies of a joint overlap at the anchor; they must not push each other apart.
      simulation.addConstraint(j.Constraint.get(), true);
      j.BodyA = a->Id;
      j.BodyB = b->Id;
      j.GenerationA = a->Generation;
      j.GenerationB = b->Generation;
      j.Connection = joint.connection;
      j.Kind = joint.Kind();
      j.Limits = joint.Limits();
    }
  }

  // --- after the step ----------------------------------------------------------------------------------

  void WriteBack() {
    std::vector<std::pair<int, BodyEntry*>> moved;
    for (auto& [id, b] : bodies) {
      if (!b.InSimulation || b.BuiltKinematic) continue;
      moved.emplace_back(Depth(b.Component->GetTransform()), &b);
    }
    // Parents first: writing a parent moves its children, whose own poses are written after it.
    std::stable_sort(moved.begin(), moved.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [depth, b] : moved) {
      const Pose bodyPose = FromBt(b->Body->getCenterOfMassTransform());
      const Pose objectPose = bodyPose * Pose{-b->CentreOfMass, IdentityRotation()};
      Transform& t = b->Component->GetTransform();
      t.SetPosition(objectPose.Position);
      t.SetRotation(objectPose.Rotation);
    }
    for (auto& [depth, b] : moved) {
      Rigidbody& rb = *b->Component;
      b->WrittenPose = PoseOf(rb.GetTransform());
      b->Written = true;
      rb.velocity = FromBt(b->Body->getLinearVelocity());
      rb.angularVelocity = FromBt(b->Body->getAngularVelocity());
      rb.sleeping = !b->Body->isActive();
    }
  }

  std::vector<std::pair<std::uint64_t, std::uint64_t>> MeasureOverlaps() {
    for (ColliderEntry* entry : awake) {
      ColliderEntry& c = *entry;
      if (!c.TakingPart) {
        if (c.InQuery) {
          query.removeCollisionObject(c.Query.get());
          c.InQuery = false;
        }
        continue;
      }
      if (!c.Query) {
        c.Query = std::make_unique<btCollisionObject>();
        c.Query->setUserPointer(&c);
      }
      if (c.InQuery && c.QueryAsTrigger != c.Trigger) {
        query.removeCollisionObject(c.Query.get());
        c.InQuery = false;
      }
      const Transform& t = c.Component->GetTransform();
      const btTransform pose = ToBt(Pose{t.TransformPoint(c.BuiltShape.Center), t.Rotation()});
      if (!c.InQuery) {
        c.Query->setWorldTransform(pose);
        c.Query->setCollisionShape(c.Shape.get());
        query.addCollisionObject(c.Query.get(), c.Trigger ? kTriggerGroup : kSolidGroup,
                                 c.Trigger ? btBroadphaseProxy::AllFilter : kTriggerGroup);
        c.InQuery = true;
        c.QueryAsTrigger = c.Trigger;
      } else if (!Same(c.Query->getWorldTransform(), pose)) {
        // Most colliders (the track's) stand still; only those that moved need their bounds again.
        c.Query->setWorldTransform(pose);
        query.updateSingleAabb(c.Query.get());
      }
    }
    query.computeOverlappingPairs();

    std::vector<std::pair<std::uint64_t, std::uint64_t>> found;
    btBroadphasePairArray& pairs = query.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      const btBroadphasePair& pair = pairs[i];
      auto* objectA = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
      auto* objectB = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
      auto* a = static_cast<ColliderEntry*>(objectA->getUserPointer());
      auto* b = static_cast<ColliderEntry*>(objectB->getUserPointer());
      if (!a->Trigger && !b->Trigger) continue;
      // Parts of one object, or of one body, never sense each other.
      if (&a->Component->GetGameObject() == &b->Component->GetGameObject()) continue;
      if (a->Attached && a->Attached == b->Attached) continue;
      if (!TestAabbAgainstAabb2(pair.m_pProxy0->m_aabbMin, pair.m_pProxy0->m_aabbMax, pair.m_pProxy1->m_aabbMin,
                                pair.m_pProxy1->m_aabbMax))
        continue;
      if (Penetrating(*objectA, *objectB)) found.emplace_back(std::min(a->Id, b->Id), std::max(a->Id, b->Id));
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // Out of both library worlds by now, the colliders that took no part sleep until woken.
    std::erase_if(awake, [](const ColliderEntry* c) { return !c->TakingPart; });
    return found;
  }
};

namespace {

// Each component of the object that is active and enabled at that moment hears of it, in attach order.
void Tell(GameObject& object, Collider& other, bool entered) {
  std::vector<Component*> listeners;
  for (const auto& c : object.Components()) listeners.push_back(c.get());
  for (Component* c : listeners) {
    if (!c->IsActiveAndEnabled()) continue;
    Guarded([&] {
      if (entered) c->OnTriggerEntered(other);
      else c->OnTriggerLeft(other);
    });
  }
}

// The lower-numbered collider's object hears first.
void TellBoth(Collider& first, Collider& second, bool entered) {
  Tell(first.GetGameObject(), second, entered);
  Tell(second.GetGameObject(), first, entered);
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& owner) : engine(owner), impl(std::make_unique<Impl>()) {
  // Chains of jointed bodies (a ragdoll) come apart at the joints on impact with the default 10 iterations.
  impl->simulation.getSolverInfo().m_numIterations = 20;
  // Fixed colliders sleep and get their bounds when moved; see SyncFixed.
  impl->simulation.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& [id, c] : impl->colliders) c.Component->world = nullptr;
  for (auto& [id, b] : impl->bodies) b.Component->world = nullptr;
  for (auto& [id, j] : impl->joints) j.Component->world = nullptr;
}

PhysicsWorld& PhysicsWorld::Of(Engine& owner) {
  // An engine service: it goes after the engine has destroyed its objects.
  return *owner.Service<PhysicsWorld>([&] {
    std::shared_ptr<PhysicsWorld> world(new PhysicsWorld(owner));
    owner.AddSystem(FramePhase::PhysicsSimulation, [w = world.get()](float dt) { w->Step(dt); });
    return world;
  });
}

PhysicsWorld& PhysicsWorld::Current() { return Of(Engine::Current()); }

void PhysicsWorld::Add(Collider& collider) {
  const std::uint64_t id = nextId++;
  collider.world = this;
  collider.physicsId = id;
  Impl::ColliderEntry& entry = impl->colliders[id];
  entry.Component = &collider;
  entry.Id = id;
  impl->WakeEntry(entry);
}

void PhysicsWorld::Wake(Collider& collider) {
  if (auto it = impl->colliders.find(collider.physicsId); it != impl->colliders.end()) impl->WakeEntry(it->second);
}

void PhysicsWorld::Remove(Collider& collider) {
  collider.world = nullptr;
  auto it = impl->colliders.find(collider.physicsId);
  if (it == impl->colliders.end()) return;
  Impl::ColliderEntry& entry = it->second;
  if (entry.InSimulation) impl->simulation.removeCollisionObject(entry.Fixed.get());
  if (entry.InQuery) impl->query.removeCollisionObject(entry.Query.get());
  // A body that held this collider finds it missing at the next step and rebuilds; its compound keeps the
  // shape alive until then.

  // An overlap that ends with a collider's destruction is reported now, while there is a collider to name.
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> ended;
  for (auto p = impl->overlaps.begin(); p != impl->overlaps.end();) {
    if (p->first != entry.Id && p->second != entry.Id) {
      ++p;
      continue;
    }
    Collider* first = p->first == entry.Id ? &collider : impl->colliders.at(p->first).Component;
    Collider* second = p->second == entry.Id ? &collider : impl->colliders.at(p->second).Component;
    ended.emplace_back(first, second);
    p = impl->overlaps.erase(p);
  }
  std::erase(impl->awake, &entry);
  impl->colliders.erase(it);
  for (auto& [first, second] : ended)
    if (first && second) TellBoth(*first, *second, false);
}

void PhysicsWorld::Add(Rigidbody& body) {
  const std::uint64_t id = nextId++;
  body.world = this;
  body.physicsId = id;
  Impl::BodyEntry& entry = impl->bodies[id];
  entry.Component = &body;
  entry.Id = id;
}

void PhysicsWorld::Remove(Rigidbody& body) {
  body.world = nullptr;
  auto it = impl->bodies.find(body.physicsId);
  if (it == impl->bodies.end()) return;
  Impl::BodyEntry& entry = it->second;
  impl->RemoveConstraintsOf(entry.Id);
  if (entry.InSimulation) impl->simulation.removeRigidBody(entry.Body.get());
  for (auto& [id, c] : impl->colliders)
    if (c.Body == &entry) c.Body = nullptr;
  impl->bodies.erase(it);
}

void PhysicsWorld::Add(Joint& joint) {
  const std::uint64_t id = nextId++;
  joint.world = this;
  joint.physicsId = id;
  impl->joints[id].Component = &joint;
}

void PhysicsWorld::Remove(Joint& joint) {
  joint.world = nullptr;
  auto it = impl->joints.find(joint.physicsId);
  if (it == impl->joints.end()) return;
  impl->RemoveConstraint(it->second);
  impl->joints.erase(it);
}

void PhysicsWorld::Step(float dt) {
  ++stepCount;
  impl->SyncColliders(*this);
  impl->SyncBodies(*this, engine.GameTime());
  impl->SyncFixed();
  impl->SyncJoints(*this);
  // No sub-steps: the engine already calls once per fixed step, and exactly one library step must follow.
  impl->simulation.stepSimulation(dt, 0, dt);
  impl->WriteBack();

  auto now = impl->MeasureOverlaps();
  std::vector<std::pair<std::uint64_t, std::uint64_t>> left, entered;
  std::set_difference(impl->overlaps.begin(), impl->overlaps.end(), now.begin(), now.end(), std::back_inserter(left));
  std::set_difference(now.begin(), now.end(), impl->overlaps.begin(), impl->overlaps.end(),
                      std::back_inserter(entered));
  impl->overlaps = std::move(now);

  // Handlers may add colliders or change the scene; what they hear was fixed before the first of them ran.
  auto refs = [this](const std::pair<std::uint64_t, std::uint64_t>& key) {
    return std::make_pair(Ref<Collider>(impl->colliders.at(key.first).Component),
                          Ref<Collider>(impl->colliders.at(key.second).Component));
  };
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> leftPairs, enteredPairs;
  for (const auto& key : left) leftPairs.push_back(refs(key));
  for (const auto& key : entered) enteredPairs.push_back(refs(key));
  for (auto& [a, b] : leftPairs)
    if (a && b) TellBoth(*a, *b, false);
  for (auto& [a, b] : enteredPairs)
    if (a && b) TellBoth(*a, *b, true);
}

}  // namespace lr

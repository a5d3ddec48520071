// The runner figure: model, ragdoll rig, procedural animator and the runner's collider parts.
#include "content/Figure.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/PoseContext.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RagdollRig.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "run/Character.h"
#include "run/GroundShadow.h"
#include "run/Ragdoll.h"

namespace {

constexpr float kFigureHeight = 2.2f;  // soles to the top of the head
constexpr float kScale = kFigureHeight / 1.8f;  // the rig's parts are laid out for 1.8
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// The figure's own object stands this far above the ground it runs on; the model's soles are on the ground.
constexpr float kModelDrop = -1.0f;

// Joint paths below the model.
constexpr const char* kPelvis = "Pelvis";
constexpr const char* kSpine = "Pelvis/Spine";
constexpr const char* kHead = "Pelvis/Spine/Head";
constexpr const char* kUpperArmL = "Pelvis/Spine/UpperArmLeft";
constexpr const char* kLowerArmL = "Pelvis/Spine/UpperArmLeft/LowerArmLeft";
constexpr const char* kUpperArmR = "Pelvis/Spine/UpperArmRight";
constexpr const char* kLowerArmR = "Pelvis/Spine/UpperArmRight/LowerArmRight";
constexpr const char* kUpperLegL = "Pelvis/UpperLegLeft";
constexpr const char* kLowerLegL = "Pelvis/UpperLegLeft/LowerLegLeft";
constexpr const char* kUpperLegR = "Pelvis/UpperLegRight";
constexpr const char* kLowerLegR = "Pelvis/UpperLegRight/LowerLegRight";

// One pose as joint angles in degrees (about the joint's own x, y, z) plus the model's drop and tilt.
// Angles about x: positive swings a hanging limb backwards and tilts the trunk forwards.
struct Pose {
  float spine = 0, spineYaw = 0, head = 0;
  float armL = 0, armR = 0, armSideL = 0, armSideR = 0, elbowL = -15, elbowR = -15;
  float legL = 0, legR = 0, kneeL = 5, kneeR = 5;
  float rootPitch = 0, rootRoll = 0, rootDrop = 0, bob = 0;
};

Pose Mix(const Pose& a, const Pose& b, float t) {
  auto m = [t](float x, float y) { return x + (y - x) * t; };
  Pose p;
  p.spine = m(a.spine, b.spine);
  p.spineYaw = m(a.spineYaw, b.spineYaw);
  p.head = m(a.head, b.head);
  p.armL = m(a.armL, b.armL);
  p.armR = m(a.armR, b.armR);
  p.armSideL = m(a.armSideL, b.armSideL);
  p.armSideR = m(a.armSideR, b.armSideR);
  p.elbowL = m(a.elbowL, b.elbowL);
  p.elbowR = m(a.elbowR, b.elbowR);
  p.legL = m(a.legL, b.legL);
  p.legR = m(a.legR, b.legR);
  p.kneeL = m(a.kneeL, b.kneeL);
  p.kneeR = m(a.kneeR, b.kneeR);
  p.rootPitch = m(a.rootPitch, b.rootPitch);
  p.rootRoll = m(a.rootRoll, b.rootRoll);
  p.rootDrop = m(a.rootDrop, b.rootDrop);
  p.bob = m(a.bob, b.bob);
  return p;
}

void Turn(const lr::PoseContext& context, const char* path, lr::Vec3 degrees) {
  const lr::AnimatorJoint joint = context.Joint(path);
  if (joint) joint.Target->SetLocalRotation(joint.Rest.Rotation * lr::QuatFromEuler(degrees));
}

void Apply(const lr::PoseContext& context, const Pose& p) {
  // The model's own position is never written here: the opponent's jump moves the model, and a pose must
  // not put it back on the ground. The drop (vertical in the figure's space, whatever the tilt) goes on the
  // pelvis, the rig's only part directly under the model, undone through the model's rotation and scale.
  lr::Vec3 drop(0.0f, p.rootDrop, 0.0f);
  if (const lr::AnimatorJoint root = context.Joint("")) {
    const lr::Quat tilt = root.Rest.Rotation * lr::QuatFromEuler({p.rootPitch, 0.0f, p.rootRoll});
    root.Target->SetLocalRotation(tilt);
    drop = (glm::inverse(tilt) * drop) / root.Target->LocalScale();
  }
  if (const lr::AnimatorJoint pelvis = context.Joint(kPelvis))
    pelvis.Target->SetLocalPosition(pelvis.Rest.Position + drop + lr::Vec3(0.0f, p.bob, 0.0f));
  Turn(context, kSpine, {p.spine, p.spineYaw, 0.0f});
  Turn(context, kHead, {p.head, -0.5f * p.spineYaw, 0.0f});
  Turn(context, kUpperArmL, {p.armL, 0.0f, p.armSideL});
  Turn(context, kUpperArmR, {p.armR, 0.0f, p.armSideR});
  Turn(context, kLowerArmL, {p.elbowL, 0.0f, 0.0f});
  Turn(context, kLowerArmR, {p.elbowR, 0.0f, 0.0f});
  Turn(context, kUpperLegL, {p.legL, 0.0f, 0.0f});
  Turn(context, kUpperLegR, {p.legR, 0.0f, 0.0f});
  Turn(context, kLowerLegL, {p.kneeL, 0.0f, 0.0f});
  Turn(context, kLowerLegR, {p.kneeR, 0.0f, 0.0f});
}

// The running stride at a phase of the cycle: legs and arms swing in opposition, knees fold on the back swing.
Pose Stride(float phase) {
  const float s = std::sin(kTwoPi * phase);
  const float c = std::cos(kTwoPi * phase);
  Pose p;
  p.spine = 12.0f;
  p.spineYaw = 8.0f * s;
  p.head = -8.0f;
  p.legL = -38.0f * s;
  p.legR = 38.0f * s;
  p.kneeL = 15.0f + 70.0f * std::max(0.0f, c);
  p.kneeR = 15.0f + 70.0f * std::max(0.0f, -c);
  p.armL = 45.0f * s;
  p.armR = -45.0f * s;
  p.elbowL = p.elbowR = -85.0f;
  p.bob = 0.06f * std::fabs(c);
  return p;
}

// Knees drawn up and arms thrown up and forward, at the top of a jump.
Pose Tuck() {
  Pose p;
  p.spine = 10.0f;
  p.legL = -70.0f;
  p.legR = -40.0f;
  p.kneeL = 100.0f;
  p.kneeR = 80.0f;
  p.armL = -150.0f;
  p.armR = -140.0f;
  p.elbowL = p.elbowR = -20.0f;
  return p;
}

// Leaning back with the legs out in front, low over the ground.
Pose SlideLow() {
  Pose p;
  p.rootPitch = -62.0f;
  p.rootDrop = -0.55f;
  p.spine = 8.0f;
  p.head = 25.0f;
  p.legL = -30.0f;
  p.legR = -22.0f;
  p.kneeL = 10.0f;
  p.kneeR = 35.0f;
  p.armL = -40.0f;
  p.armR = -40.0f;
  p.armSideL = -35.0f;
  p.armSideR = 35.0f;
  p.elbowL = p.elbowR = -10.0f;
  return p;
}

// The run with the jump and slide blended in by the float "Move" (above 0 a jump, below 0 a slide).
Pose RunPose(const lr::PoseContext& context, float phase) {
  Pose p = Stride(phase);
  const float move = context.GetFloat("Move");
  if (move > 0.0f) p = Mix(p, Tuck(), std::min(1.0f, move * 2.5f));
  if (move < 0.0f) p = Mix(p, SlideLow(), std::min(1.0f, -move * 3.0f));
  return p;
}

constexpr float kStridePeriod = 0.62f;

lr::AnimatorState RunState(std::string name, float lean, float length) {
  lr::AnimatorState state;
  state.Name = std::move(name);
  state.Loop = lean == 0.0f;
  state.Length = length;
  // The stride quickens with the run's percentage.
  state.SpeedParameter = "Percentage";
  state.Pose = [lean](const lr::PoseContext& context) {
    Pose p = RunPose(context, context.Time() / kStridePeriod);
    // A lane change leans into the turn and straightens again.
    if (lean != 0.0f) p.rootRoll = lean * std::sin(std::numbers::pi_v<float> * std::min(1.0f, context.NormalizedTime()));
    Apply(context, p);
  };
  return state;
}

// The lobby: standing loose, breathing, shifting weight and shaking out the arms.
lr::AnimatorState LobbyState() {
  lr::AnimatorState state;
  state.Name = "Lobby";
  state.Loop = true;
  state.Length = 3.2f;
  state.Pose = [](const lr::PoseContext& context) {
    const float s = std::sin(kTwoPi * context.Phase());
    const float s2 = std::sin(2.0f * kTwoPi * context.Phase());
    Pose p;
    p.spine = 2.0f + 2.0f * s2;
    p.spineYaw = 10.0f * s;
    p.head = -3.0f;
    p.armSideL = -10.0f - 6.0f * std::fabs(s);
    p.armSideR = 10.0f + 6.0f * std::fabs(s);
    p.elbowL = p.elbowR = -12.0f;
    p.rootRoll = 2.5f * s;
    p.legL = -3.0f * s;
    p.legR = 3.0f * s;
    Apply(context, p);
  };
  return state;
}

// Ready at the line: crouched, one leg back, arms cocked, waiting for the start.
lr::AnimatorState IdleState() {
  lr::AnimatorState state;
  state.Name = "Idle";
  state.Loop = true;
  state.Length = 1.0f;
  state.Pose = [](const lr::PoseContext& context) {
    const float s = std::sin(kTwoPi * context.Phase());
    Pose p;
    p.spine = 28.0f + 1.5f * s;
    p.head = -20.0f;
    p.legL = -30.0f;
    p.kneeL = 45.0f;
    p.legR = 25.0f;
    p.kneeR = 30.0f;
    p.armL = 30.0f;
    p.armR = -35.0f;
    p.elbowL = p.elbowR = -80.0f;
    p.rootDrop = -0.12f;
    p.bob = 0.015f * s;
    Apply(context, p);
  };
  return state;
}

// Springing from foot to foot over the step-jumping zone, arms out for balance.
lr::AnimatorState StepJumpingState() {
  lr::AnimatorState state;
  state.Name = "StepJumping";
  state.Loop = true;
  state.Length = 0.5f;
  state.Pose = [](const lr::PoseContext& context) {
    const float phase = context.Phase();
    const float s = std::sin(kTwoPi * phase);
    Pose p;
    p.spine = 6.0f;
    p.legL = -45.0f * std::max(0.0f, s);
    p.legR = -45.0f * std::max(0.0f, -s);
    p.kneeL = 10.0f + 80.0f * std::max(0.0f, s);
    p.kneeR = 10.0f + 80.0f * std::max(0.0f, -s);
    p.armSideL = -75.0f;
    p.armSideR = 75.0f;
    p.elbowL = p.elbowR = -10.0f;
    p.rootRoll = 6.0f * s;
    p.bob = 0.22f * std::fabs(std::sin(2.0f * std::numbers::pi_v<float> * phase));
    Apply(context, p);
  };
  return state;
}

std::shared_ptr<const lr::AnimatorController> RunnerController(bool startsRunning) {
  auto controller = std::make_shared<lr::AnimatorController>();
  controller->AddFloat("Move", 0.0f)
      .AddFloat("Percentage", 1.0f)
      .AddBool("TurnLeftToRun", false)
      .AddBool("TurnRightToRun", false)
      .AddBool("ToStepJumping", false)
      .AddBool("FromLobyToIdel", false);
  controller->AddState(LobbyState())
      .AddState(IdleState())
      .AddState(RunState("Run", 0.0f, kStridePeriod))
      .AddState(RunState("Left", 14.0f, 0.3f))
      .AddState(RunState("Right", -14.0f, 0.3f))
      .AddState(StepJumpingState());
  controller->SetDefaultState(startsRunning ? "Run" : "Lobby");
  using C = lr::AnimatorCondition;
  controller->AddTransition("Lobby", "Idle", {C::IfBool("FromLobyToIdel")});
  // The first animation step of the walk-in (not turning) sets the turn bools: the figure sets off.
  controller->AddTransition("Idle", "Run", {C::IfBool("TurnLeftToRun")});
  controller->AddTransition("Left", "Run", {C::AtEnd(), C::IfBool("TurnLeftToRun")});
  controller->AddTransition("Right", "Run", {C::AtEnd(), C::IfBool("TurnRightToRun")});
  controller->AddTransitionFromAny("StepJumping", {C::IfBool("ToStepJumping")});
  controller->AddTransition("StepJumping", "Run", {C::IfBool("ToStepJumping", false)});
  return controller;
}

void AddMesh(lr::GameObject* part, lr::Primitive shape, lr::Colour colour, lr::Vec3 centre) {
  if (!part) return;
  part->AddComponent<lr::MeshRenderer>(shape, colour).SetCentre(centre * kScale);
}

void DressRig(const lr::RagdollRig& rig, const FigureLook& look) {
  using lr::BodyPart;
  using lr::Primitive;
  // Trunk and hips bevelled, so their edges round off in the light instead of showing a box.
  AddMesh(rig.Part(BodyPart::Pelvis), Primitive::BevelBox(lr::Vec3(0.30f, 0.20f, 0.18f) * kScale, 0.05f * kScale),
          look.trousers, {0, 0, 0});
  AddMesh(rig.Part(BodyPart::Spine), Primitive::BevelBox(lr::Vec3(0.34f, 0.42f, 0.20f) * kScale, 0.07f * kScale),
          look.shirt, {0, 0.20f, 0});
  // A belt where shirt and trousers meet.
  AddMesh(rig.Part(BodyPart::Pelvis), Primitive::Box(lr::Vec3(0.31f, 0.05f, 0.19f) * kScale),
          lr::Colour{0.20f, 0.14f, 0.10f, 1.0f}, {0, 0.085f, 0});
  AddMesh(rig.Part(BodyPart::Head), Primitive::Sphere(0.13f * kScale), look.skin, {0, 0.15f, 0});
  AddMesh(rig.Part(BodyPart::Head), Primitive::Cylinder(0.05f * kScale, 0.1f * kScale), look.skin, {0, 0.01f, 0});
  if (lr::GameObject* head = rig.Part(BodyPart::Head)) {
    // Hair on the crown and the back, two eyes and ears: which way the figure faces shows from any side.
    lr::GameObject& hair = lr::GameObject::Create("Hair", &head->GetTransform());
    hair.GetTransform().SetLocalPosition(lr::Vec3(0.0f, 0.19f, -0.02f) * kScale);
    hair.AddComponent<lr::MeshRenderer>(Primitive::Sphere(0.125f * kScale), look.hair);
    for (float x : {-0.045f, 0.045f}) {
      lr::GameObject& eye = lr::GameObject::Create("Eye", &head->GetTransform());
      eye.GetTransform().SetLocalPosition(lr::Vec3(x, 0.16f, 0.115f) * kScale);
      eye.AddComponent<lr::MeshRenderer>(Primitive::Sphere(0.02f * kScale), lr::Colour{0.05f, 0.05f, 0.08f, 1.0f});
    }
    for (float x : {-0.128f, 0.128f})
      AddMesh(head, Primitive::Box(lr::Vec3(0.03f, 0.06f, 0.045f) * kScale), look.skin,
              {x, 0.15f, -0.005f});
  }
  for (BodyPart arm : {BodyPart::UpperArmLeft, BodyPart::UpperArmRight})
    AddMesh(rig.Part(arm), Primitive::Capsule(0.055f * kScale, 0.32f * kScale), look.shirt, {0, -0.15f, 0});
  for (BodyPart arm : {BodyPart::LowerArmLeft, BodyPart::LowerArmRight}) {
    AddMesh(rig.Part(arm), Primitive::Capsule(0.048f * kScale, 0.30f * kScale), look.skin, {0, -0.15f, 0});
    // A hand past the wrist: palm and fingers as one rounded block, the thumb beside it.
    AddMesh(rig.Part(arm), Primitive::BevelBox(lr::Vec3(0.085f, 0.11f, 0.055f) * kScale, 0.02f * kScale), look.skin,
            {0, -0.335f, 0});
    AddMesh(rig.Part(arm), Primitive::Box(lr::Vec3(0.025f, 0.05f, 0.03f) * kScale), look.skin,
            {0, -0.305f, 0.035f});
  }
  for (BodyPart leg : {BodyPart::UpperLegLeft, BodyPart::UpperLegRight})
    AddMesh(rig.Part(leg), Primitive::Capsule(0.075f * kScale, 0.46f * kScale), look.trousers, {0, -0.22f, 0});
  for (BodyPart leg : {BodyPart::LowerLegLeft, BodyPart::LowerLegRight}) {
    lr::GameObject* shin = rig.Part(leg);
    AddMesh(shin, Primitive::Capsule(0.062f * kScale, 0.44f * kScale), look.trousers, {0, -0.215f, 0});
    if (!shin) continue;
    // A trainer: a rounded upper on a thicker sole that runs out past the toe and heel.
    lr::GameObject& shoe = lr::GameObject::Create("Shoe", &shin->GetTransform());
    shoe.GetTransform().SetLocalPosition(lr::Vec3(0.0f, -0.43f, 0.04f) * kScale);
    shoe.AddComponent<lr::MeshRenderer>(Primitive::BevelBox(lr::Vec3(0.105f, 0.07f, 0.22f) * kScale, 0.03f * kScale),
                                        look.shoes)
        .SetCentre(lr::Vec3(0.0f, 0.01f, 0.0f) * kScale);
    // Light shoes on a greyed sole of their own colour, dark ones on a white sole.
    const bool light = look.shoes.r + look.shoes.g + look.shoes.b > 1.5f;
    const lr::Colour sole = light ? lr::Colour{look.shoes.r * 0.72f, look.shoes.g * 0.72f, look.shoes.b * 0.75f, 1.0f}
                                  : lr::Colour{0.92f, 0.92f, 0.92f, 1.0f};
    shoe.AddComponent<lr::MeshRenderer>(Primitive::Box(lr::Vec3(0.115f, 0.03f, 0.25f) * kScale), sole)
        .SetCentre(lr::Vec3(0.0f, -0.035f + 0.015f, 0.005f) * kScale);
  }
}

lr::ParticleSettings SlideDust() {
  lr::ParticleSettings dust;
  dust.Count = 14;
  dust.Lifetime = 0.55f;
  dust.LifetimeJitter = 0.3f;
  dust.Direction = {0.0f, 0.6f, -1.0f};
  dust.SpreadDegrees = 40.0f;
  dust.Speed = 3.5f;
  dust.SpeedJitter = 0.4f;
  dust.Gravity = {0.0f, -4.0f, 0.0f};
  dust.Drag = 1.5f;
  dust.StartSize = 0.22f;
  dust.EndSize = 0.05f;
  dust.StartColour = {0.82f, 0.74f, 0.60f, 0.9f};
  dust.EndColour = {0.82f, 0.74f, 0.60f, 0.0f};
  return dust;
}

}  // namespace

lr::GameObject& BuildRunnerModel(lr::GameObject& parent, const FigureLook& look) {
  lr::GameObject* made = nullptr;
  parent.GetEngine().Construct([&] {
    lr::GameObject& model = lr::GameObject::Create("Model", &parent.GetTransform());
    model.GetTransform().SetLocalPosition({0.0f, kModelDrop, 0.0f});
    if (look.facesBackwards) model.GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    lr::RagdollRigOptions options;
    options.Height = kFigureHeight;
    const lr::RagdollRig rig = lr::RagdollRig::Build(model, options);
    DressRig(rig, look);
    model.AddComponent<lr::Animator>(RunnerController(look.startsRunning));
    Ragdoll& ragdoll = model.AddComponent<Ragdoll>();
    ragdoll.centerRigidBody = rig.Body(lr::BodyPart::Pelvis);
    made = &model;
  });
  return *made;
}

void BuildRunnerFigure(lr::GameObject& root, Character& character, const FigureLook& look) {
  root.GetEngine().Construct([&] {
    auto& collider = root.AddComponent<lr::CapsuleCollider>();
    collider.SetCenter({0.0f, 0.5f, 0.0f});
    collider.SetDirection(lr::CapsuleCollider::AxisY);
    collider.SetRadius(0.5f);
    collider.SetHeight(3.0f);

    // Lying along the track just above the ground while sliding; a little raised for a jump out of a slide.
    lr::GameObject& slidingPoint = lr::GameObject::Create("SlidingColliderPoint", &root.GetTransform());
    slidingPoint.GetTransform().SetLocalPosition({0.0f, -0.55f, 0.0f});
    lr::GameObject& jumpingPoint = lr::GameObject::Create("JumpingColliderPoint", &root.GetTransform());
    jumpingPoint.GetTransform().SetLocalPosition({0.0f, 0.8f, 0.0f});

    lr::GameObject& model = BuildRunnerModel(root, look);

    // The shadow on the ground under the pelvis.
    if (Ragdoll* rig = model.GetComponent<Ragdoll>(); rig && rig->centerRigidBody) {
      lr::GameObject& shadow = lr::GameObject::Create("Shadow", &root.GetTransform());
      auto& disc = shadow.AddComponent<lr::MeshRenderer>(lr::Primitive::Cylinder(0.45f, 0.01f),
                                                          lr::Colour{0.02f, 0.02f, 0.05f, 0.24f});
      auto& ground = shadow.AddComponent<GroundShadow>();
      ground.disc = &disc;
      ground.follow = &rig->centerRigidBody->GetGameObject();
      ground.radius = 0.45f;
      ground.restHeight = rig->centerRigidBody->GetTransform().Position().y - model.GetTransform().Position().y;
    }

    lr::GameObject& dust = lr::GameObject::Create("SlidingEffect", &root.GetTransform());
    dust.GetTransform().SetLocalPosition({0.0f, kModelDrop + 0.05f, look.facesBackwards ? 0.3f : -0.3f});
    lr::ParticleSettings dustSettings = SlideDust();
    if (look.facesBackwards) dustSettings.Direction.z = -dustSettings.Direction.z;
    auto& effect = dust.AddComponent<lr::ParticleEffect>(dustSettings);

    character.mainCollider = &collider;
    character.slidingColliderPoint = &slidingPoint;
    character.jumpingColliderPoint = &jumpingPoint;
    character.modelRagdoll = model.GetComponent<Ragdoll>();
    character.modelAnimator = model.GetComponent<lr::Animator>();
    character.slidingEffect = &effect;
  });
}

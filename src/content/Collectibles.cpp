// Pickup templates and builders: the ticket, the ball and the firework trigger. Sizes, colours and
// placements live here; the components hold none of them.
#include "content/Collectibles.h"

#include "content/Shapes.h"

#include "platform/core/Engine.h"
#include "platform/core/Templates.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "track/CollectibleBall.h"
#include "track/CollectibleTicket.h"
#include "track/FireWork.h"
#include "track/SeeThrough.h"

namespace {

using lr::Colour;
using lr::Primitive;
using lr::Vec3;

// The pickups are copied many times over, and every object costs the frame even while its block waits in
// the pool: their shapes go on as few objects as they can.
using shapes::Mesh;

void Trigger(lr::GameObject& o, Vec3 size, Vec3 centre = Vec3(0.0f)) {
  auto& box = o.AddComponent<lr::BoxCollider>();
  box.SetIsTrigger(true);
  box.SetSize(size);
  box.SetCenter(centre);
}

// A golden ticket standing up, turned a little so it catches the light.
void BuildTicket(lr::GameObject& root) {
  // The model must be the first child: the pickup hides and shows its first child.
  lr::GameObject& model = lr::GameObject::Create("Model", &root.GetTransform());
  model.GetTransform().SetLocalEulerAngles({0.0f, 25.0f, 0.0f});
  Mesh(model, Primitive::Box({0.95f, 0.55f, 0.06f}), {0.98f, 0.78f, 0.18f, 1.0f}, Vec3(0.0f));
  Mesh(model, Primitive::Box({0.97f, 0.14f, 0.07f}), {0.80f, 0.16f, 0.22f, 1.0f}, Vec3(0.0f));
  for (float x : {-0.36f, 0.36f})
    Mesh(model, Primitive::Box({0.12f, 0.12f, 0.08f}), {0.98f, 0.93f, 0.75f, 1.0f}, {x, 0.0f, 0.0f});
  root.AddComponent<CollectibleTicket>();
  Trigger(root, {1.1f, 0.9f, 0.9f});
}

// How far past the arch the fireworks go up.
constexpr float kFireworkAhead = 24.0f;

lr::ParticleSettings FireworkBurst(Colour start, Colour end, float tiltX) {
  lr::ParticleSettings s;
  s.Count = 28;
  s.Lifetime = 1.3f;
  s.LifetimeJitter = 0.35f;
  s.Direction = {tiltX, 1.0f, 0.0f};
  s.SpreadDegrees = 22.0f;
  s.Speed = 11.0f;
  s.SpeedJitter = 0.45f;
  s.Gravity = {0.0f, -7.0f, 0.0f};
  s.Drag = 0.6f;
  s.StartSize = 0.5f;
  s.EndSize = 0.12f;
  s.StartColour = start;
  s.EndColour = end;
  s.PlayOnEnable = true;
  return s;
}

}  // namespace

void RegisterCollectibleTemplates() { lr::Templates::Register("Collectibles/CollectibleTicket", BuildTicket); }

lr::GameObject& BuildBall(lr::Transform& parent, Vec3 localPosition) {
  lr::GameObject& root = lr::GameObject::Create("Ball", &parent);
  root.GetTransform().SetLocalPosition(localPosition);
  lr::GameObject& model = lr::GameObject::Create("Model", &root.GetTransform());
  Mesh(model, Primitive::Sphere(0.3f), {1.0f, 0.62f, 0.10f, 1.0f}, Vec3(0.0f));
  Mesh(model, Primitive::Cylinder(0.305f, 0.07f), {1.0f, 0.95f, 0.85f, 1.0f}, Vec3(0.0f));
  root.AddComponent<CollectibleBall>();
  Trigger(root, Vec3(0.8f));
  return root;
}

lr::GameObject& BuildFireWork(lr::Transform& parent, Vec3 localPosition, float trackWidth) {
  const float half = trackWidth * 0.5f + 0.4f;
  lr::GameObject& root = lr::GameObject::Create("FireWork", &parent);
  root.GetTransform().SetLocalPosition(localPosition);
  root.AddComponent<SeeThrough>();
  // The arch the runner passes under: two towers outside the lanes on weighted feet, carrying a framed
  // banner with a row of lamps along it.
  const Colour post{0.92f, 0.92f, 0.96f, 1.0f}, foot{0.35f, 0.36f, 0.42f, 1.0f};
  const Colour banner{0.55f, 0.18f, 0.78f, 1.0f}, rim{0.98f, 0.78f, 0.20f, 1.0f};
  constexpr float kBannerY = 5.0f, kBannerHeight = 0.9f;
  for (float x : {-half, half}) {
    Mesh(root, Primitive::BevelBox({0.8f, 0.3f, 0.8f}, 0.06f), foot, {x, 0.15f, 0.0f});
    Mesh(root, Primitive::Cylinder(0.22f, kBannerY), post, {x, 0.3f + kBannerY * 0.5f, 0.0f});
    Mesh(root, Primitive::Cylinder(0.3f, 0.12f), rim, {x, 0.36f, 0.0f});
    Mesh(root, Primitive::Sphere(0.26f), rim, {x, kBannerY + kBannerHeight * 0.5f + 0.3f, 0.0f});
  }
  const float bannerWidth = 2.0f * half + 0.3f;
  Mesh(root, Primitive::BevelBox({bannerWidth - 0.2f, kBannerHeight - 0.2f, 0.2f}, 0.04f), banner, {0.0f, kBannerY, 0.0f});
  shapes::Frame(root, {bannerWidth, kBannerHeight}, 0.12f, 0.26f, rim, {0.0f, kBannerY, 0.0f});
  // Lamps facing the runner on both faces of the banner: discs turned to stand across the track.
  const Colour bulbs[] = {{1.0f, 0.85f, 0.2f, 1.0f}, {0.2f, 0.85f, 1.0f, 1.0f}, {1.0f, 0.35f, 0.45f, 1.0f}};
  for (int i = 0; i < 11; ++i) {
    const float x = -half + 0.4f + static_cast<float>(i) * (2.0f * half - 0.8f) / 10.0f;
    Mesh(root, Primitive::Cylinder(0.13f, 0.3f), bulbs[i % 3], {x, kBannerY, 0.0f}, {90.0f, 0.0f, 0.0f});
  }

  // The runner sets them off passing under the arch, when the camera is just behind it: they go up from the
  // verges well ahead, where the camera looks, and burst while the runner closes in.
  auto effect = [&](const char* name, float x, Colour start, Colour end, float tilt) -> lr::GameObject& {
    lr::GameObject& o = lr::GameObject::Create(name, &root.GetTransform());
    o.GetTransform().SetLocalPosition({x, 1.0f, kFireworkAhead});
    o.AddComponent<lr::ParticleEffect>(FireworkBurst(start, end, tilt));
    o.SetActive(false);
    return o;
  };
  lr::GameObject& left = effect("FireworkLeft", -half, {1.0f, 0.55f, 0.15f, 1.0f}, {1.0f, 0.15f, 0.35f, 0.0f}, 0.35f);
  lr::GameObject& right = effect("FireworkRight", half, {0.35f, 0.8f, 1.0f, 1.0f}, {0.75f, 0.35f, 1.0f, 0.0f}, -0.35f);

  auto& firework = root.AddComponent<FireWork>();
  firework.left = &left;
  firework.right = &right;
  Trigger(root, {2.0f * half, 4.0f, 1.0f}, {0.0f, 2.0f, 0.0f});
  return root;
}

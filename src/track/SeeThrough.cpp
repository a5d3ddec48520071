// Obstacles that clear the way for the camera's view of the runner.
#include "track/SeeThrough.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/render/MeshRenderer.h"
#include "run/Player.h"

namespace {

// The camera is read as the last frame left it and moves on by up to a few tenths of a unit a frame
// (more while the game-over shake plays): boxes are taken this much larger than the shapes.
constexpr float kLag = 0.45f;

// A shape's box in its own axes: a point is looked at from the box's centre, turned into those axes.
struct Bounds {
  lr::Vec3 centre, half;
  lr::Quat toLocal;
  lr::Vec3 Local(lr::Vec3 p) const { return toLocal * (p - centre); }
};

Bounds WorldBounds(const lr::MeshRenderer& mesh) {
  const lr::Transform& t = mesh.GetTransform();
  // Track pieces are not scaled; turned ones (a board's chevrons, a crate's braces: on a turned object or
  // turned themselves) are taken in their own axes, so a slanted stripe is not mistaken for the box around it.
  return {t.TransformPoint(mesh.Centre()), mesh.Shape().Size * 0.5f, glm::inverse(t.Rotation() * mesh.Turn())};
}

bool Inside(const Bounds& b, lr::Vec3 p, float margin) {
  const lr::Vec3 l = b.Local(p);
  for (int i = 0; i < 3; ++i)
    if (std::abs(l[i]) > b.half[i] + margin) return false;
  return true;
}

// Whether the segment from a to b passes through the box grown by margin (slab test in the box's axes).
bool Crosses(const Bounds& b, lr::Vec3 from3, lr::Vec3 to3, float margin) {
  const lr::Vec3 a = b.Local(from3);
  const lr::Vec3 d = b.Local(to3) - a;
  float from = 0.0f, until = 1.0f;
  for (int i = 0; i < 3; ++i) {
    const float lo = -b.half[i] - margin, hi = b.half[i] + margin;
    if (std::abs(d[i]) < 1e-6f) {
      if (a[i] < lo || a[i] > hi) return false;
      continue;
    }
    float t0 = (lo - a[i]) / d[i], t1 = (hi - a[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    from = std::max(from, t0);
    until = std::min(until, t1);
    if (from > until) return false;
  }
  return true;
}

}  // namespace

void SeeThrough::Gather() {
  gathered = true;
  parts.clear();
  for (lr::MeshRenderer* m : GetGameObject().GetComponentsInChildren<lr::MeshRenderer>(true)) {
    // A child with its own SeeThrough looks after its shapes; particles keep their own colours.
    if (m->GetGameObject().GetComponent<lr::ParticleEffect>()) continue;
    const lr::Transform* t = &m->GetTransform();
    bool own = true;
    for (; t && t != &GetTransform(); t = t->Parent())
      if (t->Owner().GetComponent<SeeThrough>()) own = false;
    if (own) parts.push_back({m, m->Colour()});
  }
}

void SeeThrough::Restore() {
  for (const Part& p : parts)
    if (lr::MeshRenderer* m = p.mesh.Get()) {
      m->SetColour(p.colour);
      m->SetVisible(true);
    }
  changed = false;
}

void SeeThrough::OnDisable() {
  if (changed) Restore();
}

void SeeThrough::OnLateUpdate() {
  const lr::Camera* camera = lr::Camera::Main();
  const Player* player = Player::Instance();
  if (!camera || !player) return;
  const lr::Vec3 eye = camera->GetTransform().Position();
  const lr::Vec3 runner = player->GetTransform().Position();
  const float z = GetTransform().Position().z;
  // Only what lies along the stretch from the camera to the runner (with room for the widest shape).
  const float nearZ = std::min(eye.z, runner.z) - 12.0f, farZ = std::max(eye.z, runner.z) + 12.0f;
  if (z < nearZ || z > farZ) {
    if (changed) Restore();
    return;
  }
  if (!gathered) Gather();
  const lr::Vec3 chest = runner + lr::Vec3(0.0f, 0.4f, 0.0f), head = runner + lr::Vec3(0.0f, 1.0f, 0.0f);
  const float near = camera->NearClip() + kLag;
  for (const Part& p : parts) {
    lr::MeshRenderer* m = p.mesh.Get();
    if (!m) continue;
    const Bounds b = WorldBounds(*m);
    const bool around = Inside(b, eye, near);
    const bool between = !around && !Inside(b, chest, 0.0f) &&
                         (Crosses(b, eye, chest, kLag) || Crosses(b, eye, head, kLag));
    m->SetVisible(!around);
    lr::Colour c = p.colour;
    if (between) c.a = std::min(c.a, FadedAlpha);
    m->SetColour(c);
    changed = changed || around || between;
  }
}

// Particle bursts simulated in world space and shown through mesh renderers on the effect's own object.
#include "platform/effects/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace lr {
namespace {

// A unit vector inside the cone of the given half-angle around the axis, uniform over the cap.
Vec3 DirectionInCone(Random& random, Vec3 axis, float spreadDegrees) {
  const float len = glm::length(axis);
  const Vec3 a = len > 1e-6f ? axis / len : Vec3(0, 1, 0);
  const float cosMax = std::cos(glm::radians(std::clamp(spreadDegrees, 0.0f, 180.0f)));
  const float cosT = 1.0f - random.Value() * (1.0f - cosMax);
  const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
  const float phi = random.Value() * 2.0f * glm::pi<float>();
  const Vec3 helper = std::abs(a.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  const Vec3 u = glm::normalize(glm::cross(a, helper));
  const Vec3 v = glm::cross(a, u);
  return a * cosT + (u * std::cos(phi) + v * std::sin(phi)) * sinT;
}

Primitive ShapeOf(PrimitiveShape shape, float size) {
  switch (shape) {
    case PrimitiveShape::Box:
      return Primitive::Box(Vec3(size));
    case PrimitiveShape::Quad:
      return Primitive::Quad(size, size);
    default:
      return Primitive::Sphere(size * 0.5f);
  }
}

}  // namespace

void ParticleEffect::OnCreate() {
  // Each effect draws from its own source so that two effects playing in one frame differ, and a run with
  // the same seed is still the same run.
  random = GetGameObject().GetEngine().RandomFor("particles/" + std::to_string(GetGameObject().Sequence()));
}

void ParticleEffect::OnEnable() {
  if (Settings.PlayOnEnable) Play();
}

void ParticleEffect::OnDisable() { Clear(); }

int ParticleEffect::AliveCount() const {
  return static_cast<int>(
      std::count_if(particles.begin(), particles.end(), [](const Particle& p) { return p.Life > 0; }));
}

ParticleEffect::Particle& ParticleEffect::NextSlot() {
  const std::size_t wanted = static_cast<std::size_t>(std::max(0, Settings.Count));
  // Mesh renderers are made on the first burst and reused, so an effect that never plays costs nothing.
  while (particles.size() < wanted) {
    Particle p;
    p.Mesh =
        &GetGameObject().AddComponent<MeshRenderer>(ShapeOf(Settings.Shape, Settings.StartSize), Settings.StartColour);
    p.Mesh->SetVisible(false);
    particles.push_back(p);
  }
  // Free slots first, then the oldest live one.
  for (std::size_t i = 0; i < particles.size(); ++i) {
    Particle& p = particles[(nextSlot + i) % particles.size()];
    if (p.Life <= 0) {
      nextSlot = (nextSlot + i + 1) % particles.size();
      return p;
    }
  }
  auto oldest = std::max_element(particles.begin(), particles.end(),
                                 [](const Particle& a, const Particle& b) { return a.Age / a.Life < b.Age / b.Life; });
  return *oldest;
}

void ParticleEffect::Play() {
  if (Settings.Count <= 0 || Settings.Lifetime <= 0) return;
  ++plays;
  const Vec3 origin = GetTransform().Position();
  for (int i = 0; i < Settings.Count; ++i) {
    Particle& p = NextSlot();
    p.Position = origin;
    const float speed = Settings.Speed * (1.0f - Settings.SpeedJitter * random.Value());
    p.Velocity = DirectionInCone(random, Settings.Direction, Settings.SpreadDegrees) * speed;
    p.Age = 0;
    p.Life = Settings.Lifetime * (1.0f - std::clamp(Settings.LifetimeJitter, 0.0f, 0.95f) * random.Value());
    Show(p);
  }
}

void ParticleEffect::Clear() {
  for (Particle& p : particles) {
    p.Life = 0;
    p.Age = 0;
    if (p.Mesh) p.Mesh->SetVisible(false);
  }
}

void ParticleEffect::Show(Particle& p) {
  const float t = std::clamp(p.Age / p.Life, 0.0f, 1.0f);
  p.Mesh->SetShape(ShapeOf(Settings.Shape, Settings.StartSize + (Settings.EndSize - Settings.StartSize) * t));
  p.Mesh->SetColour(LerpColour(Settings.StartColour, Settings.EndColour, t));
  // The renderer places a mesh's centre in its object's space; the particle lives in the world.
  p.Mesh->SetCentre(GetTransform().InverseTransformPoint(p.Position));
  p.Mesh->SetVisible(true);
}

void ParticleEffect::OnUpdate() {
  const float dt = GetGameObject().GetEngine().DeltaTime();
  if (dt <= 0) return;
  const float keep = std::max(0.0f, 1.0f - Settings.Drag * dt);
  for (Particle& p : particles) {
    if (p.Life <= 0) continue;
    p.Age += dt;
    if (p.Age >= p.Life) {
      p.Life = 0;
      p.Mesh->SetVisible(false);
      continue;
    }
    p.Velocity = (p.Velocity + Settings.Gravity * dt) * keep;
    p.Position += p.Velocity * dt;
    Show(p);
  }
}

}  // namespace lr

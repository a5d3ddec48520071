// Particle effects: a burst of short-lived particles (dust behind a slide, a firework) that fly from the
// effect's object, fall under their own gravity, fade and shrink. Each live particle is drawn as a small
// primitive by the renderer (the null renderer counts it among the meshes). Particles advance on game time,
// so a paused game freezes them. Main thread only. Depends on core and the mesh renderer only.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/render/Primitive.h"
#include "platform/ui/Colour.h"

namespace lr {

class MeshRenderer;

struct ParticleSettings {
  int Count = 12;                    // particles per Play
  float Lifetime = 0.6f;             // seconds of game time
  float LifetimeJitter = 0.2f;       // each particle lives Lifetime x [1 - jitter, 1]
  Vec3 Direction{0.0f, 1.0f, 0.0f};  // world direction of the burst
  float SpreadDegrees = 30.0f;       // half-angle of the cone around Direction
  float Speed = 3.0f;                // world units per second at birth
  float SpeedJitter = 0.3f;          // each particle starts at Speed x [1 - jitter, 1]
  Vec3 Gravity{0.0f, -9.81f, 0.0f};
  float Drag = 0.0f;        // fraction of velocity lost per second
  float StartSize = 0.15f;  // diameter
  float EndSize = 0.02f;
  PrimitiveShape Shape = PrimitiveShape::Sphere;
  Colour StartColour = Colour::White();
  Colour EndColour{1.0f, 1.0f, 1.0f, 0.0f};
  bool PlayOnEnable = false;
};

class ParticleEffect : public Component {
 public:
  ParticleEffect() = default;
  explicit ParticleEffect(ParticleSettings settings) : Settings(settings) {}

  // A new burst of Settings.Count particles from the object's present world position; particles of an
  // earlier burst that are still alive are replaced from the oldest.
  void Play();
  // Removes every live particle at once.
  void Clear();

  bool IsPlaying() const { return AliveCount() > 0; }
  int AliveCount() const;
  long long PlayCount() const { return plays; }

  // Read at each Play and each step; a builder sets it before the effect first plays.
  ParticleSettings Settings;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnUpdate() override;
  void OnDisable() override;

 private:
  struct Particle {
    Vec3 Position{0.0f};  // world
    Vec3 Velocity{0.0f};
    float Age = 0;
    float Life = 0;  // 0: free
    MeshRenderer* Mesh = nullptr;
  };

  Particle& NextSlot();
  void Show(Particle& p);

  std::vector<Particle> particles;
  std::size_t nextSlot = 0;
  long long plays = 0;
  Random random{1};
};

}  // namespace lr

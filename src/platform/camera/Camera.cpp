// Cameras and the lookup of the main one.
#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/core/Engine.h"

namespace lr {

namespace {
// Enabled cameras of every engine, in the order they were enabled; each leaves on its disabling.
std::vector<Camera*>& EnabledCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

Camera::~Camera() { std::erase(EnabledCameras(), this); }

float Camera::FieldOfViewFor(float aspect) const {
  if (!(narrowestAspect > 0.0f) || !(aspect > 0.0f) || aspect >= narrowestAspect) return fieldOfView;
  // Keep the horizontal half-angle the narrowest aspect gives: tan(h) = tan(v / 2) x aspect.
  const float halfTan = std::tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f) * narrowestAspect / aspect;
  return std::min(2.0f * std::atan(halfTan) * 180.0f / std::numbers::pi_v<float>, 170.0f);
}

void Camera::OnEnable() {
  std::erase(EnabledCameras(), this);
  EnabledCameras().push_back(this);
}

void Camera::OnDisable() { std::erase(EnabledCameras(), this); }

Camera* Camera::Main() {
  if (!Engine::HasCurrent()) return nullptr;
  const Engine* engine = &Engine::Current();
  const auto& cameras = EnabledCameras();
  for (auto it = cameras.rbegin(); it != cameras.rend(); ++it)
    if ((*it)->isMain && &(*it)->GetGameObject().GetEngine() == engine && (*it)->IsActiveAndEnabled()) return *it;
  return nullptr;
}

}  // namespace lr

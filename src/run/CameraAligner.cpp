// Faces its object the way the main camera faces.
#include "run/CameraAligner.h"

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"

void CameraAligner::OnUpdate() {
  if (const lr::Camera* camera = lr::Camera::Main()) GetTransform().SetRotation(camera->GetTransform().Rotation());
}

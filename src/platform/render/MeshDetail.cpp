// The detail of a shape from its size on the screen.
#include "platform/render/MeshDetail.h"

#include <algorithm>

namespace lr {

float PixelsAcross(const MeshDraw& draw, const CameraView& camera, float viewportHeight) {
  const Vec3 size = glm::abs(draw.Shape.Size);
  const float extent = std::max({glm::length(Vec3(draw.World[0])) * size.x, glm::length(Vec3(draw.World[1])) * size.y,
                                 glm::length(Vec3(draw.World[2])) * size.z});
  const glm::vec4 clip = camera.Projection * (camera.View * draw.World[3]);
  // w is the distance along the view for a perspective projection, and 1 for an orthographic one.
  if (clip.w <= 1e-4f) return 0.0f;
  return extent * camera.Projection[1][1] * 0.5f * viewportHeight / clip.w;
}

MeshDetail DetailOnScreen(const MeshDraw& draw, const CameraView& camera, float viewportHeight) {
  const float pixels = PixelsAcross(draw, camera, viewportHeight);
  if (pixels <= 0.0f || pixels >= MiddleDetailBelowPixels) return MeshDetail::Near;
  return pixels < FarDetailBelowPixels ? MeshDetail::Far : MeshDetail::Middle;
}

}  // namespace lr

// A shape's detail from its size on the screen: measured through the camera the renderer draws with, at
// each viewport height, with the object's own scale counted and nothing coarse at or behind the camera.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshDetail.h"

namespace lr::test {
namespace {

// A camera at the origin looking down +z of the world (-z of its own space), 60 degrees high.
CameraView Camera(float aspect) {
  CameraView view;
  view.View = glm::lookAt(Vec3(0.0f), Vec3(0, 0, 1), Vec3(0, 1, 0));
  view.Projection = glm::perspective(glm::radians(60.0f), aspect, 0.3f, 500.0f);
  return view;
}

MeshDraw At(Primitive shape, Vec3 where, float scale = 1.0f) {
  MeshDraw draw;
  draw.Shape = shape;
  draw.World = glm::scale(glm::translate(glm::mat4(1.0f), where), Vec3(scale));
  return draw;
}

TEST(MeshDetail, AShapeTurnsCoarserOnlyWhenItShowsUnderEachPixelBound) {
  // A ball 0.6 across at distance d in a viewport h pixels high shows 0.6 * (h / 2) / (d tan 30) pixels.
  struct Case {
    const char* what;
    MeshDraw draw;
    float height;
    MeshDetail want;
  };
  const Case cases[] = {
      {"a ball near the camera", At(Primitive::Sphere(0.3f), {0, 0, 5}), 1280, MeshDetail::Near},
      {"a ball a little further", At(Primitive::Sphere(0.3f), {0, 0, 15}), 1280, MeshDetail::Middle},
      {"a ball far down the track", At(Primitive::Sphere(0.3f), {0, 0, 30}), 1280, MeshDetail::Far},
      {"the same ball on a taller screen", At(Primitive::Sphere(0.3f), {0, 0, 30}), 2532, MeshDetail::Middle},
      {"off to the side, at the same distance", At(Primitive::Sphere(0.3f), {12, 0, 30}), 1280, MeshDetail::Far},
      {"scaled up by its object", At(Primitive::Sphere(0.3f), {0, 0, 30}, 4.0f), 1280, MeshDetail::Near},
      {"a long capsule goes by its length", At(Primitive::Capsule(0.1f, 3.0f), {0, 0, 30}), 1280, MeshDetail::Near},
      {"behind the camera", At(Primitive::Sphere(0.3f), {0, 0, -60}), 1280, MeshDetail::Near},
      {"at the camera", At(Primitive::Sphere(0.3f), {0, 0, 0}), 1280, MeshDetail::Near},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DetailOnScreen(c.draw, Camera(0.5625f), c.height), c.want)
        << PixelsAcross(c.draw, Camera(0.5625f), c.height) << " pixels";
  }
  // The bound itself, from the formula above: 0.6 * 640 / (d * tan 30) = 32 at d = 20.78.
  EXPECT_NEAR(PixelsAcross(At(Primitive::Sphere(0.3f), {0, 0, 20.78f}), Camera(0.5625f), 1280), 32.0f, 0.05f);
}

}  // namespace
}  // namespace lr::test

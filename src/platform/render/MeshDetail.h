// How finely a shape is drawn, from how large it shows on the screen. Depends on the draw list's types only.
#pragma once

#include "platform/render/DrawList.h"
#include "platform/render/PrimitiveMesh.h"

namespace lr {

// Below these many pixels across, a round shape takes a coarser mesh. A polygon of n sides strays from its
// circle by r (1 - cos(pi / n)): with 8 sides under 32 pixels, and 12 under 58, that is at most a pixel.
inline constexpr float FarDetailBelowPixels = 32.0f;
inline constexpr float MiddleDetailBelowPixels = 58.0f;

// How many pixels across the shape shows at most (its largest extent, at its centre's distance), in a
// viewport `viewportHeight` pixels high; 0 for a shape at or behind the camera's plane.
float PixelsAcross(const MeshDraw& draw, const CameraView& camera, float viewportHeight);
// Far for a shape under FarDetailBelowPixels across, Middle under MiddleDetailBelowPixels, else Near.
MeshDetail DetailOnScreen(const MeshDraw& draw, const CameraView& camera, float viewportHeight);

}  // namespace lr

// Triangle meshes of the primitive shapes. Each shape has one mesh of unit size (a capsule one for each
// proportion of height to diameter, to the percent; a bevelled box one for each proportion of its cut to its
// extents, to the thousandth), scaled to the primitive's size when drawn, so a
// renderer keeps a handful of meshes whatever sizes the scene uses. Depends on core math only.
#pragma once

#include <compare>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Primitive.h"

namespace lr {

struct MeshVertex {
  Vec3 Position{0.0f};
  Vec3 Normal{0.0f, 1.0f, 0.0f};
};

struct MeshData {
  std::vector<MeshVertex> Vertices;
  std::vector<std::uint32_t> Indices;  // triangles
};

// How finely a round shape (a sphere, a capsule, a cylinder) is cut, for the size it shows on the screen
// (MeshDetail.h): Near 16 segments around, Middle 12, Far 8. Other shapes have one mesh.
enum class MeshDetail { Near, Middle, Far };

// Which unit mesh draws a primitive.
struct MeshKey {
  PrimitiveShape Shape = PrimitiveShape::Box;
  int CapsuleHeightPercent = 0;  // a capsule's height in percent of its diameter (at least 100); 0 otherwise
  // A bevelled box's cut in thousandths of its extent along x, y and z (1 to 490); 0 otherwise.
  int BevelX = 0, BevelY = 0, BevelZ = 0;
  MeshDetail Detail = MeshDetail::Near;
  friend auto operator<=>(const MeshKey&, const MeshKey&) = default;
};

MeshKey MeshKeyFor(const Primitive& primitive);
MeshKey MeshKeyFor(const Primitive& primitive, MeshDetail detail);
// Centred on the origin, in a box of 1 x 1 x 1 (a capsule: diameter 1, its height from the key; a plane
// or a quad: no thickness). Flat faces have vertices of their own, so their edges stay sharp.
MeshData BuildUnitMesh(const MeshKey& key);
// Takes the key's unit mesh to the primitive's size. Flat or zero extents are kept a hair above zero so
// the matrix stays invertible for the normals.
glm::mat4 UnitMeshScale(const Primitive& primitive);

}  // namespace lr

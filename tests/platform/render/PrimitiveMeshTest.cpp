// The primitive meshes: scaled to their primitive they fill its bounding box exactly, their normals point
// out, and their triangles index real vertices; flat faces light as the faces they are once scaled, and a
// bevelled box's cut is as deep on every face whatever its proportions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/render/PrimitiveMesh.h"

namespace lr::test {
namespace {

constexpr MeshDetail kDetails[] = {MeshDetail::Near, MeshDetail::Middle, MeshDetail::Far};

struct Extent {
  Vec3 Min{std::numeric_limits<float>::max()};
  Vec3 Max{std::numeric_limits<float>::lowest()};
};

TEST(PrimitiveMesh, ScaledMeshFillsThePrimitivesBoxWithOutwardNormals) {
  const std::vector<Primitive> primitives = {
      Primitive::Box({2, 3, 4}),        Primitive::Sphere(1.5f),           Primitive::Capsule(0.5f, 2.0f),
      Primitive::Capsule(0.3f, 1.87f),  Primitive::Capsule(1.0f, 1.0f),    Primitive::Cylinder(0.25f, 3.0f),
      Primitive::Plane(10, 20),         Primitive::Quad(4, 2),             Primitive::BevelBox({7.8f, 0.4f, 0.2f}, 0.05f),
      Primitive::BevelBox({1, 1, 1}, 0.9f),
  };
  for (const Primitive& p : primitives) {
    for (MeshDetail detail : kDetails) {
      SCOPED_TRACE(::testing::Message() << p.Shape << " " << p.Size.x << "x" << p.Size.y << "x" << p.Size.z
                                        << " detail " << static_cast<int>(detail));
      const MeshData mesh = BuildUnitMesh(MeshKeyFor(p, detail));
      const glm::mat4 scale = UnitMeshScale(p);
      ASSERT_FALSE(mesh.Vertices.empty());
      ASSERT_EQ(mesh.Indices.size() % 3, 0u);
      for (std::uint32_t i : mesh.Indices) ASSERT_LT(i, mesh.Vertices.size());

      Extent e;
      const bool flat = p.Shape == PrimitiveShape::Plane || p.Shape == PrimitiveShape::Quad;
      for (const MeshVertex& v : mesh.Vertices) {
        const Vec3 at = Vec3(scale * glm::vec4(v.Position, 1.0f));
        e.Min = glm::min(e.Min, at);
        e.Max = glm::max(e.Max, at);
        EXPECT_NEAR(glm::length(v.Normal), 1.0f, 1e-4f);
        // Solid shapes are convex about their centre, so an outward normal points away from it.
        if (!flat) {
          EXPECT_GT(glm::dot(v.Normal, v.Position), 0.0f);
        }
      }
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(e.Max[axis] - e.Min[axis], p.Size[axis], 1e-3f) << "axis " << axis;
        EXPECT_NEAR(e.Max[axis] + e.Min[axis], 0.0f, 1e-3f) << "axis " << axis;
      }
    }
  }
  EXPECT_EQ(BuildUnitMesh(MeshKeyFor(Primitive::Plane(1, 1))).Vertices[0].Normal, Vec3(0, 1, 0));
  EXPECT_EQ(BuildUnitMesh(MeshKeyFor(Primitive::Quad(1, 1))).Vertices[0].Normal, Vec3(0, 0, -1));
}

TEST(PrimitiveMesh, CapsuleCapsAreRoundAtTheirRadius) {
  const Primitive p = Primitive::Capsule(0.4f, 1.8f);
  const glm::mat4 scale = UnitMeshScale(p);
  const float straight = 1.8f / 2.0f - 0.4f;  // half the length of the straight part
  for (MeshDetail detail : kDetails) {
    for (const MeshVertex& v : BuildUnitMesh(MeshKeyFor(p, detail)).Vertices) {
      const Vec3 at = Vec3(scale * glm::vec4(v.Position, 1.0f));
      // Distance from the segment between the two cap centres.
      const Vec3 nearest(0.0f, std::clamp(at.y, -straight, straight), 0.0f);
      EXPECT_NEAR(glm::distance(at, nearest), 0.4f, 0.4f * 0.01f);
    }
  }
}

TEST(PrimitiveMesh, OnlyRoundShapesHaveACoarseMeshAndItHasFewerTriangles) {
  for (const Primitive& p : {Primitive::Sphere(1), Primitive::Capsule(0.5f, 3), Primitive::Cylinder(1, 2)}) {
    SCOPED_TRACE(::testing::Message() << p.Shape);
    const auto triangles = [&](MeshDetail d) { return BuildUnitMesh(MeshKeyFor(p, d)).Indices.size() / 3; };
    EXPECT_LT(triangles(MeshDetail::Middle), triangles(MeshDetail::Near));
    EXPECT_LT(triangles(MeshDetail::Far), triangles(MeshDetail::Middle));
  }
  for (const Primitive& p : {Primitive::Box({1, 2, 3}), Primitive::BevelBox({1, 1, 1}, 0.1f), Primitive::Plane(1, 1)}) {
    SCOPED_TRACE(::testing::Message() << p.Shape);
    EXPECT_EQ(MeshKeyFor(p, MeshDetail::Far), MeshKeyFor(p));
    EXPECT_EQ(MeshKeyFor(p, MeshDetail::Middle), MeshKeyFor(p));
  }
}

TEST(PrimitiveMesh, CapsulesShareAMeshPerProportionAndOthersOnePerShape) {
  EXPECT_EQ(MeshKeyFor(Primitive::Capsule(0.5f, 2)), MeshKeyFor(Primitive::Capsule(1.0f, 4)));
  EXPECT_NE(MeshKeyFor(Primitive::Capsule(0.5f, 2)), MeshKeyFor(Primitive::Capsule(0.5f, 3)));
  EXPECT_EQ(MeshKeyFor(Primitive::Box({1, 2, 3})), MeshKeyFor(Primitive::Box({9, 9, 9})));
  // A capsule too short for its caps is a sphere's proportion, never less.
  EXPECT_EQ(MeshKeyFor(Primitive::Capsule(1, 0.5f)).CapsuleHeightPercent, 100);
}

// Where a unit-mesh vertex and its normal end up once the mesh is scaled to the primitive, as the renderer
// takes them (the normal through the inverse transpose).
struct Scaled {
  std::vector<Vec3> At, Normal;
};
Scaled ScaledMesh(const Primitive& p, const MeshData& mesh) {
  const glm::mat4 scale = UnitMeshScale(p);
  const glm::mat3 normals = glm::inverseTranspose(glm::mat3(scale));
  Scaled out;
  for (const MeshVertex& v : mesh.Vertices) {
    out.At.push_back(Vec3(scale * glm::vec4(v.Position, 1.0f)));
    out.Normal.push_back(glm::normalize(normals * v.Normal));
  }
  return out;
}

TEST(PrimitiveMesh, FlatFacesAreLitAsTheFacesTheyAreOnceScaled) {
  // Long thin boxes, as rails, chords and planks are: a normal made for the unit cube would tilt here.
  for (const Primitive& p : {Primitive::Box({7.8f, 0.4f, 0.2f}), Primitive::BevelBox({7.8f, 0.4f, 0.2f}, 0.05f),
                             Primitive::BevelBox({0.3f, 5.3f, 0.3f}, 0.05f), Primitive::BevelBox({2, 1, 3}, 0.2f)}) {
    SCOPED_TRACE(::testing::Message() << p.Shape << " " << p.Size.x << "x" << p.Size.y << "x" << p.Size.z);
    const MeshData mesh = BuildUnitMesh(MeshKeyFor(p));
    const Scaled s = ScaledMesh(p, mesh);
    for (std::size_t i = 0; i + 2 < mesh.Indices.size(); i += 3) {
      const std::uint32_t a = mesh.Indices[i], b = mesh.Indices[i + 1], c = mesh.Indices[i + 2];
      Vec3 face = glm::cross(s.At[b] - s.At[a], s.At[c] - s.At[a]);
      ASSERT_GT(glm::length(face), 1e-7f) << "a degenerate triangle at " << i;
      face = glm::normalize(face);
      for (std::uint32_t v : {a, b, c}) EXPECT_NEAR(std::abs(glm::dot(face, s.Normal[v])), 1.0f, 1e-4f) << "triangle " << i;
    }
  }
}

TEST(PrimitiveMesh, ABevelledBoxIsCutAsDeepOnEveryFace) {
  struct Case {
    Vec3 size;
    float bevel, cut;  // the cut asked for and the one expected (kept under half the smallest extent)
  };
  const Case cases[] = {{{7.8f, 0.4f, 0.2f}, 0.05f, 0.05f}, {{0.3f, 5.3f, 0.3f}, 0.04f, 0.04f},
                        {{1.0f, 1.0f, 1.0f}, 0.8f, 0.49f}, {{2.0f, 0.1f, 1.0f}, 0.3f, 0.049f}};
  for (const Case& c : cases) {
    const Primitive p = Primitive::BevelBox(c.size, c.bevel);
    SCOPED_TRACE(::testing::Message() << c.size.x << "x" << c.size.y << "x" << c.size.z << " bevel " << c.bevel);
    const Scaled s = ScaledMesh(p, BuildUnitMesh(MeshKeyFor(p)));
    // On each face (the vertices whose normal is the face's axis) the corners stand the cut in from the edges,
    // to the key's rounding of a thousandth of the extent.
    for (int axis = 0; axis < 3; ++axis) {
      Vec3 reach(0.0f);
      int onFace = 0;
      for (std::size_t i = 0; i < s.At.size(); ++i) {
        if (s.Normal[i][axis] < 0.9999f) continue;
        ++onFace;
        EXPECT_NEAR(s.At[i][axis], c.size[axis] * 0.5f, 1e-4f);
        reach = glm::max(reach, glm::abs(s.At[i]));
      }
      ASSERT_EQ(onFace, 4) << "axis " << axis;
      for (int other = 0; other < 3; ++other) {
        if (other == axis) continue;
        EXPECT_NEAR(c.size[other] * 0.5f - reach[other], c.cut, c.size[other] * 1e-3f) << "face " << axis << " along " << other;
      }
    }
  }
  // Boxes of one proportion share a mesh; another cut is another mesh.
  EXPECT_EQ(MeshKeyFor(Primitive::BevelBox({1, 2, 3}, 0.1f)), MeshKeyFor(Primitive::BevelBox({2, 4, 6}, 0.2f)));
  EXPECT_NE(MeshKeyFor(Primitive::BevelBox({1, 2, 3}, 0.1f)), MeshKeyFor(Primitive::BevelBox({1, 2, 3}, 0.2f)));
}

}  // namespace
}  // namespace lr::test

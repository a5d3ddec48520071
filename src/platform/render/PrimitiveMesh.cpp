// Unit meshes of the primitive shapes.
#include "platform/render/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lr {

namespace {

// How finely a round shape is cut: segments around the y axis, rings from pole to pole of a sphere (a
// capsule's caps take half each). Every triangle costs a software renderer its set-up, so a shape that shows
// small takes fewer (MeshDetail.h says when).
struct Tessellation {
  int Segments, Rings;
};
constexpr Tessellation Near{16, 10};
constexpr Tessellation Middle{12, 8};
constexpr Tessellation Far{8, 6};
constexpr float Pi = std::numbers::pi_v<float>;

void AddQuad(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
  const auto base = static_cast<std::uint32_t>(mesh.Vertices.size());
  for (Vec3 p : {a, b, c, d}) mesh.Vertices.push_back({p, normal});
  mesh.Indices.insert(mesh.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData Box() {
  MeshData mesh;
  // One face per axis direction, each with its own vertices so the edges stay sharp.
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      Vec3 n(0.0f);
      n[axis] = side;
      Vec3 u(0.0f), v(0.0f);
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      const Vec3 c = n * 0.5f;
      AddQuad(mesh, c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
  }
  return mesh;
}

void AddTriangle(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 normal) {
  const auto base = static_cast<std::uint32_t>(mesh.Vertices.size());
  for (Vec3 p : {a, b, c}) mesh.Vertices.push_back({p, normal});
  mesh.Indices.insert(mesh.Indices.end(), {base, base + 1, base + 2});
}

// A unit box with its edges cut `cut[axis]` in from each face along that axis (fractions of the unit
// extent). The normals are those of the unit mesh's own faces: scaled to the primitive's size through the
// normal matrix they come out as the scaled faces' normals, so a cut lights at 45 degrees in any box.
MeshData BevelBox(Vec3 cut) {
  MeshData mesh;
  const Vec3 inner = Vec3(0.5f) - cut;  // where the cuts meet each face
  // The faces, each shrunk by the cuts along its two other axes.
  for (int axis = 0; axis < 3; ++axis) {
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    for (float side : {-1.0f, 1.0f}) {
      Vec3 n(0.0f), u(0.0f), v(0.0f);
      n[axis] = side;
      u[a] = inner[a];
      v[b] = inner[b];
      const Vec3 c = n * 0.5f;
      AddQuad(mesh, c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
  }
  // The cuts along the edges: an edge where faces a and b meet runs along the third axis.
  for (int along = 0; along < 3; ++along) {
    const int a = (along + 1) % 3, b = (along + 2) % 3;
    for (float sa : {-1.0f, 1.0f})
      for (float sb : {-1.0f, 1.0f}) {
        Vec3 onA(0.0f), onB(0.0f), n(0.0f), e(0.0f);
        onA[a] = sa * 0.5f;
        onA[b] = sb * inner[b];
        onB[a] = sa * inner[a];
        onB[b] = sb * 0.5f;
        n[a] = sa * cut[b];
        n[b] = sb * cut[a];
        e[along] = inner[along];
        AddQuad(mesh, onA - e, onA + e, onB + e, onB - e, glm::normalize(n));
      }
  }
  // A triangle at each corner between its three cuts.
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        const Vec3 s(sx, sy, sz);
        const Vec3 x = s * Vec3(0.5f, inner.y, inner.z), y = s * Vec3(inner.x, 0.5f, inner.z),
                   z = s * Vec3(inner.x, inner.y, 0.5f);
        Vec3 n = glm::normalize(glm::cross(y - x, z - x));
        if (glm::dot(n, s) < 0.0f) n = -n;
        AddTriangle(mesh, x, y, z, n);
      }
  return mesh;
}

// A surface of revolution about y: profile points (radius, y) with their profile normals (nr, ny),
// joined ring to ring.
struct ProfilePoint {
  float Radius, Y, NormalRadius, NormalY;
};

void AddRevolution(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments) {
  const auto base = static_cast<std::uint32_t>(mesh.Vertices.size());
  for (const ProfilePoint& p : profile) {
    for (int s = 0; s <= segments; ++s) {
      const float a = 2.0f * Pi * static_cast<float>(s) / segments;
      const float cx = std::cos(a), sz = std::sin(a);
      mesh.Vertices.push_back({{p.Radius * cx, p.Y, p.Radius * sz},
                               glm::normalize(Vec3(p.NormalRadius * cx, p.NormalY, p.NormalRadius * sz))});
    }
  }
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r + 1 < profile.size(); ++r) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      const std::uint32_t a = base + r * row + s, b = a + 1, c = a + row, d = c + 1;
      mesh.Indices.insert(mesh.Indices.end(), {a, c, b, b, c, d});
    }
  }
}

// Half a sphere of radius r about (0, centreY, 0): the upper one from the equator to the pole, or the lower.
void AddCapProfile(std::vector<ProfilePoint>& profile, float r, float centreY, bool upper, int rings) {
  const int steps = rings / 2;
  for (int i = 0; i <= steps; ++i) {
    // From the pole to the equator for the lower cap, the equator to the pole for the upper one.
    const float t = static_cast<float>(upper ? i : steps - i) / steps;
    const float polar = t * Pi / 2.0f;  // 0 at the equator
    const float ny = std::sin(polar) * (upper ? 1.0f : -1.0f);
    const float nr = std::cos(polar);
    profile.push_back({r * nr, centreY + r * ny, nr, ny});
  }
}

MeshData Sphere(Tessellation t) {
  MeshData mesh;
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= t.Rings; ++i) {
    const float polar = Pi * static_cast<float>(i) / t.Rings;  // from the south pole up
    const float ny = -std::cos(polar), nr = std::sin(polar);
    profile.push_back({0.5f * nr, 0.5f * ny, nr, ny});
  }
  AddRevolution(mesh, profile, t.Segments);
  return mesh;
}

MeshData Capsule(float height, Tessellation t) {
  MeshData mesh;
  const float half = std::max(height / 2.0f - 0.5f, 0.0f);  // half the straight part
  std::vector<ProfilePoint> profile;
  AddCapProfile(profile, 0.5f, -half, false, t.Rings);
  AddCapProfile(profile, 0.5f, half, true, t.Rings);
  AddRevolution(mesh, profile, t.Segments);
  return mesh;
}

void AddDisc(MeshData& mesh, float y, float ny, int segments) {
  const auto centre = static_cast<std::uint32_t>(mesh.Vertices.size());
  mesh.Vertices.push_back({{0.0f, y, 0.0f}, {0.0f, ny, 0.0f}});
  for (int s = 0; s <= segments; ++s) {
    const float a = 2.0f * Pi * static_cast<float>(s) / segments;
    mesh.Vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0.0f, ny, 0.0f}});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
    mesh.Indices.insert(mesh.Indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

MeshData Cylinder(Tessellation t) {
  MeshData mesh;
  AddRevolution(mesh, {{0.5f, -0.5f, 1.0f, 0.0f}, {0.5f, 0.5f, 1.0f, 0.0f}}, t.Segments);
  AddDisc(mesh, -0.5f, -1.0f, t.Segments);
  AddDisc(mesh, 0.5f, 1.0f, t.Segments);
  return mesh;
}

bool IsRound(PrimitiveShape shape) {
  return shape == PrimitiveShape::Sphere || shape == PrimitiveShape::Capsule || shape == PrimitiveShape::Cylinder;
}

}  // namespace

MeshKey MeshKeyFor(const Primitive& p, MeshDetail detail) {
  MeshKey key = MeshKeyFor(p);
  if (IsRound(p.Shape)) key.Detail = detail;
  return key;
}

MeshKey MeshKeyFor(const Primitive& p) {
  if (p.Shape == PrimitiveShape::BevelBox) {
    const Vec3 extent = glm::max(glm::abs(p.Size), Vec3(1e-6f));
    // One depth on every face: a cut too deep for the thinnest side is cut back on all of them.
    const float bevel = std::min(std::abs(p.Bevel), 0.49f * std::min({extent.x, extent.y, extent.z}));
    auto permille = [&](float along) { return std::clamp(static_cast<int>(std::lround(bevel / along * 1000.0f)), 1, 490); };
    return {p.Shape, 0, permille(extent.x), permille(extent.y), permille(extent.z)};
  }
  if (p.Shape != PrimitiveShape::Capsule) return {p.Shape, 0};
  const float diameter = std::max(std::abs(p.Size.x), 1e-6f);
  const float ratio = std::abs(p.Size.y) / diameter;
  return {p.Shape, std::max(100, static_cast<int>(std::lround(ratio * 100.0f)))};
}

MeshData BuildUnitMesh(const MeshKey& key) {
  const Tessellation t = key.Detail == MeshDetail::Far ? Far : key.Detail == MeshDetail::Middle ? Middle : Near;
  switch (key.Shape) {
    case PrimitiveShape::Box: return Box();
    case PrimitiveShape::Sphere: return Sphere(t);
    case PrimitiveShape::Capsule:
      return Capsule(static_cast<float>(std::max(key.CapsuleHeightPercent, 100)) / 100.0f, t);
    case PrimitiveShape::Cylinder: return Cylinder(t);
    case PrimitiveShape::BevelBox: {
      return BevelBox(Vec3(static_cast<float>(key.BevelX), static_cast<float>(key.BevelY), static_cast<float>(key.BevelZ)) /
                      1000.0f);
    }
    case PrimitiveShape::Plane: {
      MeshData mesh;
      AddQuad(mesh, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
      return mesh;
    }
    case PrimitiveShape::Quad: {
      MeshData mesh;
      AddQuad(mesh, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
      return mesh;
    }
  }
  return {};
}

glm::mat4 UnitMeshScale(const Primitive& p) {
  Vec3 scale = p.Size;
  if (p.Shape == PrimitiveShape::Capsule) {
    // The unit capsule is already as tall as its key says, in diameters; y takes out the rounding to the
    // percent, so the caps are off round by half a percent at most while the extent is exact.
    const MeshKey key = MeshKeyFor(p);
    scale.y = p.Size.y / (static_cast<float>(key.CapsuleHeightPercent) / 100.0f);
  }
  for (int i = 0; i < 3; ++i)
    if (std::abs(scale[i]) < 1e-6f) scale[i] = scale[i] < 0 ? -1e-6f : 1e-6f;
  return glm::scale(glm::mat4(1.0f), scale);
}

}  // namespace lr

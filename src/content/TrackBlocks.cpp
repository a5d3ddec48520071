// The track block templates and the starting block. Every block runs from its local z = 0 to its far end,
// where its creation point is; lanes are 2.75 apart around x = 0 and the ground is at y = 0. Every block
// leaves a way through: a low hurdle is jumped, a high board is slid under, a wall is steered round, and
// obstacles stand at least 12 units apart along the track (two lane changes take about 4).
#include "content/TrackBlocks.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/Collectibles.h"
#include "content/Figure.h"
#include "content/Shapes.h"
#include "platform/core/Engine.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/MeshRenderer.h"
#include "track/BaseObstacle.h"
#include "track/EnemyObstacle.h"
#include "track/SeeThrough.h"
#include "track/StepJumpingObstacle.h"
#include "track/TrackBlock.h"

namespace {

using lr::Colour;
using lr::Primitive;
using lr::Vec2;
using lr::Vec3;

constexpr float kBlockLength = 40.0f;
constexpr float kLane = 2.75f;
constexpr float kTrackWidth = 3.0f * kLane + 0.75f;
constexpr float kLaneWidth = 2.3f;  // an obstacle's width in its lane; the gap lets a neighbour pass

enum Lanes : unsigned { Left = 1, Middle = 2, Right = 4, AllLanes = 7 };
constexpr std::array<float, 3> kLaneX{-kLane, 0.0f, kLane};

// Colours of the finished look.
constexpr Colour kAsphalt{0.23f, 0.25f, 0.30f, 1.0f};
constexpr Colour kLaneLine{0.92f, 0.92f, 0.86f, 1.0f};
constexpr Colour kKerbRed{0.85f, 0.18f, 0.20f, 1.0f};
constexpr Colour kKerbWhite{0.95f, 0.95f, 0.95f, 1.0f};
constexpr Colour kGrass{0.36f, 0.66f, 0.32f, 1.0f};
constexpr Colour kTrunk{0.45f, 0.30f, 0.18f, 1.0f};
constexpr Colour kLeaves{0.20f, 0.55f, 0.25f, 1.0f};
constexpr Colour kLeavesAlt{0.45f, 0.70f, 0.22f, 1.0f};
constexpr Colour kHurdle{0.98f, 0.55f, 0.10f, 1.0f};
constexpr Colour kHurdleStripe{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Colour kBoard{0.98f, 0.82f, 0.15f, 1.0f};
constexpr Colour kBoardStripe{0.12f, 0.12f, 0.14f, 1.0f};
constexpr Colour kPost{0.70f, 0.72f, 0.78f, 1.0f};
constexpr Colour kPostDark{0.30f, 0.32f, 0.36f, 1.0f};
constexpr Colour kLamp{1.0f, 0.72f, 0.10f, 1.0f};
constexpr Colour kCasting{0.55f, 0.56f, 0.58f, 1.0f};
constexpr std::array<Colour, 3> kWoods{Colour{0.74f, 0.52f, 0.30f, 1.0f}, Colour{0.66f, 0.45f, 0.26f, 1.0f},
                                       Colour{0.80f, 0.60f, 0.36f, 1.0f}};
constexpr std::array<Colour, 3> kWalls{Colour{0.18f, 0.42f, 0.82f, 1.0f}, Colour{0.82f, 0.24f, 0.22f, 1.0f},
                                       Colour{0.16f, 0.62f, 0.55f, 1.0f}};
constexpr std::array<Colour, 4> kBuildings{Colour{0.93f, 0.86f, 0.74f, 1.0f}, Colour{0.70f, 0.80f, 0.92f, 1.0f},
                                           Colour{0.95f, 0.72f, 0.62f, 1.0f}, Colour{0.82f, 0.88f, 0.78f, 1.0f}};

lr::GameObject& Piece(lr::Transform& parent, const std::string& name, Primitive shape, Colour colour, Vec3 position,
                      Vec3 euler = Vec3(0.0f)) {
  lr::GameObject& o = lr::GameObject::Create(name, &parent);
  o.GetTransform().SetLocalPosition(position);
  if (euler != Vec3(0.0f)) o.GetTransform().SetLocalEulerAngles(euler);
  o.AddComponent<lr::MeshRenderer>(shape, colour);
  return o;
}

using shapes::Mesh;

// The shadow an obstacle casts on the asphalt under the light (which falls from behind and to the side):
// a darker patch of the width and depth given, a little offset along the light. Opaque, so it costs one
// more instance in the track's batch.
void Shadow(lr::GameObject& o, float width, float depth, Vec3 centre) {
  constexpr Colour kShade{0.14f, 0.15f, 0.19f, 1.0f};
  Mesh(o, Primitive::Box({width, 0.01f, depth}), kShade, {centre.x + 0.12f, 0.026f, centre.z + 0.25f});
}

lr::BoxCollider& Trigger(lr::GameObject& o, Vec3 size, Vec3 centre) {
  auto& box = o.AddComponent<lr::BoxCollider>();
  box.SetIsTrigger(true);
  box.SetSize(size);
  box.SetCenter(centre);
  return box;
}

// The lane span covered by a set of lanes: the centre x and the width, for neighbouring lanes only.
struct Span {
  float x, width;
};
Span SpanOf(unsigned lanes) {
  int first = -1, last = -1;
  for (int i = 0; i < 3; ++i)
    if (lanes & (1u << i)) {
      if (first < 0) first = i;
      last = i;
    }
  const float from = kLaneX[static_cast<std::size_t>(first)] - kLaneWidth * 0.5f;
  const float to = kLaneX[static_cast<std::size_t>(last)] + kLaneWidth * 0.5f;
  return {(from + to) * 0.5f, to - from};
}

// Ground, lane lines, kerbs, verges and a little scenery; `variant` changes the scenery between templates.
// The unmoving shapes share one object: a pooled block costs the frame per object, even while it waits.
void BuildGround(lr::Transform& root, float zFrom, float zTo, int variant) {
  const float length = zTo - zFrom;
  const float mid = (zFrom + zTo) * 0.5f;
  // Every block's asphalt and verges are alike and reach a little into the next block, so the track runs on
  // without a seam; the scenery tells the blocks apart.
  lr::GameObject& ground = Piece(root, "Ground", Primitive::Box({kTrackWidth, 0.2f, length + 0.1f}), kAsphalt,
                                 {0.0f, -0.1f, mid});
  // Solid, so a runner's ragdoll lands on the track.
  auto& floor = ground.AddComponent<lr::BoxCollider>();
  floor.SetSize({kTrackWidth + 8.0f, 0.2f, length});

  lr::GameObject& scenery = lr::GameObject::Create("Scenery", &root);
  for (float x : {-kLane * 0.5f, kLane * 0.5f})
    Mesh(scenery, Primitive::Box({0.12f, 0.02f, length - 1.0f}), kLaneLine, {x, 0.01f, mid});
  for (float side : {-1.0f, 1.0f}) {
    const float kerbX = side * (kTrackWidth * 0.5f + 0.2f);
    Mesh(scenery, Primitive::Box({0.4f, 0.15f, length + 0.1f}), kKerbWhite, {kerbX, 0.05f, mid});
    for (float z = zFrom + 2.0f; z < zTo; z += 8.0f)
      Mesh(scenery, Primitive::Box({0.42f, 0.16f, 4.0f}), kKerbRed, {kerbX, 0.05f, z + 2.0f});
    Mesh(scenery, Primitive::Box({14.0f, 0.2f, length + 0.1f}), kGrass,
         {side * (kTrackWidth * 0.5f + 7.4f), -0.12f, mid});
    // Trees along the verge, then a house further out.
    for (int i = 0; i < 2; ++i) {
      const float z = zFrom + 8.0f + i * 20.0f + static_cast<float>((variant * 7 + i * 5) % 9);
      const float x = side * (kTrackWidth * 0.5f + 3.0f + static_cast<float>((variant + i) % 3));
      Mesh(scenery, Primitive::Cylinder(0.18f, 1.6f), kTrunk, {x, 0.8f, z});
      Mesh(scenery, Primitive::Sphere(1.0f + 0.2f * static_cast<float>((variant + i) % 2)),
           (variant + i) % 2 ? kLeaves : kLeavesAlt, {x, 2.3f, z});
    }
    const float height = 4.0f + static_cast<float>((variant * 3 + (side > 0 ? 2 : 0)) % 5) * 1.5f;
    const Colour wall = kBuildings[static_cast<std::size_t>((variant + (side > 0 ? 1 : 0)) % 4)];
    const float houseX = side * (kTrackWidth * 0.5f + 11.0f);
    const float houseZ = zFrom + 12.0f + static_cast<float>(variant % 4) * 3.0f;
    Mesh(scenery, Primitive::Box({6.0f, height, 12.0f}), wall, {houseX, height * 0.5f, houseZ});
    Mesh(scenery, Primitive::Box({6.4f, 0.5f, 12.4f}), {0.55f, 0.28f, 0.22f, 1.0f}, {houseX, height + 0.25f, houseZ});
  }
}

// The block's own parts: its trigger volume over the whole block, the creation point at its far end and the
// ticket's place.
TrackBlock& BuildBlockFrame(lr::GameObject& root, float zFrom, float zTo, Vec3 ticketPlace, int variant) {
  BuildGround(root.GetTransform(), zFrom, zTo, variant);
  lr::GameObject& creation = lr::GameObject::Create("CreationPoint", &root.GetTransform());
  creation.GetTransform().SetLocalPosition({0.0f, 0.0f, zTo});
  lr::GameObject& ticket = lr::GameObject::Create("CollectibleTicketParent", &root.GetTransform());
  ticket.GetTransform().SetLocalPosition(ticketPlace);

  auto& block = root.AddComponent<TrackBlock>();
  block.creationPoint = &creation;
  block.collectibleTicketParent = &ticket;
  block.canCreateNew = true;
  Trigger(root, {kTrackWidth, 6.0f, zTo - zFrom}, {0.0f, 3.0f, (zFrom + zTo) * 0.5f});
  return block;
}

lr::GameObject& ObstacleRoot(lr::Transform& parent, const char* name, Vec3 position, Vec3 size, Vec3 centre) {
  lr::GameObject& o = lr::GameObject::Create(name, &parent);
  o.GetTransform().SetLocalPosition(position);
  o.AddComponent<BaseObstacle>();
  Trigger(o, size, centre);
  return o;
}

// A crash barrier across the lanes, 0.9 high: jumped. A striped rail on trestle legs, a lamp on each end;
// all of it inside the collider, so what is seen is what is hit.
void LowHurdle(lr::Transform& root, unsigned lanes, float z) {
  const Span s = SpanOf(lanes);
  lr::GameObject& o = ObstacleRoot(root, "LowHurdle", {s.x, 0.0f, z}, {s.width, 0.9f, 0.5f}, {0.0f, 0.45f, 0.0f});
  Shadow(o, s.width, 0.7f, Vec3(0.0f));
  constexpr float kRailY = 0.63f, kRailHeight = 0.38f;
  Mesh(o, Primitive::BevelBox({s.width - 0.06f, kRailHeight, 0.16f}, 0.04f), kHurdleStripe, {0.0f, kRailY, 0.0f});
  // Slanted stripes through the rail, so they show on both faces; each one's turned extent stays inside the rail.
  for (float x = -s.width * 0.5f + 0.4f; x <= s.width * 0.5f - 0.35f; x += 0.46f)
    Mesh(o, Primitive::Box({0.22f, 0.3f, 0.18f}), kHurdle, {x, kRailY, 0.0f}, {0.0f, 0.0f, 45.0f});
  // Trestles at the ends and every few units between: two legs leaning in to the rail and a foot along z.
  std::vector<float> trestles{-s.width * 0.5f + 0.22f, s.width * 0.5f - 0.22f};
  const int between = static_cast<int>((s.width - 0.44f) / 2.6f);
  for (int i = 1; i <= between; ++i)
    trestles.push_back(-s.width * 0.5f + 0.22f + static_cast<float>(i) * (s.width - 0.44f) / static_cast<float>(between + 1));
  for (float side : {-1.0f, 1.0f})
    for (float x : trestles)
      Mesh(o, Primitive::Box({0.08f, 0.46f, 0.07f}), kPost, {x, 0.235f, side * 0.12f},
           {-side * 18.0f, 0.0f, 0.0f});
  for (float x : trestles) Mesh(o, Primitive::Box({0.14f, 0.06f, 0.48f}), kPostDark, {x, 0.03f, 0.0f});
  for (float x : {trestles[0], trestles[1]})
    Mesh(o, Primitive::Cylinder(0.06f, 0.08f), kLamp, {x, kRailY + kRailHeight * 0.5f + 0.04f, 0.0f});
}

// A warning board hanging from a truss gantry across the track, from 1.2 up to 4.5: slid under. Its face
// points down with a pair of chevrons in each lane over a hazard band. The gantry stands outside the lanes and
// above the board and has no collider.
void HighBoard(lr::Transform& root, unsigned lanes, float z) {
  const Span s = SpanOf(lanes);
  lr::GameObject& gantry = lr::GameObject::Create("Gantry", &root);
  gantry.GetTransform().SetLocalPosition({0.0f, 0.0f, z});
  gantry.AddComponent<SeeThrough>();
  const float postX = kTrackWidth * 0.5f + 0.35f;
  constexpr float kTrussLow = 4.62f, kTrussHigh = 5.3f;
  for (float x : {-postX, postX}) {
    Mesh(gantry, Primitive::BevelBox({0.3f, kTrussHigh, 0.3f}, 0.05f), kPost, {x, kTrussHigh * 0.5f, 0.0f});
    Mesh(gantry, Primitive::Box({0.6f, 0.12f, 0.6f}), kPostDark, {x, 0.06f, 0.0f});
  }
  // The truss: two chords and a zigzag of braces between them.
  const float span = 2.0f * postX - 0.3f;
  for (float y : {kTrussLow + 0.05f, kTrussHigh - 0.05f})
    Mesh(gantry, Primitive::Box({span, 0.1f, 0.24f}), kPost, {0.0f, y, 0.0f});
  const float bay = kTrussHigh - kTrussLow - 0.1f;  // a brace leans 45 degrees across a square bay
  const int bays = static_cast<int>(span / bay);
  const float braceY = (kTrussLow + kTrussHigh) * 0.5f;
  for (int i = 0; i < bays; ++i) {
    const float x = -span * 0.5f + (static_cast<float>(i) + 0.5f) * span / static_cast<float>(bays);
    Mesh(gantry, Primitive::Box({0.07f, bay * 1.3f, 0.07f}), kPostDark, {x, braceY, 0.0f},
         {0.0f, 0.0f, i % 2 ? 45.0f : -45.0f});
  }
  // Hangers from the truss down to the board's top.
  for (float x : {s.x - s.width * 0.5f + 0.4f, s.x + s.width * 0.5f - 0.4f})
    Mesh(gantry, Primitive::Box({0.08f, kTrussLow - 4.5f, 0.08f}), kPostDark, {x, (kTrussLow + 4.5f) * 0.5f, 0.0f});

  constexpr float kBottom = 1.2f, kHeight = 3.3f, kMid = kBottom + kHeight * 0.5f;
  lr::GameObject& o =
      ObstacleRoot(gantry.GetTransform(), "HighBoard", {s.x, 0.0f, 0.0f}, {s.width, kHeight, 0.4f}, {0.0f, kMid, 0.0f});
  o.AddComponent<SeeThrough>();
  Shadow(o, s.width, 1.2f, {0.0f, 0.0f, 0.9f});
  constexpr float kRim = 0.14f;
  shapes::Frame(o, {s.width, kHeight}, kRim, 0.32f, kPostDark, {0.0f, kMid, 0.0f});
  Mesh(o, Primitive::Box({s.width - 2.0f * kRim, kHeight - 2.0f * kRim, 0.22f}), kBoard, {0.0f, kMid, 0.0f});
  // The hazard band along the bottom edge: black with yellow slants.
  const float bandY = kBottom + kRim + 0.26f, bandWidth = s.width - 2.0f * kRim;
  Mesh(o, Primitive::Box({bandWidth, 0.52f, 0.24f}), kBoardStripe, {0.0f, bandY, 0.0f});
  for (float x = -bandWidth * 0.5f + 0.3f; x <= bandWidth * 0.5f - 0.3f; x += 0.5f)
    Mesh(o, Primitive::Box({0.14f, 0.5f, 0.26f}), kBoard, {x, bandY, 0.0f}, {0.0f, 0.0f, 45.0f});
  // Two chevrons pointing down in every lane the board covers.
  for (std::size_t lane = 0; lane < 3; ++lane) {
    if (!(lanes & (1u << lane))) continue;
    for (float side : {-1.0f, 1.0f})
      for (float y : {2.75f, 3.65f})
        Mesh(o, Primitive::Box({0.28f, 0.9f, 0.26f}), kBoardStripe,
             {kLaneX[lane] - s.x + side * 0.27f, y, 0.0f}, {0.0f, 0.0f, -side * 40.0f});
  }
}

// The camera always looks down the track (+z), so a wall's far face is never seen: its details go on the
// near face only, and the far face is the plain body.
constexpr float kNearFace = -1.0f;

// The plank face of a crate on its side facing the runner: a rim, planks across and a brace corner to corner.
void CrateFace(lr::GameObject& o, Vec3 size, Vec3 centre, float side, Colour wood) {
  constexpr float kRim = 0.16f;
  const float faceZ = centre.z + side * (size.z * 0.5f - 0.05f);
  shapes::Frame(o, {size.x, size.y}, kRim, 0.1f, shapes::Shade(wood, 0.78f), {centre.x, centre.y, faceZ});
  const float plankZ = centre.z + side * (size.z * 0.5f - 0.065f);
  shapes::Slats(o, 1, 4, size.y - 2.0f * kRim, 0.035f, {size.x - 2.0f * kRim, 0.0f, 0.05f}, 0.0f, wood,
                {centre.x, centre.y, plankZ});
  // The brace's long axis (y) turned onto the face's diagonal.
  Mesh(o, Primitive::BevelBox({kRim, glm::length(Vec2(size.x, size.y)) - 2.4f * kRim, 0.08f}, 0.02f),
       shapes::Shade(wood, 0.85f), {centre.x, centre.y, centre.z + side * (size.z * 0.5f - 0.06f)},
       {0.0f, 0.0f, glm::degrees(std::atan2(size.y, size.x)) - 90.0f});
}

// A wooden crate of the size given, its base centre at `base`: bevelled body, plank faces, corner rails.
void Crate(lr::GameObject& o, Vec3 size, Vec3 base, Colour wood) {
  const Vec3 centre = base + Vec3(0.0f, size.y * 0.5f, 0.0f);
  Mesh(o, Primitive::BevelBox(size - Vec3(0.04f, 0.04f, 0.14f), 0.05f), shapes::Shade(wood, 0.9f), centre);
  CrateFace(o, size, centre, kNearFace, wood);
  // Rails along the side edges, which the faces' rims do not cover.
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      Mesh(o, Primitive::Box({0.14f, 0.14f, size.z - 0.2f}), shapes::Shade(wood, 0.78f),
           centre + Vec3(sx * (size.x * 0.5f - 0.07f), sy * (size.y * 0.5f - 0.07f), 0.0f));
}

// A freight container lying across the lanes: a ribbed side in a frame with corner castings towards the
// runner, locking bars on its doors at both ends.
void Container(lr::GameObject& o, Vec3 size, Colour paint) {
  const Vec3 centre(0.0f, size.y * 0.5f, 0.0f);
  const Colour frame = shapes::Shade(paint, 0.7f), rib = shapes::Shade(paint, 0.88f);
  Mesh(o, Primitive::BevelBox(size - Vec3(0.1f, 0.06f, 0.14f), 0.06f), paint, centre);
  constexpr float kRim = 0.2f;
  const float faceZ = kNearFace * (size.z * 0.5f - 0.06f);
  shapes::Frame(o, {size.x, size.y}, kRim, 0.12f, frame, {0.0f, centre.y, faceZ});
  const int ribs = static_cast<int>((size.x - 2.0f * kRim) / 0.3f);
  shapes::Slats(o, 0, ribs, size.x - 2.0f * kRim - 0.1f, 0.16f, {0.0f, size.y - 2.0f * kRim - 0.2f, 0.05f}, 0.0f, rib,
                {0.0f, centre.y, kNearFace * (size.z * 0.5f - 0.07f)});
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      Mesh(o, Primitive::Box({0.26f, 0.22f, 0.14f}), kCasting,
           {sx * (size.x * 0.5f - 0.13f), centre.y + sy * (size.y * 0.5f - 0.11f), faceZ - kNearFace * 0.01f});
  // The doors' locking bars on both ends, inside the end frames.
  for (float sx : {-1.0f, 1.0f})
    for (float bz : {-0.38f, -0.13f, 0.13f, 0.38f})
      Mesh(o, Primitive::Box({0.06f, size.y - 0.7f, 0.05f}), kCasting, {sx * (size.x * 0.5f - 0.03f), centre.y, bz});
}

// A wall in the given lanes, too high to jump and too low to slide under: steered round. One lane holds a
// stack of two crates; a wider wall is a freight container in one of the wall colours.
void Wall(lr::Transform& root, unsigned lanes, float z, int colour) {
  const Span s = SpanOf(lanes);
  constexpr float kHeight = 3.8f, kDepth = 1.5f;
  lr::GameObject& o = ObstacleRoot(root, "Wall", {s.x, 0.0f, z}, {s.width, kHeight, kDepth}, {0.0f, kHeight * 0.5f, 0.0f});
  o.AddComponent<SeeThrough>();
  Shadow(o, s.width + 0.2f, 2.6f, {0.0f, 0.0f, 0.6f});
  if (s.width < 2.0f * kLaneWidth) {
    const Colour wood = kWoods[static_cast<std::size_t>(colour) % kWoods.size()];
    Crate(o, {s.width, 1.95f, kDepth}, Vec3(0.0f), wood);
    Crate(o, {s.width - 0.24f, kHeight - 1.95f, kDepth - 0.16f}, {0.1f, 1.95f, 0.04f},
          shapes::Shade(wood, 1.08f));
  } else {
    Container(o, {s.width, kHeight, kDepth}, kWalls[static_cast<std::size_t>(colour) % kWalls.size()]);
  }
}

int LaneIndex(unsigned lane) { return lane == Left ? 0 : lane == Middle ? 1 : 2; }

// Balls in a line along one lane, at running height unless told otherwise.
void BallLine(lr::Transform& root, unsigned lane, float zFrom, int count, float spacing, float y = 1.0f) {
  for (int i = 0; i < count; ++i)
    BuildBall(root, {kLaneX[static_cast<std::size_t>(LaneIndex(lane))], y, zFrom + static_cast<float>(i) * spacing});
}

// Balls along the path of a jump over a hurdle at z.
void BallArc(lr::Transform& root, unsigned lane, float z) {
  constexpr std::array<float, 5> dz{-2.4f, -1.2f, 0.0f, 1.2f, 2.4f};
  constexpr std::array<float, 5> dy{1.6f, 2.6f, 3.1f, 2.6f, 1.6f};
  for (std::size_t i = 0; i < dz.size(); ++i)
    BuildBall(root, {kLaneX[static_cast<std::size_t>(LaneIndex(lane))], dy[i], z + dz[i]});
}

// An arrow sign above the opponent: up for a coming jump, down for a coming slide.
lr::GameObject& Sign(lr::Transform& parent, const char* name, bool up, Colour colour) {
  lr::GameObject& sign = lr::GameObject::Create(name, &parent);
  sign.GetTransform().SetLocalPosition({0.0f, 2.9f, 0.0f});
  Piece(sign.GetTransform(), "Disc", Primitive::Cylinder(0.55f, 0.06f), {1.0f, 1.0f, 1.0f, 1.0f}, Vec3(0.0f),
        {90.0f, 0.0f, 0.0f});
  const float head = up ? 0.22f : -0.22f;
  Piece(sign.GetTransform(), "Shaft", Primitive::Box({0.14f, 0.5f, 0.1f}), colour, {0.0f, -head * 0.5f, -0.05f});
  Piece(sign.GetTransform(), "HeadLeft", Primitive::Box({0.14f, 0.38f, 0.1f}), colour, {-0.11f, head, -0.05f},
        {0.0f, 0.0f, up ? -45.0f : 45.0f});
  Piece(sign.GetTransform(), "HeadRight", Primitive::Box({0.14f, 0.38f, 0.1f}), colour, {0.11f, head, -0.05f},
        {0.0f, 0.0f, up ? 45.0f : -45.0f});
  sign.SetActive(false);
  return sign;
}

// The opponent runner in a lane at z, facing the player.
void Opponent(lr::Transform& root, unsigned lane, float z) {
  lr::GameObject& o = lr::GameObject::Create("EnemyObstacle", &root);
  o.GetTransform().SetLocalPosition({kLaneX[static_cast<std::size_t>(LaneIndex(lane))], 1.0f, z});
  auto& enemy = o.AddComponent<EnemyObstacle>();
  FigureLook look;
  look.shirt = {0.86f, 0.16f, 0.20f, 1.0f};
  look.trousers = {0.96f, 0.96f, 0.96f, 1.0f};
  look.skin = {0.72f, 0.52f, 0.38f, 1.0f};
  look.shoes = {0.12f, 0.12f, 0.12f, 1.0f};
  look.facesBackwards = true;
  look.startsRunning = true;
  BuildRunnerFigure(o, enemy, look);
  // Only the player's capsule is solid; the opponent senses it through its own capsule.
  if (lr::CapsuleCollider* capsule = enemy.mainCollider.Get()) capsule->SetIsTrigger(true);
  enemy.jumpingIndicator = &Sign(o.GetTransform(), "JumpingIndicator", true, {0.12f, 0.70f, 0.28f, 1.0f});
  enemy.slidingIndicator = &Sign(o.GetTransform(), "SlidingIndicator", false, {0.95f, 0.45f, 0.08f, 1.0f});
}

// A step-jumping zone over the whole track from z to z + length, painted as stepping tiles.
void StepZone(lr::Transform& root, float z, float length) {
  lr::GameObject& o = lr::GameObject::Create("StepJumpingZone", &root);
  o.GetTransform().SetLocalPosition({0.0f, 0.0f, z});
  o.AddComponent<StepJumpingObstacle>();
  Trigger(o, {kTrackWidth, 4.0f, length}, {0.0f, 2.0f, length * 0.5f});
  const std::array<Colour, 2> tiles{Colour{0.98f, 0.40f, 0.55f, 1.0f}, Colour{0.30f, 0.78f, 0.95f, 1.0f}};
  int i = 0;
  for (float tz = 1.0f; tz < length; tz += 2.0f, ++i)
    for (std::size_t lane = 0; lane < 3; ++lane)
      Mesh(o, Primitive::Box({1.8f, 0.05f, 1.2f}), tiles[(static_cast<std::size_t>(i) + lane) % 2],
           {kLaneX[lane], 0.03f, tz});
  for (float x : {-kTrackWidth * 0.5f - 0.35f, kTrackWidth * 0.5f + 0.35f})
    for (float pz : {0.0f, length}) {
      Mesh(o, Primitive::Cylinder(0.1f, 2.6f), kPost, {x, 1.3f, pz});
      Mesh(o, Primitive::Box({0.05f, 0.5f, 0.8f}), tiles[pz > 0 ? 1 : 0], {x, 2.3f, pz + 0.4f});
    }
}

struct BlockTemplate {
  const char* name;
  Vec3 ticketPlace;
  void (*build)(lr::Transform& root);
};

// Between them the templates hold every kind of thing the track has.
const BlockTemplate kTemplates[] = {
    {"HurdleRow",
     {0.0f, 1.2f, 20.0f},
     [](lr::Transform& r) {
       LowHurdle(r, AllLanes, 12.0f);
       BallArc(r, Middle, 12.0f);
       LowHurdle(r, AllLanes, 30.0f);
       BallArc(r, Left, 30.0f);
       BallArc(r, Right, 30.0f);
     }},
    {"BoardRow",
     {kLane, 1.2f, 22.0f},
     [](lr::Transform& r) {
       HighBoard(r, AllLanes, 14.0f);
       BallLine(r, Middle, 10.0f, 5, 2.0f, 0.5f);
       HighBoard(r, AllLanes, 31.0f);
       BallLine(r, Left, 27.0f, 5, 2.0f, 0.5f);
     }},
    {"WallTurns",
     {kLane, 1.2f, 18.0f},
     [](lr::Transform& r) {
       Wall(r, Left | Middle, 10.0f, 0);
       BallLine(r, Right, 4.0f, 5, 2.2f);
       Wall(r, Middle | Right, 28.0f, 1);
       BallLine(r, Left, 21.0f, 6, 2.2f);
     }},
    {"MixedLanes",
     {0.0f, 1.2f, 22.0f},
     [](lr::Transform& r) {
       LowHurdle(r, Left, 12.0f);
       Wall(r, Middle, 12.0f, 2);
       HighBoard(r, Right, 12.0f);
       BallArc(r, Left, 12.0f);
       BallLine(r, Right, 10.0f, 3, 2.0f, 0.5f);
       Wall(r, Middle, 30.0f, 0);
       BallLine(r, Left, 26.0f, 5, 2.0f);
       BallLine(r, Right, 26.0f, 5, 2.0f);
     }},
    {"FireworkArch",
     {-kLane, 1.2f, 12.0f},
     [](lr::Transform& r) {
       BallLine(r, Middle, 6.0f, 6, 2.0f);
       BuildFireWork(r, {0.0f, 0.0f, 20.0f}, kTrackWidth);
       LowHurdle(r, Left | Middle, 30.0f);
       BallArc(r, Middle, 30.0f);
       BallLine(r, Right, 26.0f, 5, 2.0f);
     }},
    {"OpponentRun",
     {kLane, 1.2f, 10.0f},
     [](lr::Transform& r) {
       Opponent(r, Middle, 36.0f);
       BallLine(r, Left, 8.0f, 8, 3.0f);
       BallLine(r, Right, 20.0f, 6, 3.0f);
     }},
    {"StepJumping",
     {0.0f, 1.2f, 34.0f},
     [](lr::Transform& r) {
       BallLine(r, Middle, 3.0f, 3, 2.0f);
       StepZone(r, 12.0f, 14.0f);
       BallLine(r, Left, 13.0f, 5, 3.0f);
       BallLine(r, Right, 13.0f, 5, 3.0f);
     }},
    {"Slalom",
     {-kLane, 1.2f, 26.0f},
     [](lr::Transform& r) {
       Wall(r, Middle, 8.0f, 1);
       BallLine(r, Left, 3.0f, 4, 2.0f);
       Wall(r, Left, 20.0f, 2);
       Wall(r, Right, 20.0f, 0);
       BallLine(r, Middle, 14.0f, 5, 2.0f);
       LowHurdle(r, AllLanes, 32.0f);
       BallArc(r, Middle, 32.0f);
     }},
};

}  // namespace

void RegisterTrackBlockTemplates() {
  int variant = 0;
  for (const BlockTemplate& t : kTemplates) {
    const int v = variant++;
    lr::Templates::Register(std::string("TrackBlocks/") + t.name, [t, v](lr::GameObject& root) {
      BuildBlockFrame(root, 0.0f, kBlockLength, t.ticketPlace, v);
      t.build(root.GetTransform());
    });
  }
}

// The start area behind the start line, where the lobby's camera looks: a stand of spectators on each
// verge, strings of pennants across the track and cones along the kerbs. The unmoving shapes share one
// object per stand, as the blocks' scenery does.
void DressStartArea(lr::Transform& root) {
  const std::array<Colour, 6> crowd{Colour{0.90f, 0.30f, 0.25f, 1.0f}, Colour{0.25f, 0.50f, 0.90f, 1.0f},
                                    Colour{0.98f, 0.80f, 0.20f, 1.0f}, Colour{0.30f, 0.70f, 0.40f, 1.0f},
                                    Colour{0.95f, 0.95f, 0.95f, 1.0f}, Colour{0.60f, 0.35f, 0.75f, 1.0f}};
  const Colour stand{0.62f, 0.64f, 0.70f, 1.0f}, standDark{0.45f, 0.47f, 0.53f, 1.0f};
  for (float side : {-1.0f, 1.0f}) {
    lr::GameObject& o = lr::GameObject::Create("Stand", &root);
    const float x0 = side * (kTrackWidth * 0.5f + 2.6f);
    for (int step = 0; step < 3; ++step) {
      const float x = x0 + side * static_cast<float>(step) * 1.1f, h = 0.5f + static_cast<float>(step) * 0.55f;
      Mesh(o, Primitive::Box({1.1f, h, 14.0f}), step % 2 ? standDark : stand, {x, h * 0.5f, -9.0f});
      for (int i = 0; i < 11; ++i) {
        const float z = -15.2f + static_cast<float>(i) * 1.25f + (step % 2 ? 0.6f : 0.0f);
        const Colour shirt = crowd[static_cast<std::size_t>(i * 7 + step * 3) % crowd.size()];
        Mesh(o, Primitive::Capsule(0.22f, 0.7f), shirt, {x, h + 0.35f, z});
        Mesh(o, Primitive::Sphere(0.16f), {0.80f, 0.62f, 0.48f, 1.0f}, {x, h + 0.86f, z});
      }
    }
    // A roof on posts over the top row.
    Mesh(o, Primitive::Box({4.2f, 0.15f, 14.6f}), {0.85f, 0.22f, 0.22f, 1.0f}, {x0 + side * 1.4f, 3.9f, -9.0f});
    for (float z : {-16.0f, -2.0f}) Mesh(o, Primitive::Cylinder(0.08f, 3.9f), kPost, {x0 + side * 3.0f, 1.95f, z});
    // Cones along the kerb.
    for (float z = -18.0f; z < 4.0f; z += 3.0f) {
      Mesh(o, Primitive::Cylinder(0.18f, 0.06f), kHurdle, {side * (kTrackWidth * 0.5f + 0.75f), 0.03f, z});
      Mesh(o, Primitive::Capsule(0.12f, 0.55f), kHurdle, {side * (kTrackWidth * 0.5f + 0.75f), 0.3f, z});
    }
  }
  // Strings of pennants across the track, between two tall posts.
  lr::GameObject& strings = lr::GameObject::Create("Pennants", &root);
  const float postX = kTrackWidth * 0.5f + 0.9f;
  for (float z : {-12.0f, -19.0f}) {
    for (float x : {-postX, postX}) Mesh(strings, Primitive::Cylinder(0.07f, 4.0f), kPost, {x, 2.0f, z});
    Mesh(strings, Primitive::Box({2.0f * postX, 0.03f, 0.03f}), kPost, {0.0f, 3.9f, z});
    for (int i = 0; i < 14; ++i) {
      const float x = -postX + 0.5f + static_cast<float>(i) * (2.0f * postX - 1.0f) / 13.0f;
      Piece(strings.GetTransform(), "Pennant", Primitive::Box({0.32f, 0.32f, 0.02f}),
            crowd[static_cast<std::size_t>(i) % crowd.size()], {x, 3.72f, z}, {0.0f, 0.0f, 45.0f});
    }
  }
}

lr::GameObject& BuildLobbyBlock(lr::Transform& parent) {
  lr::GameObject* made = nullptr;
  lr::Engine::Current().Construct([&] {
    lr::GameObject& root = lr::GameObject::Create("LobbyBlock", &parent);
    TrackBlock& block = BuildBlockFrame(root, -20.0f, 20.0f, {0.0f, 1.2f, 10.0f}, 5);
    block.isCreatedBySpawnManager = false;
    // The start line and a few balls to greet the runner.
    Piece(root.GetTransform(), "StartLine", Primitive::Box({kTrackWidth, 0.02f, 0.6f}), kLaneLine, {0.0f, 0.02f, 5.0f});
    for (int i = 0; i < 6; ++i)
      Piece(root.GetTransform(), "Check", Primitive::Box({kTrackWidth / 12.0f, 0.025f, 0.3f}), kAsphalt,
            {-kTrackWidth * 0.5f + kTrackWidth / 12.0f * (2.0f * static_cast<float>(i) + 0.5f), 0.025f, 4.85f});
    BallLine(root.GetTransform(), Middle, 10.0f, 4, 2.5f);
    DressStartArea(root.GetTransform());
    made = &root;
  });
  return *made;
}

// What the player's screen shows of the run: the crashed runner stays in the picture, the camera never
// sits inside an obstacle nor looks at the runner through one, and a firework bursts where it is seen.
// Each check projects through the camera the frame is drawn from, at the screen shapes phones have.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/effects/ParticleEffect.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/DrawList.h"
#include "run/PlayerFollower.h"
#include "run/Ragdoll.h"
#include "track/SeeThrough.h"
#include "track/TrackStage.h"

namespace lr::test {
namespace {

struct Screen {
  const char* name;
  Vec2 size;
};
// Tall and wide phones held upright, the 16:9 one, and a phone on its side.
const Screen kScreens[] = {{"1080x2400", {1080, 2400}}, {"1170x2532", {1170, 2532}}, {"720x1280", {720, 1280}},
                           {"1280x720", {1280, 720}}};

DrawList Frame(Engine& engine, Vec2 screen) { return CollectDrawList(engine, screen, RenderSettings{}); }

// Where a world point lands in normalised device coordinates (x, y in [-1, 1] on screen); w < 0 behind.
glm::vec4 Project(const CameraView& view, Vec3 p) {
  const glm::vec4 clip = view.Projection * view.View * glm::vec4(p, 1.0f);
  return {clip.x / clip.w, clip.y / clip.w, clip.z / clip.w, clip.w};
}

bool OnScreen(const CameraView& view, Vec3 p, float margin = 0.0f) {
  const glm::vec4 n = Project(view, p);
  const float edge = 1.0f - margin;
  return n.w > 0 && n.x > -edge && n.x < edge && n.y > -edge && n.y < edge;
}

// A drawn shape's box in its own space: the world matrix places the centre, the size is the primitive's.
struct Box {
  glm::mat4 toLocal;
  Vec3 half;
};
Box BoxOf(const MeshDraw& mesh) { return {glm::inverse(mesh.World), mesh.Shape.Size * 0.5f}; }

bool Inside(const Box& box, Vec3 p, float margin) {
  const Vec3 l = Vec3(box.toLocal * glm::vec4(p, 1.0f));
  return std::abs(l.x) < box.half.x + margin && std::abs(l.y) < box.half.y + margin &&
         std::abs(l.z) < box.half.z + margin;
}

// Whether the segment from a to b passes through the box (slabs in the box's space).
bool Crosses(const Box& box, Vec3 a, Vec3 b) {
  const Vec3 la = Vec3(box.toLocal * glm::vec4(a, 1.0f)), lb = Vec3(box.toLocal * glm::vec4(b, 1.0f));
  const Vec3 d = lb - la;
  float from = 0.0f, to = 1.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-6f) {
      if (std::abs(la[i]) > box.half[i]) return false;
      continue;
    }
    float t0 = (-box.half[i] - la[i]) / d[i], t1 = (box.half[i] - la[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    from = std::max(from, t0);
    to = std::min(to, t1);
    if (from > to) return false;
  }
  return true;
}

class View : public TrackStage {
 protected:
  void SetUp() override {
    StartMain();
    Tune(SettingsKey::TimeToStart, 0.0f);
    run().Play();
    ASSERT_TRUE(RunUntil([&] { return run().State() == RunState::Running; }));
    ClearTrack();
  }
  const Vec3 at{0.0f, 0.0f, 1000.0f};
};

// The box a message is shown in, in normalised device coordinates.
struct Area {
  float left, right, bottom, top;
  bool Holds(glm::vec4 n) const { return n.x > left && n.x < right && n.y > bottom && n.y < top; }
};
Area MessageCard(Engine& engine, Vec2 screen) {
  GameObject* card = nullptr;
  for (GameObject* root : engine.PersistentScene().RootObjects())
    if (root->Name() == "MassageBoxManager")
      for (Transform* t : root->GetTransform().Children())
        if (t->Owner().Name() == "Frame")
          for (Transform* c : t->Children())
            if (c->Owner().Name() == "Box") card = &c->Owner();
  if (!card) throw std::runtime_error("no message card");
  const Rect r = UiScreenRect(*card);
  return {r.x / screen.x * 2 - 1, (r.x + r.width) / screen.x * 2 - 1, r.y / screen.y * 2 - 1,
          (r.y + r.height) / screen.y * 2 - 1};
}

class Crash : public View, public ::testing::WithParamInterface<Screen> {
 protected:
  void SetUp() override {
    screenSize = GetParam().size;
    View::SetUp();
  }
};

TEST_P(Crash, TheRunnerIsThrownAndLiesInThePictureBesideTheMessage) {
  Place("WallTurns", at);
  // Straight at the wall in the middle lane.
  MovePlayer(at + Vec3(0, 1, 2));
  ASSERT_TRUE(RunUntil([&] { return run().State() == RunState::Over; }, 600));
  Frames(1);
  const Transform& pelvis = player().ModelRagdoll()->centerRigidBody->GetTransform();
  const Vec3 hit = pelvis.Position();
  float highest = hit.y;
  // The head part: the rig's highest body when it stands.
  const Transform* head = nullptr;
  for (Rigidbody* b : player().ModelRagdoll()->GetGameObject().GetComponentsInChildren<Rigidbody>())
    if (!head || b->GetTransform().Position().y > head->Position().y) head = &b->GetTransform();
  ASSERT_NE(head, nullptr);
  // Three seconds under the message while the camera shakes and pulls back: the figure is seen, clear of
  // the message's card, the whole time.
  for (int frame = 0; frame < kFramesPerSecond * 3; ++frame) {
    Frames(1);
    highest = std::max(highest, pelvis.Position().y);
    const DrawList list = Frame(engine, screenSize);
    ASSERT_TRUE(list.Camera);
    const Area card = MessageCard(engine, screenSize);
    for (const Transform* part : {&pelvis, head}) {
      ASSERT_TRUE(OnScreen(*list.Camera, part->Position(), 0.02f)) << "frame " << frame;
      ASSERT_FALSE(card.Holds(Project(*list.Camera, part->Position()))) << "behind the message, frame " << frame;
    }
  }
  EXPECT_GT(highest, hit.y + 0.2f) << "thrown up";
  EXPECT_LT(pelvis.Position().z, hit.z - 0.5f) << "thrown back";
  EXPECT_LT(pelvis.Position().y, 0.6f) << "lying on the track";
}

INSTANTIATE_TEST_SUITE_P(Screens, Crash, ::testing::ValuesIn(kScreens),
                         [](const auto& c) { return std::string("S") + c.param.name; });

// Runs the runner through a block at the game's speed, in the given lane; answers every frame's failures.
std::vector<std::string> CameraTroubles(View& t, Engine& engine, float laneX) {
  std::vector<std::string> troubles;
  for (int frame = 0; frame < kFramesPerSecond * 4 && t.run().State() == RunState::Running; ++frame) {
    t.Frames(1);
    const Vec3 chest = t.player().GetTransform().Position() + Vec3(0.0f, 0.4f, 0.0f);
    for (const Screen& s : kScreens) {
      const DrawList list = Frame(engine, s.size);
      if (!list.Camera) return {"no camera"};
      const Vec3 eye = list.Camera->Position;
      for (const MeshDraw& mesh : list.Meshes) {
        const Box box = BoxOf(mesh);
        // Inside its box (or nearer than the near plane to it) the camera shows one flat wall of colour,
        // see-through or not.
        if (Inside(box, eye, 0.35f))
          troubles.push_back(std::string(s.name) + " frame " + std::to_string(frame) + ": camera inside a shape");
        // A see-through shape shows the runner behind it.
        else if (mesh.Colour.a > 0.99f && !Inside(box, chest, 0.0f) && Crosses(box, eye, chest))
          troubles.push_back(std::string(s.name) + " frame " + std::to_string(frame) + ": runner hidden at x " +
                             std::to_string(laneX));
      }
    }
  }
  return troubles;
}

TEST_F(View, TheCameraKeepsClearOfOverheadObstaclesAndSeesTheRunner) {
  // Boards overhead in every lane, a firework arch over the whole track: the runner passes under them.
  for (const char* block : {"BoardRow", "FireworkArch"}) {
    SCOPED_TRACE(block);
    TrackBlock& placed = Place(block, at);
    // The runner only passes: nothing ends the run here.
    player().mainCollider->SetEnabled(false);
    const float laneX = std::string(block) == "BoardRow" ? 0.0f : 2.75f;
    MovePlayer(at + Vec3(laneX, 1, 4));
    const std::vector<std::string> troubles = CameraTroubles(*this, engine, laneX);
    EXPECT_TRUE(troubles.empty()) << troubles.size() << " frames, first: " << (troubles.empty() ? "" : troubles[0]);
    player().mainCollider->SetEnabled(true);
    Return(placed);
    Frames(1);
  }
}

// A long bar beside the runner's lane, turned to lie across the camera's line of sight, fades; standing
// upright in the same place it is out of the way and keeps its colour.
TEST_F(View, ATurnedShapeFadesWhereItStandsAndNotWhereItWouldUnturned) {
  MovePlayer(at + Vec3(0, 1, 0));
  Frames(1);
  const DrawList list = Frame(engine, {720, 1280});
  ASSERT_TRUE(list.Camera);
  const Vec3 chest = player().GetTransform().Position() + Vec3(0.0f, 0.4f, 0.0f);
  const Vec3 middle = (list.Camera->Position + chest) * 0.5f;
  struct Case {
    Vec3 turn;
    bool fades;
  };
  for (const Case c : {Case{{0, 0, 90}, true}, Case{{0, 0, 0}, false}}) {
    SCOPED_TRACE(::testing::Message() << "turned " << c.turn.z);
    GameObject& bar = GameObject::Create("Bar");
    bar.GetTransform().SetPosition(middle + Vec3(2.0f, 0.0f, 0.0f));
    bar.AddComponent<SeeThrough>();
    MeshRenderer& mesh = bar.AddComponent<MeshRenderer>(Primitive::Box({0.1f, 6.0f, 0.1f}), Colour{1, 1, 1, 1});
    mesh.SetTurn(QuatFromEuler(c.turn));
    Frames(2);
    EXPECT_FLOAT_EQ(mesh.Colour().a, c.fades ? SeeThrough::FadedAlpha : 1.0f);
    Destroy(bar);
    Frames(1);
  }
}

TEST_F(View, EveryLaneIsInThePictureOnEveryScreen) {
  Place("HurdleRow", at);
  player().mainCollider->SetEnabled(false);
  MovePlayer(at + Vec3(0, 1, 2));
  Frames(kFramesPerSecond / 2);
  // The narrowest phones in use as well.
  std::vector<Screen> screens(std::begin(kScreens), std::end(kScreens));
  screens.push_back({"540x1280", {540, 1280}});
  // Swipes to the left lane, then across to the right one: on every frame of the changes and after them,
  // the figure from shoulder to shoulder and sole to head is on screen.
  for (const float dx : {-300.0f, 300.0f, 300.0f}) {
    host->Pointer().Press({540, 900}).ReleaseAt({540 + dx, 900}, 1);
    for (int frame = 0; frame < kFramesPerSecond; ++frame) {
      Frames(1);
      const Vec3 figure = player().GetTransform().Position();
      for (const Screen& s : screens) {
        const DrawList list = Frame(engine, s.size);
        ASSERT_TRUE(list.Camera);
        for (const Vec3 corner : {Vec3(-0.5f, -1.0f, 0.0f), Vec3(0.5f, -1.0f, 0.0f), Vec3(-0.5f, 0.9f, 0.0f),
                                  Vec3(0.5f, 0.9f, 0.0f)})
          ASSERT_TRUE(OnScreen(*list.Camera, figure + corner, 0.02f))
              << s.name << " lane x " << figure.x << " corner " << corner.x << "," << corner.y << " frame " << frame;
      }
    }
  }
  EXPECT_FLOAT_EQ(player().GetTransform().Position().x, 2.75f);
}

TEST_F(View, AFireworkBurstsInsideThePicture) {
  TrackBlock& block = Place("FireworkArch", at);
  player().mainCollider->SetEnabled(true);
  MovePlayer(at + Vec3(2.75f, 1, 4));
  std::vector<ParticleEffect*> effects;
  for (ParticleEffect* e : block.GetGameObject().GetComponentsInChildren<ParticleEffect>(true)) effects.push_back(e);
  ASSERT_EQ(effects.size(), 2u);
  ASSERT_TRUE(RunUntil([&] { return effects[0]->IsPlaying(); }, kFramesPerSecond * 3));
  // While the burst lives, its sparks are seen: nearly all of them on every screen, each frame.
  int frames = 0;
  while (effects[0]->IsPlaying() || effects[1]->IsPlaying()) {
    std::vector<Vec3> sparks;
    for (ParticleEffect* e : effects)
      for (MeshRenderer* m : e->GetGameObject().GetComponents<MeshRenderer>())
        if (m->Visible()) sparks.push_back(e->GetTransform().TransformPoint(m->Centre()));
    for (const Screen& s : kScreens) {
      const DrawList list = Frame(engine, s.size);
      ASSERT_TRUE(list.Camera);
      const auto seen = std::count_if(sparks.begin(), sparks.end(), [&](Vec3 p) { return OnScreen(*list.Camera, p); });
      if (frames < kFramesPerSecond) {
        ASSERT_FALSE(sparks.empty()) << s.name;
        ASSERT_GE(static_cast<std::size_t>(seen) * 10, sparks.size() * 9)
            << s.name << " frame " << frames << ": " << seen << " of " << sparks.size();
      }
    }
    Frames(1);
    ++frames;
  }
  EXPECT_GT(frames, kFramesPerSecond);
}

}  // namespace
}  // namespace lr::test

// The main scene: the run's managers, the player's figure, the referee at the start line, the lobby and
// follower cameras, the view that pulls the track along, and the pooled track behind the starting block.
#include "content/MainScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "content/Collectibles.h"
#include "content/Figure.h"
#include "content/TrackBlocks.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/Ease.h"
#include "platform/anim/PoseContext.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderEnvironment.h"
#include "run/CameraAligner.h"
#include "run/GameView.h"
#include "run/InputManager.h"
#include "run/Player.h"
#include "run/PlayerFollower.h"
#include "run/RunManager.h"
#include "run/Settings.h"
#include "track/SpawnManager.h"

namespace {

constexpr float kGroundY = 0.0f;
// The figure's own object stands 1 above the ground (see the figure's builder).
constexpr lr::Vec3 kPlayerStart{0.0f, kGroundY + 1.0f, 0.0f};
// The follower camera: behind and above the figure, looking down the track.
constexpr lr::Vec3 kFollowerCameraOffset{0.0f, 5.2f, -7.5f};
constexpr float kFollowerCameraPitch = 17.0f;
// The view's box reaches this far behind and ahead of the figure: the blocks ahead are placed well before
// the fog hides them, the ones behind go only once they are behind the camera.
constexpr float kViewBehind = 14.0f;
constexpr float kViewAhead = 170.0f;

lr::RenderSettings MainLook() {
  lr::RenderSettings look;
  // A hazy horizon under a deeper blue overhead; the fog fades the far track into the horizon's colour.
  look.ClearColour = {0.72f, 0.85f, 0.97f, 1.0f};
  look.SkyTop = lr::Colour{0.24f, 0.48f, 0.86f, 1.0f};
  look.FogColour = look.ClearColour;
  // Light from the sky above, warmer light bounced from the ground below, and a soft highlight.
  look.AmbientSky = {0.92f, 0.96f, 1.05f, 1.0f};
  look.AmbientGround = {0.85f, 0.78f, 0.68f, 1.0f};
  look.Specular = 0.18f;
  look.Shininess = 24.0f;
  look.LightDirection = {0.35f, -1.0f, 0.55f};
  look.Ambient = 0.5f;
  look.FogStart = 45.0f;
  look.FogEnd = 140.0f;
  return look;
}

void SetRotation(const lr::PoseContext& context, const char* path, lr::Vec3 degrees) {
  if (const lr::AnimatorJoint joint = context.Joint(path))
    joint.Target->SetLocalRotation(joint.Rest.Rotation * lr::QuatFromEuler(degrees));
}

// The referee: waits at the start line with the flag down; "Start" raises the flag and sweeps it down.
std::shared_ptr<const lr::AnimatorController> RefereeController() {
  auto controller = std::make_shared<lr::AnimatorController>();
  controller->AddBool("Start", false);
  lr::AnimatorState wait;
  wait.Name = "Wait";
  wait.Loop = true;
  wait.Length = 2.4f;
  wait.Pose = [](const lr::PoseContext& context) {
    const float s = std::sin(2.0f * std::numbers::pi_v<float> * context.Phase());
    SetRotation(context, "Body", {2.0f * s, 6.0f * s, 0.0f});
    SetRotation(context, "Body/ArmFlag", {-10.0f, 0.0f, 8.0f});
    SetRotation(context, "Body/ArmFree", {0.0f, 0.0f, -8.0f});
  };
  lr::AnimatorState start;
  start.Name = "Start";
  start.Length = 1.6f;
  start.Pose = [](const lr::PoseContext& context) {
    const float t = context.NormalizedTime();
    // Up over the first third, held, then swept down and forward at the end.
    const float up = lr::EaseValue(lr::Ease::OutBack, std::min(1.0f, t * 3.0f));
    const float down = lr::EaseValue(lr::Ease::InQuad, std::clamp((t - 0.7f) / 0.3f, 0.0f, 1.0f));
    const float flag = -10.0f - 160.0f * up + 120.0f * down;
    SetRotation(context, "Body/ArmFlag", {flag, 0.0f, 8.0f + 10.0f * up});
    SetRotation(context, "Body/ArmFree", {0.0f, 0.0f, -8.0f - 25.0f * up});
    SetRotation(context, "Body", {-4.0f * up + 10.0f * down, 0.0f, 0.0f});
  };
  controller->AddState(std::move(wait)).AddState(std::move(start));
  controller->AddTransition("Wait", "Start", {lr::AnimatorCondition::IfBool("Start")});
  return controller;
}

lr::Animator& BuildReferee(lr::Vec3 position) {
  const lr::Colour shirt{0.95f, 0.95f, 0.95f, 1.0f}, stripe{0.08f, 0.08f, 0.08f, 1.0f};
  const lr::Colour skin{0.80f, 0.62f, 0.48f, 1.0f}, flag{0.95f, 0.15f, 0.12f, 1.0f};
  lr::GameObject& referee = lr::GameObject::Create("Referee");
  referee.GetTransform().SetPosition(position);
  // Faces the start line across the track.
  referee.GetTransform().SetEulerAngles({0.0f, 70.0f, 0.0f});
  for (float x : {-0.12f, 0.12f}) {
    lr::GameObject& leg = lr::GameObject::Create("Leg", &referee.GetTransform());
    leg.GetTransform().SetLocalPosition({x, 0.5f, 0.0f});
    leg.AddComponent<lr::MeshRenderer>(lr::Primitive::Capsule(0.09f, 1.0f), stripe);
  }
  lr::GameObject& body = lr::GameObject::Create("Body", &referee.GetTransform());
  body.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
  body.AddComponent<lr::MeshRenderer>(lr::Primitive::Box({0.46f, 0.7f, 0.26f}), shirt).SetCentre({0.0f, 0.35f, 0.0f});
  for (float y : {0.15f, 0.35f, 0.55f}) {
    lr::GameObject& band = lr::GameObject::Create("Stripe", &body.GetTransform());
    band.GetTransform().SetLocalPosition({0.0f, y, 0.0f});
    band.AddComponent<lr::MeshRenderer>(lr::Primitive::Box({0.47f, 0.07f, 0.27f}), stripe);
  }
  lr::GameObject& head = lr::GameObject::Create("Head", &body.GetTransform());
  head.GetTransform().SetLocalPosition({0.0f, 0.88f, 0.0f});
  head.AddComponent<lr::MeshRenderer>(lr::Primitive::Sphere(0.16f), skin);
  lr::GameObject& cap = lr::GameObject::Create("Cap", &head.GetTransform());
  cap.GetTransform().SetLocalPosition({0.0f, 0.1f, 0.04f});
  cap.AddComponent<lr::MeshRenderer>(lr::Primitive::Cylinder(0.17f, 0.08f), stripe);

  lr::GameObject& armFlag = lr::GameObject::Create("ArmFlag", &body.GetTransform());
  armFlag.GetTransform().SetLocalPosition({0.3f, 0.65f, 0.0f});
  armFlag.AddComponent<lr::MeshRenderer>(lr::Primitive::Capsule(0.07f, 0.62f), shirt).SetCentre({0.0f, -0.3f, 0.0f});
  lr::GameObject& stick = lr::GameObject::Create("Flag", &armFlag.GetTransform());
  stick.GetTransform().SetLocalPosition({0.0f, -0.62f, 0.0f});
  stick.AddComponent<lr::MeshRenderer>(lr::Primitive::Cylinder(0.015f, 0.7f), stripe).SetCentre({0.0f, -0.2f, 0.0f});
  lr::GameObject& cloth = lr::GameObject::Create("Cloth", &stick.GetTransform());
  cloth.GetTransform().SetLocalPosition({0.0f, -0.45f, 0.17f});
  cloth.AddComponent<lr::MeshRenderer>(lr::Primitive::Box({0.02f, 0.26f, 0.34f}), flag);

  lr::GameObject& armFree = lr::GameObject::Create("ArmFree", &body.GetTransform());
  armFree.GetTransform().SetLocalPosition({-0.3f, 0.65f, 0.0f});
  armFree.AddComponent<lr::MeshRenderer>(lr::Primitive::Capsule(0.07f, 0.62f), shirt).SetCentre({0.0f, -0.3f, 0.0f});

  return referee.AddComponent<lr::Animator>(RefereeController());
}

// A checkered board on a post over the start line, its face turned to the camera wherever the camera is.
void BuildStartSign(lr::Vec3 position) {
  lr::GameObject& post = lr::GameObject::Create("StartPost");
  post.GetTransform().SetPosition(position);
  post.AddComponent<lr::MeshRenderer>(lr::Primitive::Cylinder(0.06f, 3.0f), lr::Colour{0.3f, 0.3f, 0.32f, 1.0f})
      .SetCentre({0.0f, 1.5f, 0.0f});
  lr::GameObject& board = lr::GameObject::Create("StartSign", &post.GetTransform());
  board.GetTransform().SetLocalPosition({0.0f, 3.4f, 0.0f});
  board.AddComponent<CameraAligner>();
  constexpr int kColumns = 5, kRows = 3;
  constexpr float kSquare = 0.24f;
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      lr::GameObject& square = lr::GameObject::Create("Square", &board.GetTransform());
      square.GetTransform().SetLocalPosition(
          {(column - (kColumns - 1) * 0.5f) * kSquare, (row - (kRows - 1) * 0.5f) * kSquare, 0.0f});
      const bool dark = (row + column) % 2 == 0;
      square.AddComponent<lr::MeshRenderer>(lr::Primitive::Quad(kSquare, kSquare),
                                            dark ? lr::Colour{0.08f, 0.08f, 0.08f, 1.0f} : lr::Colour::White());
    }
}

// The lobby camera rig turns about the figure: "StartingLobbyVC" swings the camera from the front of the
// figure round behind it, where the follower camera takes over.
std::shared_ptr<const lr::AnimatorController> LobbyRigController() {
  auto controller = std::make_shared<lr::AnimatorController>();
  lr::AnimatorState lobby;
  lobby.Name = "Lobby";
  lobby.Loop = true;
  lobby.Length = 8.0f;
  lobby.Pose = [](const lr::PoseContext& context) {
    const float s = std::sin(2.0f * std::numbers::pi_v<float> * context.Phase());
    context.Root().SetLocalEulerAngles({0.0f, 20.0f + 8.0f * s, 0.0f});
  };
  lr::AnimatorState starting;
  starting.Name = "StartingLobbyVC";
  starting.Length = 2.0f;
  starting.Pose = [](const lr::PoseContext& context) {
    const float t = lr::EaseValue(lr::Ease::InOutCubic, context.NormalizedTime());
    context.Root().SetLocalEulerAngles({0.0f, 20.0f + 160.0f * t, 0.0f});
  };
  controller->AddState(std::move(lobby)).AddState(std::move(starting));
  return controller;
}

void BuildMain() {
  lr::GameObject::Create("Environment").AddComponent<lr::RenderEnvironment>(MainLook());

  // The registry of the run's tuning values normally comes with the entry scene and survives into this one;
  // this copy stands in when "Main" runs on its own and removes itself otherwise.
  if (!Settings::Instance()) {
    Settings& settings = lr::GameObject::Create("Settings").AddComponent<Settings>();
    settings.shouldCreateTickets = true;
  }

  lr::GameObject& camera = lr::GameObject::Create("Main Camera");
  camera.AddComponent<lr::Camera>().SetMain(true);
  camera.GetComponent<lr::Camera>()->SetFarClip(400.0f);
  // The views are made for a 9:16 screen; taller phones see as much across, and a little more of the sky
  // and the track near by.
  camera.GetComponent<lr::Camera>()->SetNarrowestAspect(9.0f / 16.0f);
  camera.AddComponent<lr::CameraBrain>().SetBlendTime(1.2f);

  lr::GameObject& track = lr::GameObject::Create("Track");
  BuildLobbyBlock(track.GetTransform());

  lr::GameObject& spawn = lr::GameObject::Create("SpawnManager");
  spawn.AddComponent<SpawnManager>().maxPoolSize = 10;

  lr::GameObject::Create("InputManager").AddComponent<InputManager>();
  RunManager& run = lr::GameObject::Create("RunManager").AddComponent<RunManager>();

  lr::GameObject& player = lr::GameObject::Create("Player");
  player.GetTransform().SetPosition(kPlayerStart);
  Player& figure = player.AddComponent<Player>();
  lr::Rigidbody& body = player.AddComponent<lr::Rigidbody>();
  body.SetIsKinematic(true);
  body.SetUseGravity(false);
  BuildRunnerFigure(player, figure, FigureLook{});

  run.refereeAnimator = &BuildReferee({-3.6f, kGroundY, 7.0f});
  BuildStartSign({4.2f, kGroundY, 7.0f});

  // The lobby camera looks at the figure from in front; its rig turns about the figure's start.
  lr::GameObject& rig = lr::GameObject::Create("LobbyVCRig");
  rig.GetTransform().SetPosition({kPlayerStart.x, kGroundY, kPlayerStart.z});
  run.lobbyVCAnimator = &rig.AddComponent<lr::Animator>(LobbyRigController());
  lr::GameObject& lobbyCamera = lr::GameObject::Create("LobbyVC", &rig.GetTransform());
  lobbyCamera.GetTransform().SetLocalPosition({0.0f, 3.0f, 7.5f});
  lr::VirtualCamera& lobbyVC = lobbyCamera.AddComponent<lr::VirtualCamera>();
  lobbyVC.SetPriority(100);
  lobbyVC.SetLookAt(&player.GetTransform());
  lobbyVC.SetLookAtOffset({0.0f, 0.2f, 0.0f});
  lobbyVC.SetFieldOfView(50.0f);
  run.lobbyVC = &lobbyVC;

  // The follower moves the camera rig; the camera itself is its child, so the game-over shake moves only it.
  lr::GameObject& follower = lr::GameObject::Create("PlayerFollower");
  // Where the walk-in ends: the follower waits there, so the run's first frame finds it level with the figure.
  follower.GetTransform().SetPosition({0.0f, kGroundY, 5.0f});
  PlayerFollower& playerFollower = follower.AddComponent<PlayerFollower>();
  lr::GameObject& followerCamera = lr::GameObject::Create("FollowerVC", &follower.GetTransform());
  followerCamera.GetTransform().SetLocalPosition(kFollowerCameraOffset);
  followerCamera.GetTransform().SetLocalEulerAngles({kFollowerCameraPitch, 0.0f, 0.0f});
  lr::VirtualCamera& followerVC = followerCamera.AddComponent<lr::VirtualCamera>();
  followerVC.SetPriority(10);
  followerVC.SetFieldOfView(60.0f);
  playerFollower.virtualCamera = &followerVC;
  run.followerVC = &followerVC;

  // The view: a trigger box along the track around the figure; the blocks react to it alone.
  lr::GameObject& view = lr::GameObject::Create("GameView");
  view.GetTransform().SetPosition({0.0f, kGroundY + 1.0f, kPlayerStart.z});
  view.AddComponent<GameView>();
  lr::BoxCollider& viewBox = view.AddComponent<lr::BoxCollider>();
  viewBox.SetIsTrigger(true);
  viewBox.SetSize({1.0f, 1.0f, kViewBehind + kViewAhead});
  viewBox.SetCenter({0.0f, 0.0f, (kViewAhead - kViewBehind) * 0.5f});
}

}  // namespace

void RegisterMainScene() {
  lr::Engine& engine = lr::Engine::Current();
  if (!engine.LoadTemplate("Collectibles/CollectibleTicket")) RegisterCollectibleTemplates();
  if (engine.LoadAllTemplates("TrackBlocks").empty()) RegisterTrackBlockTemplates();
  engine.RegisterScene("Main", [](lr::Scene&) { BuildMain(); });
}

// Writing the per-frame trace from the managers' public state.
#include "play/Trace.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "run/Player.h"
#include "run/PlayerFollower.h"
#include "run/RunManager.h"
#include "session/GameManager.h"
#include "track/StepJumpingObstacle.h"
#include "ui/MassageBoxManager.h"
#include "ui/UI_Manager.h"

namespace play {

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// PanelName grows. A value outside the list gives "?".
const char* PanelNameOf(PanelName p) {
  switch (p) {
    case PanelName::Lobby: return "Lobby";
    case PanelName::GamePlay: return "GamePlay";
    case PanelName::AndroidLogIn: return "AndroidLogIn";
    case PanelName::Waiting: return "Waiting";
    case PanelName::PlayerId: return "PlayerId";
    case PanelName::AppleLogIn: return "AppleLogIn";
    case PanelName::LeaderBoard: return "LeaderBoard";
  }
  return "?";
}

// Rounded to a micro-unit: enough to see every move, and stable to print.
double Round(double v) { return static_cast<double>(static_cast<long long>(v * 1e6 + (v < 0 ? -0.5 : 0.5))) / 1e6; }

// Returns the first active zone, in scene root order, that has the player inside, or null. A zone
// that is inactive with its flag still set is passed over.
StepJumpingObstacle* ZoneWithPlayer(lr::Engine& engine) {
  for (lr::GameObject* root : engine.ActiveScene().RootObjects())
    for (StepJumpingObstacle* zone : root->GetComponentsInChildren<StepJumpingObstacle>())
      if (zone->isPlayerInside && zone->GetGameObject().ActiveInHierarchy()) return zone;
  return nullptr;
}

}  // namespace

Trace::Trace(std::ostream* out) : out(out) {}

Trace::~Trace() = default;

// The object keeps its keys in insertion order, and those bytes go into the hash, so moving,
// renaming or adding a key changes the hash of the same run. A missing manager gives null instead
// of dropping its key, so a reader finds the same top-level keys on every line.
nlohmann::ordered_json Trace::Snapshot(lr::Engine& engine) {
  using json = nlohmann::ordered_json;
  json j;
  j["t"] = Round(engine.GameTime());
  j["scale"] = Round(engine.TimeScale());
  RunManager* run = RunManager::Instance();
  // Both arms are wrapped in json because the conditional operator needs a common type for the
  // name and the null.
  j["state"] = run ? json(RunStateName(run->State())) : json(nullptr);

  UI_Manager* ui = UI_Manager::Instance();
  const std::optional<PanelName> shown = ui ? ui->ShownPanel() : std::nullopt;
  j["panel"] = shown ? json(PanelNameOf(*shown)) : json(nullptr);

  json message = nullptr;
  if (MassageBoxManager* box = MassageBoxManager::Instance(); box && box->IsShowingMassageBox())
    message = std::string(MassageBoxManager::NameOf(box->Shown()));
  j["message"] = message;

  if (Player* p = Player::Instance()) {
    const lr::Vec3 at = p->GetTransform().Position();
    j["player"] = {{"x", Round(at.x)},
                   {"y", Round(at.y)},
                   {"z", Round(at.z)},
                   {"line", p->CurrentLine()},
                   {"turning", p->IsTurning()},
                   {"jumping", p->IsJumping()},
                   {"sliding", p->IsSliding()},
                   {"stepJumping", p->isStepJumping},
                   {"ragdoll", p->IsRagdollActivated()}};
    // Not a pure read: once the value has reached MaxPercentage, GetCurrentPercentage stores it in
    // the player.
    j["percentage"] = Round(p->GetCurrentPercentage());
  } else {
    j["player"] = nullptr;
    j["percentage"] = nullptr;
  }
  j["distance"] = run ? json(Round(run->PassedDistance())) : json(nullptr);
  j["balls"] = run ? json(run->CurrentCollectedBalls()) : json(nullptr);
  j["tickets"] = run ? json(run->CurrentCollectedTickets()) : json(nullptr);
  if (GameManager* game = GameManager::Instance()) {
    j["energy"] = game->PlayerEnergy();
    j["unlimited"] = game->UnlimitedEnergy();
  } else {
    j["energy"] = nullptr;
    j["unlimited"] = nullptr;
  }
  StepJumpingObstacle* zone = ZoneWithPlayer(engine);
  j["gauge"] = zone ? json(Round(zone->CurrentValue())) : json(nullptr);
  if (PlayerFollower* f = PlayerFollower::Instance()) {
    const lr::Vec3 at = f->GetTransform().Position();
    j["follower"] = {{"x", Round(at.x)}, {"z", Round(at.z)}};
  } else {
    j["follower"] = nullptr;
  }
  return j;
}

void Trace::EndFrame(lr::Engine& engine, long long frame, const std::vector<std::string>& events) {
  nlohmann::ordered_json j;
  // Set first so that it leads the line; update appends the snapshot's keys behind it, and the
  // events close it.
  j["frame"] = frame;
  j.update(Snapshot(engine));
  j["events"] = events;
  const std::string line = j.dump() + "\n";
  // The bytes are taken as unsigned: a signed char of 0x80 or more, as in UTF-8 text, would be
  // sign-extended and flip the upper bits of the hash too. The product wraps modulo 2^64, which
  // unsigned arithmetic defines.
  for (unsigned char c : line) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  ++lines;
  // Written through at each frame, so that whoever reads the file while the game runs (a page waiting for a
  // panel, a watcher) sees every finished frame, and a game that never returns from its loop loses none.
  if (out) *out << line << std::flush;
  last = std::move(j);
}

std::string Trace::Hash() const {
  // Sixteen digits and the terminating zero; the format pads with leading zeros, so the length
  // does not vary.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  return buf;
}

}  // namespace play

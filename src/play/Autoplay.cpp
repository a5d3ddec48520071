// The autoplay bot's eyes and hands: it reads where obstacles stand ahead of the figure and answers with
// the gesture a careful player would make, in time.
#include "play/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ads/Ads.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UiRect.h"
#include "run/Player.h"
#include "run/RunManager.h"
#include "run/Settings.h"
#include "track/BaseObstacle.h"
#include "track/EnemyObstacle.h"
#include "track/StepJumpingObstacle.h"
#include "track/TrackBlock.h"
#include "ui/MassageBoxManager.h"
#include "ui/UI_Manager.h"

namespace play {

namespace {

template <class T>
std::vector<T*> Shown(lr::Engine& engine) {
  std::vector<T*> out;
  for (lr::GameObject* root : engine.ActiveScene().RootObjects())
    for (T* t : root->GetComponentsInChildren<T>())
      if (t->GetGameObject().ActiveInHierarchy()) out.push_back(t);
  return out;
}

// A template copy is named "<template>(Clone)".
std::string TemplateName(const lr::GameObject& object) {
  std::string name = object.Name();
  const std::string clone = "(Clone)";
  if (name.size() > clone.size() && name.compare(name.size() - clone.size(), clone.size(), clone) == 0)
    name.resize(name.size() - clone.size());
  return name;
}

ScriptInput Input(long long frame, InputKind kind, std::string text = {}) {
  ScriptInput in;
  in.Frame = frame;
  in.Kind = kind;
  in.Text = std::move(text);
  return in;
}

ScriptInput Swipe(long long frame, SwipeWay way) {
  ScriptInput in = Input(frame, InputKind::Swipe);
  in.Way = way;
  return in;
}

bool PanelShown(PanelName name) {
  UI_Manager* ui = UI_Manager::Instance();
  return ui && ui->ShownPanel() == name;
}

}  // namespace

Autoplay::Autoplay(int runs, float stopAfter, std::string name)
    : runsWanted(runs), stopAfter(stopAfter), nickname(std::move(name)) {}

std::string Autoplay::Describe(const RunReport& r) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "run %d: distance %.1f, balls %d, tickets %d, ended by %s", r.Number, r.Distance,
                r.Balls, r.Tickets, r.EndedBy.empty() ? "nothing" : r.EndedBy.c_str());
  std::string line = buf;
  if (r.LetGo) line += " after the bot stopped steering";
  line += "; blocks crossed:";
  for (const std::string& name : r.Crossed) line += " " + name;
  return line;
}

void Autoplay::Observe(const std::vector<std::string>& events) {
  for (const std::string& e : events)
    if (e.rfind("hit:", 0) == 0) lastHit = e.substr(4);
}

std::vector<ScriptInput> Autoplay::InputsFor(long long frame, lr::Engine& engine) {
  if (finished) return {};
  if (frame < busyUntil) return {};
  RunManager* run = RunManager::Instance();
  if (run && run->State() == RunState::Running) return Drive(frame, engine);
  if (run && run->State() == RunState::Over && inRun) {
    inRun = false;
    current.Distance = run->PassedDistance();
    current.Balls = run->CurrentCollectedBalls();
    current.Tickets = run->CurrentCollectedTickets();
    current.EndedBy = lastHit;
    current.Number = static_cast<int>(reports.size()) + 1;
    reports.push_back(current);
    overSince = frame;
  }
  return Menus(frame, engine);
}

std::vector<ScriptInput> Autoplay::TapButton(long long frame, const std::string& handler) {
  // A full-screen advertisement covers every button until it closes; the bot waits for it as a player does.
  if (ButtonCentre(handler) || lr::AdNetwork::IsShowingAd()) {
    missingSince = -1;
    if (lr::AdNetwork::IsShowingAd()) return {};
    return {Input(frame, InputKind::Button, handler)};
  }
  // A button may be missing for a moment while its panel comes in; a second on, waiting longer would only
  // repeat the same miss until the frame limit.
  if (missingSince < 0) missingSince = frame;
  if (frame - missingSince < 120) return {};
  whyStuck = "the game shows no \"" + handler + "\" button to go on with";
  finished = true;
  return {Input(frame, InputKind::Quit)};
}

std::vector<ScriptInput> Autoplay::Menus(long long frame, lr::Engine& /*engine*/) {
  MassageBoxManager* box = MassageBoxManager::Instance();
  RunManager* run = RunManager::Instance();
  if (box && box->IsShowingMassageBox()) {
    const Message shown = box->Shown();
    if (shown == Message::GameOver) {
      // Let the fall be seen, as a player would, before going on.
      if (frame - overSince < 90) return {};
      busyUntil = frame + 30;
      answeredOverAt = frame;
      // The bot quits only once the next lobby is up, when the run's report has had its answer.
      if (static_cast<int>(reports.size()) >= runsWanted) {
        quitInLobby = true;
        // Should the next lobby not come, go all the same.
        quitAt = frame + 240;
      }
      return TapButton(frame, "ok");
    }
    if (shown == Message::ConnectionError && ++connectionErrors >= 3) {
      whyGaveUp = "the game could not reach its backend (three connection errors in a row)";
      finished = true;
      return {Input(frame, InputKind::Quit)};
    }
    // Every question the game asks the bot is answered yes: go on, watch the video, try again.
    busyUntil = frame + 30;
    return TapButton(frame, "accept");
  }
  if (!PanelShown(PanelName::AndroidLogIn)) typedName = false;
  if (PanelShown(PanelName::AndroidLogIn)) {
    UI_Manager* ui = UI_Manager::Instance();
    if (!typedName && ui && ui->nickNameInputText) {
      // Focus the field with a tap on it, then type.
      const lr::Rect r = lr::UiScreenRect(ui->nickNameInputText->GetGameObject());
      ScriptInput press = Input(frame, InputKind::Press);
      press.X = r.x + r.width * 0.5f;
      press.Y = r.y + r.height * 0.5f;
      ScriptInput release = press;
      release.Kind = InputKind::Release;
      typedName = true;
      busyUntil = frame + 10;
      // A name of this device's own, so two bots never ask for the same one; a taken one gets a number.
      std::string name = nickname.empty() ? "Runner-" + lr::Device::UniqueIdentifier().substr(0, 8) : nickname;
      if (namesTried > 0) name += "-" + std::to_string(namesTried);
      ++namesTried;
      // The tap focuses the field in this frame's input step; the typing follows it in the same step.
      return {press, release, Input(frame, InputKind::Type, name)};
    }
    busyUntil = frame + 60;
    return TapButton(frame, "AndroidSignIn");
  }
  // The game-over message was answered and no lobby came back: nothing the bot can tap goes on from here.
  if (!quitInLobby && run && run->State() == RunState::Over && answeredOverAt >= 0 && frame - answeredOverAt > 240) {
    whyStuck = "the game stayed at the end of its run after the game-over message was answered";
    finished = true;
    return {Input(frame, InputKind::Quit)};
  }
  if (quitInLobby) {
    if (run && run->State() == RunState::Lobby && !(box && box->IsShowingMassageBox()))
      quitAt = std::min(quitAt, frame + 30);
    if (frame < quitAt) return {};
    finished = true;
    return {Input(frame, InputKind::Quit)};
  }
  if (run && run->State() == RunState::Lobby && PanelShown(PanelName::Lobby) && ButtonCentre("PlayGame")) {
    busyUntil = frame + 30;
    inRun = true;
    answeredOverAt = -1;
    connectionErrors = 0;
    current = RunReport{};
    lastHit.clear();
    feetKnown = false;
    blocksAhead.clear();
    return {Input(frame, InputKind::Button, "PlayGame")};
  }
  return {};
}

std::vector<Autoplay::Threat> Autoplay::ThreatsIn(int line, lr::Engine& engine) const {
  std::vector<Threat> out;
  Player* player = Player::Instance();
  if (!player || !player->mainCollider) return out;
  const float offset = Settings::Value(SettingsKey::TrackOffset);
  const float laneX = static_cast<float>(line) * offset;
  const float halfWidth = 0.55f;  // the figure's own half width, with a hair to spare
  const float front = player->GetTransform().Position().z + 0.5f;
  auto overlapsLane = [&](const lr::Bounds& b) { return b.Max.x > laneX - halfWidth && b.Min.x < laneX + halfWidth; };

  for (BaseObstacle* o : Shown<BaseObstacle>(engine)) {
    lr::Collider* c = o->GetGameObject().GetComponentInChildren<lr::Collider>();
    if (!c || !c->Enabled()) continue;
    const lr::Bounds b = c->WorldBounds();
    if (!overlapsLane(b) || b.Max.z < front - 1.5f) continue;
    Threat t;
    t.Distance = b.Min.z - front;
    t.Far = b.Max.z - front;
    const float top = b.Max.y - feet, bottom = b.Min.y - feet;
    t.Type = top <= 1.3f ? Threat::Jump : bottom >= 1.1f ? Threat::Slide : Threat::Block;
    out.push_back(t);
  }
  const float opponentSpeed = Settings::Value(SettingsKey::MovementSpeed);
  for (EnemyObstacle* e : Shown<EnemyObstacle>(engine)) {
    const lr::Vec3 at = e->GetTransform().Position();
    if (std::abs(at.x - laneX) > offset * 0.5f || at.z < front - 2.0f) continue;
    Threat t;
    t.Type = Threat::Block;
    t.Distance = at.z - 0.6f - front;
    t.Far = at.z + 0.6f - front;
    // Opponents wait, then run at the player once near; assume the worst early.
    t.ClosingSpeed = opponentSpeed;
    out.push_back(t);
  }
  std::sort(out.begin(), out.end(), [](const Threat& a, const Threat& b) { return a.Distance < b.Distance; });
  return out;
}

void Autoplay::TrackBlocksCrossed(lr::Engine& engine) {
  Player* player = Player::Instance();
  if (!player) return;
  const float z = player->GetTransform().Position().z;
  for (TrackBlock* block : Shown<TrackBlock>(engine)) {
    if (!block->isCreatedBySpawnManager || !block->creationPoint) continue;
    const float end = block->creationPoint->GetTransform().Position().z;
    if (end > z) blocksAhead[block] = {TemplateName(block->GetGameObject()), end};
  }
  for (auto it = blocksAhead.begin(); it != blocksAhead.end();) {
    if (it->second.second <= z) {
      current.Crossed.insert(it->second.first);
      it = blocksAhead.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<ScriptInput> Autoplay::Drive(long long frame, lr::Engine& engine) {
  Player* player = Player::Instance();
  if (!player) return {};
  const lr::Vec3 at = player->GetTransform().Position();
  const double now = engine.GameTime();
  if (now > lastTime && lastTime > 0) speed = static_cast<float>((at.z - lastZ) / (now - lastTime));
  lastZ = at.z;
  lastTime = now;
  if (!feetKnown && player->mainCollider && !player->IsJumping() && !player->IsSliding()) {
    feet = player->mainCollider->WorldBounds().Min.y;
    feetKnown = true;
  }
  TrackBlocksCrossed(engine);
  if (RunManager* run = RunManager::Instance(); run && stopAfter > 0 && run->PassedDistance() >= stopAfter) {
    current.LetGo = true;
    return {};
  }

  // Inside a step-jumping zone: keep the gauge in the middle of its band with taps.
  for (StepJumpingObstacle* zone : Shown<StepJumpingObstacle>(engine)) {
    if (!zone->isPlayerInside) continue;
    const float middle = (Settings::Value(SettingsKey::StepJumpingMin) + Settings::Value(SettingsKey::StepJumpingMax)) * 0.5f;
    if (zone->CurrentValue() < middle) return {Input(frame, InputKind::Tap)};
    return {};
  }
  if (player->IsTurning() || player->IsJumping() || player->IsSliding() || player->isStepJumping) return {};

  const int line = player->CurrentLine();
  const float v = std::max(speed, 1.0f);
  const float turnTime = Settings::Value(SettingsKey::TrackOffset) /
                         (Settings::Value(SettingsKey::TurnSpeed) * std::max(1.0f, v / Settings::Value(SettingsKey::MovementSpeed)));
  const auto here = ThreatsIn(line, engine);
  const Threat* next = nullptr;
  for (const Threat& t : here)
    if (t.Far > 0) {
      next = &t;
      break;
    }
  if (!next) return {};

  // How far ahead a threat must be met: the time to react plus the move itself.
  const float reach = (v + next->ClosingSpeed) * (turnTime + 0.25f) + 2.0f;
  if (next->Type == Threat::Block) {
    if (next->Distance > reach) return {};
    // The neighbouring line whose first blocking threat is farthest away (or absent).
    int best = line;
    float bestFree = -1;
    for (int candidate : {line - 1, line + 1}) {
      if (candidate < -1 || candidate > 1) continue;
      float free = 1e9f;
      for (const Threat& t : ThreatsIn(candidate, engine))
        if (t.Far > -0.5f && t.Type == Threat::Block) free = std::min(free, t.Distance);
      if (free > bestFree) best = candidate, bestFree = free;
    }
    if (best == line) return {};
    busyUntil = frame + 2;
    return {Swipe(frame, best < line ? SwipeWay::Left : SwipeWay::Right)};
  }
  // Jumps and slides cover a fixed stretch of track whatever the speed; start them just before the threat.
  const float lead = next->Type == Threat::Jump ? 1.2f : 0.8f;
  if (next->Distance > lead + v * 2.0f / 120.0f) return {};
  busyUntil = frame + 2;
  return {Swipe(frame, next->Type == Threat::Jump ? SwipeWay::Up : SwipeWay::Down)};
}

}  // namespace play

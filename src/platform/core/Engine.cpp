// The frame loop and the object, scene and template bookkeeping behind it.
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/TimerThread.h"

namespace lr {

namespace {
// Engines in the order they were made; the newest live one is current, whatever order they go in.
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> live;
  return live;
}
Engine* current = nullptr;
}  // namespace

std::shared_ptr<MainThreadQueue> CurrentMainThreadQueue() { return current ? current->Queue() : nullptr; }

Engine::Engine(EngineOptions opts)
    : options(std::move(opts)),
      targetFrameRate(options.TargetFrameRate),
      activeScene(std::make_unique<Scene>(options.FirstSceneName)),
      persistentScene(std::make_unique<Scene>("Persistent")) {
  LiveEngines().push_back(this);
  current = this;
}

Engine::~Engine() {
  EmptyScenes({activeScene.get(), persistentScene.get()});
  // Nothing is waited for: from the close on, answers are dropped, and the task frames still waiting
  // for one are destroyed; then what is outstanding is called off.
  queue->Close();
  timers.reset();
  queue->CancelOperations();
  waits.clear();
  simulatedDelays.clear();
  while (!services.empty()) services.pop_back();
  std::erase(LiveEngines(), this);
  current = LiveEngines().empty() ? nullptr : LiveEngines().back();
}

void Engine::EmptyScenes(std::initializer_list<Scene*> scenes) {
  // A notification that makes an object each time it runs would never let the scene empty.
  constexpr int MaxRounds = 16;
  const auto count = [&] {
    std::size_t n = 0;
    for (Scene* s : scenes) n += s->ObjectCount();
    return n;
  };
  for (int round = 0; count() > 0; ++round) {
    if (round == MaxRounds) {
      Log::Error("objects were still being made while their scene closed; the rest go without notifications");
      for (Scene* s : scenes) {
        auto objects = std::move(s->objects);
        s->objects.clear();
        objects.clear();
      }
      return;
    }
    for (Scene* s : scenes)
      for (GameObject* root : s->RootObjects())
        if (root->scene == s && !root->GetTransform().Parent()) DestroyNow(*root);
  }
}

Engine& Engine::Current() {
  assert(current && "no engine is running");
  if (!current) throw std::logic_error("no engine is running");
  return *current;
}

bool Engine::HasCurrent() { return current != nullptr; }

void Engine::Frame(float unscaledDelta) {
  ++frameIndex;
  unscaledDeltaTime = unscaledDelta < 0 ? 0 : unscaledDelta;
  deltaTime = unscaledDeltaTime * timeScale;
  unscaledTime += unscaledDeltaTime;
  gameTime += deltaTime;

  RunSystems(FramePhase::Input, unscaledDeltaTime);
  CompleteDueDelays();
  queue->Drain();
  RunPhysicsSteps();
  RunStarts();
  RunComponentStep(kUpdateStep);
  ResumeRoutines();
  RunSystems(FramePhase::Tweens, deltaTime);
  RunComponentStep(kLateUpdateStep);
  RunSystems(FramePhase::AfterLateUpdate, deltaTime);
  RunSystems(FramePhase::Render, unscaledDeltaTime);
  EndOfFrame();
}

void Engine::RunFrames(int count, float unscaledDelta) {
  for (int i = 0; i < count; ++i) Frame(unscaledDelta);
}

bool Engine::RunUntil(const std::function<bool()>& done, float unscaledDelta, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Frame(unscaledDelta);
  }
  return done();
}

int Engine::AddSystem(FramePhase phase, std::function<void(float)> system) {
  const int id = nextSystemId++;
  systems.push_back({id, phase, std::move(system)});
  return id;
}

void Engine::RemoveSystem(int id) {
  systems.erase(std::remove_if(systems.begin(), systems.end(), [id](const System& s) { return s.Id == id; }),
                systems.end());
}

void Engine::RunSystems(FramePhase phase, float dt) {
  // Ids, not copies: a system removed by an earlier one in the same phase must not run.
  std::vector<int> ids;
  for (const auto& s : systems)
    if (s.Phase == phase) ids.push_back(s.Id);
  for (int id : ids) {
    auto it = std::find_if(systems.begin(), systems.end(), [id](const System& s) { return s.Id == id; });
    if (it == systems.end()) continue;
    auto run = it->Run;  // the system may remove itself while it runs
    Guarded([&] { run(dt); });
  }
}

void Engine::RunPhysicsSteps() {
  const double step = options.FixedDeltaTime;
  physicsAccumulator += deltaTime;
  int steps = 0;
  while (physicsAccumulator + 1e-7 >= step && steps < options.MaxPhysicsStepsPerFrame) {
    physicsAccumulator -= step;
    ++steps;
    inPhysicsStep = true;
    RunComponentStep(kPhysicsStep);
    RunSystems(FramePhase::PhysicsSimulation, options.FixedDeltaTime);
    inPhysicsStep = false;
  }
  // Past the cap the remaining time is dropped, so a long stall doesn't snowball.
  if (physicsAccumulator >= step) physicsAccumulator = std::fmod(physicsAccumulator, step);
  physicsStepsLastFrame = steps;
}

const Engine::FrameStep Engine::kPhysicsStep{0, Component::kPhysicsStepBit, &Component::OnPhysicsStep};
const Engine::FrameStep Engine::kUpdateStep{1, Component::kUpdateBit, &Component::OnUpdate};
const Engine::FrameStep Engine::kLateUpdateStep{2, Component::kLateUpdateBit, &Component::OnLateUpdate};

bool Engine::RunsBefore(const Component* a, const Component* b) {
  return a->executionOrder != b->executionOrder ? a->executionOrder < b->executionOrder : a->sequence < b->sequence;
}

void Engine::InsertInOrder(std::vector<Component*>& list, Component* c) {
  const auto pos = std::lower_bound(list.begin(), list.end(), c, RunsBefore);
  if (pos == list.end() || *pos != c) list.insert(pos, c);
}

bool Engine::EraseInOrder(std::vector<Component*>& list, Component* c) {
  const auto pos = std::lower_bound(list.begin(), list.end(), c, RunsBefore);
  if (pos == list.end() || *pos != c) return false;
  list.erase(pos);
  return true;
}

template <class F>
void Engine::VisitInOrder(const std::vector<Component*>& list, F&& visit) {
  // Components attached from here on were not there when the step began.
  const std::uint64_t attachedBefore = nextSequence;
  std::uint64_t seen = listChanges;
  std::size_t i = 0;
  while (i < list.size()) {
    Component* c = list[i];
    if (c->sequence < attachedBefore) visit(c);
    if (listChanges == seen) {
      ++i;
      continue;
    }
    // The list changed under the walk: go on after this component's place (it may have left the list).
    // Nothing is freed during a step, so c can still be read.
    seen = listChanges;
    i = static_cast<std::size_t>(std::upper_bound(list.begin(), list.end(), c, RunsBefore) - list.begin());
  }
}

void Engine::RunStarts() {
  VisitInOrder(starting, [this](Component* c) {
    if (c->started || !c->created || !c->IsActiveAndEnabled()) return;
    c->started = true;
    EraseInOrder(starting, c);
    JoinSteps(c);
    ++listChanges;
    Guarded([c] { c->OnStart(); });
  });
}

void Engine::RunComponentStep(const FrameStep& step) {
  std::vector<Component*>& list = stepping[step.List];
  VisitInOrder(list, [&](Component* c) {
    if (!c->started || !c->IsActiveAndEnabled()) return;
    Guarded([c, &step] { (c->*step.Run)(); });
    // The class's default body ran: it has no such step.
    if ((c->stepsNotTaken & step.Bit) && EraseInOrder(list, c)) ++listChanges;
  });
}

void Engine::JoinSteps(Component* c) {
  for (const FrameStep& step : {kPhysicsStep, kUpdateStep, kLateUpdateStep})
    if (!(c->stepsNotTaken & step.Bit)) InsertInOrder(stepping[step.List], c);
}

bool Engine::LeaveSteps(Component* c) {
  bool left = false;
  for (auto& list : stepping) left = EraseInOrder(list, c) || left;
  return left;
}

void Engine::NoteCreated(Component& component) {
  if (component.started || !component.owner->shown) return;
  InsertInOrder(starting, &component);
  ++listChanges;
}

// A component on a hidden object can neither start nor step, so it waits in neither list: a pooled copy
// made (and so created) and then hidden costs the frames nothing until it is shown again.
void Engine::NoteShown(GameObject& object) {
  for (const auto& c : object.components) {
    if (!c->created) continue;
    if (!c->started) {
      if (object.shown) InsertInOrder(starting, c.get());
      else EraseInOrder(starting, c.get());
    } else if (object.shown) {
      JoinSteps(c.get());
    } else {
      LeaveSteps(c.get());
    }
    ++listChanges;
  }
}

void Engine::AddWait(RoutineState& state, WaitKind kind, double deadline, std::function<bool()> poll) {
  waits.push_back({state.weak_from_this(), frameIndex, kind, deadline, std::move(poll)});
}

void Engine::ResumeRoutines() {
  // Waits added while resuming belong to a later frame; they collect in the fresh list.
  auto current = std::move(waits);
  waits.clear();
  std::vector<Wait> later;
  for (auto& w : current) {
    auto state = w.State.lock();
    if (!state || state->done) continue;
    bool ready = w.Frame < frameIndex;
    if (ready && w.Kind == WaitKind::Seconds) ready = gameTime + 1e-6 >= w.Deadline;  // deadlines are sums of float frame times
    if (ready && w.Kind == WaitKind::Poll) ready = w.Poll();
    if (ready) {
      RoutineScheduler::Resume(state);
    } else {
      later.push_back(std::move(w));
    }
  }
  later.insert(later.end(), std::make_move_iterator(waits.begin()), std::make_move_iterator(waits.end()));
  waits = std::move(later);
}

void Engine::EndOfFrame() {
  while (!pendingObjects.empty() || !pendingComponents.empty()) {
    auto objects = std::move(pendingObjects);
    pendingObjects.clear();
    auto components = std::move(pendingComponents);
    pendingComponents.clear();
    for (GameObject* o : objects) DestroyNow(*o);
    for (Component* c : components) DestroyNow(*c);
  }
  ProcessSceneLoads();
}

void Engine::ProcessSceneLoads() {
  if (sceneLoads.empty()) return;
  auto load = sceneLoads.front();
  if (!load->prepared) {
    load->prepared = true;
    load->progress = 0.9f;
  }
  if (!load->allowActivation) return;
  sceneLoads.erase(sceneLoads.begin());

  EmptyScenes({activeScene.get()});
  activeScene = std::make_unique<Scene>(load->sceneName);
  const SceneBuilder& build = sceneBuilders.at(load->sceneName);
  Guarded([&] { Construct([&] { build(*activeScene); }); });
  load->progress = 1.0f;
  load->done = true;
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { sceneBuilders[name] = std::move(builder); }

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
  if (!HasScene(name)) throw std::invalid_argument("no scene is registered as \"" + name + "\"");
  auto load = std::make_shared<SceneLoad>(name);
  sceneLoads.push_back(load);
  return load;
}

void Engine::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
  const auto slash = path.rfind('/');
  Template t{path, slash == std::string::npos ? path : path.substr(slash + 1), std::move(builder)};
  auto it = std::find_if(templates.begin(), templates.end(), [&](const Template& x) { return x.Path == path; });
  if (it != templates.end()) *it = std::move(t);
  else templates.push_back(std::move(t));
}

std::optional<Template> Engine::LoadTemplate(const std::string& path) const {
  for (const auto& t : templates)
    if (t.Path == path) return t;
  return std::nullopt;
}

std::vector<Template> Engine::LoadAllTemplates(const std::string& path) const {
  std::vector<Template> out;
  const std::string prefix = path.empty() ? std::string() : path + "/";
  for (const auto& t : templates)
    if (path.empty() || t.Path == path || t.Path.compare(0, prefix.size(), prefix) == 0) out.push_back(t);
  return out;
}

GameObject& Engine::Instantiate(const Template& original, Transform* parent,
                                const std::optional<std::pair<Vec3, Quat>>& pose) {
  // A copy belongs to its parent's engine, whichever engine was asked.
  if (parent && &parent->Owner().GetEngine() != this) return parent->Owner().GetEngine().Instantiate(original, parent, pose);
  GameObject* root = nullptr;
  Construct([&] {
    root = &CreateObject(original.Name, parent);
    if (pose) {
      root->GetTransform().SetPosition(pose->first);
      root->GetTransform().SetRotation(pose->second);
    }
    original.Builder(*root);
    root->SetName(original.Name + "(Clone)");
  });
  return *root;
}

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
  // An object lives in its parent's scene, so it must be of its parent's engine too.
  if (parent && &parent->Owner().GetEngine() != this) return parent->Owner().GetEngine().CreateObject(std::move(name), parent);
  Scene& scene = parent ? parent->Owner().GetScene() : *activeScene;
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, scene, std::move(name), nextSequence++));
  GameObject& object = *owned;
  scene.Put(std::move(owned));
  if (parent) object.GetTransform().SetParent(parent, false);
  return object;
}

void Engine::Construct(const std::function<void()>& build) {
  ++constructionDepth;
  std::exception_ptr failure;
  try {
    build();
  } catch (...) {
    failure = std::current_exception();
  }
  if (--constructionDepth > 0) {
    if (failure) std::rethrow_exception(failure);
    return;
  }
  // Also when the builder failed: what it made before that is in the scene and gets its life cycle now,
  // not at some later builder's end.
  auto made = std::move(constructed);
  constructed.clear();
  std::stable_sort(made.begin(), made.end(), [](const Ref<GameObject>& a, const Ref<GameObject>& b) {
    return (a ? a->Sequence() : 0) < (b ? b->Sequence() : 0);
  });
  for (auto& ref : made)
    if (GameObject* o = ref.Get()) o->SyncComponents();
  if (failure) std::rethrow_exception(failure);
}

void Engine::SyncLater(GameObject& object) { constructed.emplace_back(&object); }

void Engine::MarkForDestruction(GameObject& object) {
  if (object.destroying) return;
  ++structureVersion;
  // The whole subtree stops taking part in the frame now; the notifications come at the end of it.
  // Their routines end now too: a routine must not resume in the rest of the frame.
  std::function<void(GameObject&)> mark = [&](GameObject& o) {
    o.destroying = true;
    for (auto& c : o.components) c->StopAllRoutines();
    for (Transform* child : o.GetTransform().Children()) mark(child->Owner());
  };
  mark(object);
  pendingObjects.push_back(&object);
}

void Engine::MarkForDestruction(Component& component) {
  if (component.destroying) return;
  ++structureVersion;
  component.destroying = true;
  component.StopAllRoutines();
  pendingComponents.push_back(&component);
}

void Engine::KeepAcrossLoads(GameObject& object) {
  GameObject& root = object.GetTransform().Root().Owner();
  root.MoveToScene(*persistentScene);
}

void Engine::DestroyNow(GameObject& object) {
  std::vector<GameObject*> subtree;
  std::function<void(GameObject&)> collect = [&](GameObject& o) {
    subtree.push_back(&o);
    for (Transform* child : o.GetTransform().Children()) collect(child->Owner());
  };
  collect(object);
  for (GameObject* o : subtree) o->destroying = true;
  // Disabled notifications for the whole subtree first, then the destroyed ones.
  for (GameObject* o : subtree) {
    for (auto& c : o->components) {
      if (!c->enableNotified) continue;
      c->enableNotified = false;
      c->StopAllRoutines();
      Guarded([&] { c->OnDisable(); });
    }
  }
  for (GameObject* o : subtree) {
    for (auto& c : o->components) {
      c->StopAllRoutines();
      if (c->created) Guarded([&] { c->OnDestroy(); });
    }
  }
  object.GetTransform().DetachFromParent();
  // Children first; each object's destructor drops the engine's entries for it.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* o = *it;
    auto owned = o->scene->Take(*o);
  }
}

void Engine::Forget(GameObject& object) {
  std::erase(pendingObjects, &object);
  for (auto& c : object.components) {
    std::erase(pendingComponents, c.get());
    UnregisterComponent(*c);
  }
  std::erase_if(constructed, [&](const Ref<GameObject>& r) { return r.Get() == &object; });
}

void Engine::DestroyNow(Component& component) {
  if (component.enableNotified) {
    component.enableNotified = false;
    component.StopAllRoutines();
    Guarded([&] { component.OnDisable(); });
  }
  component.StopAllRoutines();
  if (component.created) Guarded([&] { component.OnDestroy(); });
  UnregisterComponent(component);
  auto& list = component.owner->components;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; }),
             list.end());
}

void Engine::RegisterComponent(Component& component) {
  ++structureVersion;
  component.sequence = nextSequence++;
}

void Engine::UnregisterComponent(Component& component) {
  ++structureVersion;
  const bool wasStarting = EraseInOrder(starting, &component);
  const bool wasStepping = LeaveSteps(&component);
  if (wasStarting || wasStepping) ++listChanges;
}

void Engine::CompleteDueDelays() {
  // Sums of float frame times: a delay due within a microsecond of now counts as due.
  const auto due = std::find_if(simulatedDelays.begin(), simulatedDelays.end(),
                                [&](const SimulatedDelay& d) { return d.Due > unscaledTime + 1e-6; });
  std::vector<SimulatedDelay> ready(std::make_move_iterator(simulatedDelays.begin()), std::make_move_iterator(due));
  simulatedDelays.erase(simulatedDelays.begin(), due);
  for (auto& d : ready) {
    d.State->value.emplace();
    Guarded([&] { d.State->Complete(); });
  }
}

Task<void> Engine::RealTimeDelay(int milliseconds) {
  if (milliseconds < 0) milliseconds = 0;
  if (realTimeSource == RealTimeSource::UnscaledTime) {
    auto state = std::make_shared<TaskState<void>>();
    SimulatedDelay delay{unscaledTime + milliseconds / 1000.0, state};
    const auto at = std::upper_bound(simulatedDelays.begin(), simulatedDelays.end(), delay,
                                     [](const SimulatedDelay& a, const SimulatedDelay& b) { return a.Due < b.Due; });
    simulatedDelays.insert(at, std::move(delay));
    return Task<void>(std::move(state));
  }
  if (!timers) timers = std::make_unique<TimerThread>();
  TaskSource<void> source;
  timers->At(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds),
             [source] { source.SetResult({}); });
  return source.GetTask();
}

}  // namespace lr

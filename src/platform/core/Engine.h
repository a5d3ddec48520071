// The engine: owns the scenes, the frame loop, time, the routine waits, the main-thread queue, the
// template registry and the real-time timers. One engine is current at a time (tests make their own).
// Main thread only, except the queue and the timers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Task.h"
#include "platform/core/Templates.h"

namespace lr {

class TimerThread;

struct EngineOptions {
  float FixedDeltaTime = 0.02f;
  // Catch-up cap: a long frame runs at most this many physics steps and drops the rest.
  int MaxPhysicsStepsPerFrame = 8;
  std::uint64_t Seed = 1;
  int TargetFrameRate = 60;
  std::string FirstSceneName = "Untitled";
};

// Where facilities hook into the frame.
enum class FramePhase {
  Input,              // after time, before the main-thread queue
  PhysicsSimulation,  // each fixed step, after the components' physics steps
  Tweens,             // after the routines
  AfterLateUpdate,    // cameras and other followers of the final positions
  Render,             // drawing; given the unscaled frame time
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  // One frame of the given unscaled length, in the documented order.
  void Frame(float unscaledDelta);
  void RunFrames(int count, float unscaledDelta);
  // Runs frames until done() holds (checked before each frame); false if maxFrames ran out.
  bool RunUntil(const std::function<bool()>& done, float unscaledDelta, int maxFrames);

  int AddSystem(FramePhase phase, std::function<void(float)> system);
  void RemoveSystem(int id);

  // Time.
  float DeltaTime() const { return inPhysicsStep ? options.FixedDeltaTime : deltaTime; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime; }
  double GameTime() const { return gameTime; }
  double UnscaledTime() const { return unscaledTime; }
  float TimeScale() const { return timeScale; }
  void SetTimeScale(float value) { timeScale = value < 0 ? 0 : value; }
  float FixedDeltaTime() const { return options.FixedDeltaTime; }
  long long FrameCount() const { return frameIndex; }
  int PhysicsStepsLastFrame() const { return physicsStepsLastFrame; }

  int TargetFrameRate() const { return targetFrameRate; }
  void SetTargetFrameRate(int value) { targetFrameRate = value; }
  bool KeepScreenAwake() const { return keepScreenAwake; }
  void SetKeepScreenAwake(bool value) { keepScreenAwake = value; }
  void RequestQuit() { quitRequested = true; }
  bool QuitRequested() const { return quitRequested; }

  // Scenes.
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return sceneBuilders.count(name) != 0; }
  std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
  Scene& ActiveScene() { return *activeScene; }
  Scene& PersistentScene() { return *persistentScene; }

  // Templates.
  void RegisterTemplate(const std::string& path, TemplateBuilder builder);
  std::optional<Template> LoadTemplate(const std::string& path) const;
  std::vector<Template> LoadAllTemplates(const std::string& path) const;
  // The copy's root is placed (world pose) before its builder runs, so its life cycle sees it in place.
  // Game code copies through lr::Templates::Instantiate. Under a parent, the copy is of the parent's engine.
  GameObject& Instantiate(const Template& original, Transform* parent, const std::optional<std::pair<Vec3, Quat>>& pose = std::nullopt);

  // Objects. Under a parent, the object is of the parent's engine (and in its scene).
  GameObject& CreateObject(std::string name, Transform* parent);
  void MarkForDestruction(GameObject& object);
  void MarkForDestruction(Component& component);
  void KeepAcrossLoads(GameObject& object);

  // Runs a builder with the life-cycle held back, then delivers creation and enable steps to what it made.
  void Construct(const std::function<void()>& build);

  // Counts changes to which components objects have and to the parent tree (a component attached, marked
  // for destruction or gone; an object marked or moved to another parent). What is derived from the tree's
  // make-up may be kept while it stays the same.
  std::uint64_t StructureVersion() const { return structureVersion; }
  void NoteStructureChanged() { ++structureVersion; }

  const std::shared_ptr<MainThreadQueue>& Queue() const { return queue; }
  Random RandomFor(std::string_view purpose) const { return Random::ForPurpose(options.Seed, purpose); }
  // Completes on the main thread after the given real time, whatever the time scale.
  Task<void> RealTimeDelay(int milliseconds);
  // Where real time comes from for those delays: the wall clock (a timer thread), or the engine's own
  // unscaled time, so that a headless run is the same run however fast the machine is (a due delay then
  // completes in the main-thread queue step of the first frame whose unscaled time has reached it).
  enum class RealTimeSource { WallClock, UnscaledTime };
  RealTimeSource GetRealTimeSource() const { return realTimeSource; }
  void SetRealTimeSource(RealTimeSource source) { realTimeSource = source; }

  // Facility services (the animation runtime, the physics world, the pointer bindings, the virtual
  // cameras): at most one of each type per engine, made by make() on first use and owned by the engine.
  // They go after the engine's objects, newest first, so components still reach theirs while they are
  // destroyed.
  template <class T, class Make>
  std::shared_ptr<T> Service(Make&& make) {
    if (auto found = FindService<T>()) return found;
    std::shared_ptr<T> made = std::forward<Make>(make)();
    services.push_back({std::type_index(typeid(T)), made});
    return made;
  }
  // The engine's service of that type, or null when none was made.
  template <class T>
  std::shared_ptr<T> FindService() const {
    for (const auto& s : services)
      if (s.Type == std::type_index(typeid(T))) return std::static_pointer_cast<T>(s.Value);
    return nullptr;
  }

  // Routine waits (used by the scheduler).
  enum class WaitKind { NextFrame, Seconds, Poll };
  void AddWait(RoutineState& state, WaitKind kind, double deadline, std::function<bool()> poll);

 private:
  friend class GameObject;
  friend class Component;

  struct System {
    int Id;
    FramePhase Phase;
    std::function<void(float)> Run;
  };
  struct Wait {
    std::weak_ptr<RoutineState> State;
    long long Frame;
    WaitKind Kind;
    double Deadline;
    std::function<bool()> Poll;
  };

  struct SimulatedDelay {
    double Due;
    std::shared_ptr<TaskState<void>> State;
  };
  struct ServiceEntry {
    std::type_index Type;
    std::shared_ptr<void> Value;
  };

  void CompleteDueDelays();
  void RunSystems(FramePhase phase, float dt);
  void RunPhysicsSteps();
  void RunStarts();
  // One of the per-frame steps: its list in `stepping`, the bit its default body sets, the step itself.
  struct FrameStep {
    std::size_t List;
    std::uint8_t Bit;
    void (Component::*Run)();
  };
  static const FrameStep kPhysicsStep, kUpdateStep, kLateUpdateStep;
  void RunComponentStep(const FrameStep& step);
  void JoinSteps(Component* component);
  bool LeaveSteps(Component* component);
  void ResumeRoutines();
  void EndOfFrame();
  void ProcessSceneLoads();
  // Destroys the scenes' objects with their notifications until none is left: a notification may make
  // new objects, which go in the next round.
  void EmptyScenes(std::initializer_list<Scene*> scenes);
  void DestroyNow(GameObject& object);
  // Drops every engine entry that names the object or its components (its destructor calls it).
  void Forget(GameObject& object);
  void DestroyNow(Component& component);
  void RegisterComponent(Component& component);
  void UnregisterComponent(Component& component);
  // Keep `starting` and `stepping` in line as a component is created, or its object is shown or hidden.
  void NoteCreated(Component& component);
  void NoteShown(GameObject& object);
  // Calls visit on each member of the list in turn, reading the list as it is at each turn; see the lists.
  template <class F>
  void VisitInOrder(const std::vector<Component*>& list, F&& visit);
  static bool RunsBefore(const Component* a, const Component* b);
  static void InsertInOrder(std::vector<Component*>& list, Component* c);
  static bool EraseInOrder(std::vector<Component*>& list, Component* c);
  void SyncLater(GameObject& object);
  bool Constructing() const { return constructionDepth > 0; }

  EngineOptions options;
  std::shared_ptr<MainThreadQueue> queue = std::make_shared<MainThreadQueue>();
  std::unique_ptr<TimerThread> timers;
  RealTimeSource realTimeSource = RealTimeSource::WallClock;
  std::vector<SimulatedDelay> simulatedDelays;  // by due time, then the order they were asked for

  float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
  double gameTime = 0, unscaledTime = 0, physicsAccumulator = 0;
  long long frameIndex = 0;
  int physicsStepsLastFrame = 0;
  bool inPhysicsStep = false;
  int targetFrameRate;
  bool keepScreenAwake = false;
  bool quitRequested = false;

  std::map<std::string, SceneBuilder> sceneBuilders;
  std::unique_ptr<Scene> activeScene;
  std::unique_ptr<Scene> persistentScene;
  std::vector<std::shared_ptr<SceneLoad>> sceneLoads;

  std::vector<Template> templates;

  std::uint64_t nextSequence = 1;
  // Lists of components by execution order, then creation, so that a frame need not visit the many
  // components of hidden (pooled) objects: `starting` holds those on shown objects created and not yet
  // started, `stepping` (one list per step: physics step, update, late update) those on shown objects
  // started, less those whose class has no such step. Each holds at least the components its step can
  // reach (the step still makes its own test). A step walks the list as it is at each turn, so a component
  // that joins ahead of the walk (its object shown by an earlier component) still has its turn, as in a walk
  // over all components; those attached during the step wait for the next frame either way.
  std::vector<Component*> starting;
  std::array<std::vector<Component*>, 3> stepping;
  std::uint64_t listChanges = 0;
  std::uint64_t structureVersion = 0;
  std::vector<GameObject*> pendingObjects;
  std::vector<Component*> pendingComponents;
  int constructionDepth = 0;
  std::vector<Ref<GameObject>> constructed;

  std::vector<Wait> waits;
  std::vector<System> systems;
  int nextSystemId = 1;
  std::vector<ServiceEntry> services;
};

}  // namespace lr

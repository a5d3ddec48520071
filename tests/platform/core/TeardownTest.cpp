// Closing things down: scene loads and engine closes that meet objects made by closing notifications,
// task frames still waiting when their engine closes, outstanding real-time delays, builders that fail,
// and the facility services that outlive the objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "Recorder.h"

namespace lr::test {
namespace {

constexpr float kFrame = 0.02f;

bool Has(const CallLog& log, const std::string& entry) { return std::find(log.begin(), log.end(), entry) != log.end(); }

// Makes a new object from one of its closing notifications, as a session object that reports its end might.
class Spawner : public Component {
 public:
  Spawner(CallLog& log, bool inDisable) : log(log), inDisable(inDisable) {}
  void OnDisable() override {
    if (inDisable) Spawn();
  }
  void OnDestroy() override {
    if (!inDisable) Spawn();
  }

 private:
  void Spawn() { GameObject::Create("late").AddComponent<Recorder>(log, "late"); }
  CallLog& log;
  bool inDisable;
};

struct SpawnCase {
  const char* Name;
  bool InDisable;
};

class ClosingNotificationsThatMakeObjects : public ::testing::TestWithParam<SpawnCase> {};

TEST_P(ClosingNotificationsThatMakeObjects, ASceneLoadDestroysThemBeforeTheNewSceneIsBuilt) {
  CallLog log;
  Engine engine;
  engine.RegisterScene("A", [&](Scene&) { GameObject::Create("spawner").AddComponent<Spawner>(log, GetParam().InDisable); });
  engine.RegisterScene("B", [&](Scene&) { GameObject::Create("b").AddComponent<Recorder>(log, "b"); });
  engine.LoadSceneAsync("A");
  engine.Frame(kFrame);
  engine.LoadSceneAsync("B");
  engine.Frame(kFrame);

  EXPECT_TRUE(Has(log, "late.create"));
  EXPECT_TRUE(Has(log, "late.destroy")) << "the object made while the old scene closed went without its notifications";
  EXPECT_EQ(engine.ActiveScene().ObjectCount(), 1u);
  EXPECT_EQ(engine.ActiveScene().Find("late"), nullptr);
  // Registration and the frame steps walk the engine's component list, which must name only live ones.
  GameObject::Create("after").AddComponent<Recorder>(log, "after");
  log.clear();
  engine.Frame(kFrame);
  EXPECT_EQ(log, (CallLog{"b.start", "after.start", "b.update", "after.update", "b.late", "after.late"}));
}

TEST_P(ClosingNotificationsThatMakeObjects, AnEngineCloseDestroysThemWithTheirNotifications) {
  CallLog log;
  {
    Engine engine;
    GameObject::Create("spawner").AddComponent<Spawner>(log, GetParam().InDisable);
    GameObject& kept = GameObject::Create("kept");
    kept.AddComponent<Spawner>(log, GetParam().InDisable);
    KeepAcrossSceneLoads(kept);
    engine.Frame(kFrame);
  }
  EXPECT_EQ(std::count(log.begin(), log.end(), "late.create"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "late.destroy"), 2);
}

INSTANTIATE_TEST_SUITE_P(Teardown, ClosingNotificationsThatMakeObjects,
                         ::testing::Values(SpawnCase{"OnDisable", true}, SpawnCase{"OnDestroy", false}),
                         [](const auto& param) { return std::string(param.param.Name); });

struct Guard {
  explicit Guard(int& count) : count(count) {}
  ~Guard() { ++count; }
  int& count;
};

Task<void> Inner(Task<void> awaited, int& destroyed) {
  Guard g(destroyed);
  co_await awaited;
}

Task<void> Outer(Task<void> awaited, int& destroyed) {
  Guard g(destroyed);
  co_await Inner(std::move(awaited), destroyed);
}

TEST(Teardown, TaskFramesStillWaitingWhenTheEngineClosesAreDestroyed) {
  int destroyed = 0;
  std::optional<TaskSource<void>> neverDone;
  std::shared_ptr<MainThreadQueue> queue;
  {
    Engine engine;
    queue = engine.Queue();
    neverDone.emplace();
    Outer(neverDone->GetTask(), destroyed);  // two frames: the outer one waits on the inner one
    engine.RunFrames(2, kFrame);
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(queue->ParkedFrames(), 0u);
  // Completing after the close resumes nothing (the frames are gone).
  neverDone->SetResult({});
  EXPECT_EQ(queue->Drain(), 0u);
}

TEST(Teardown, ClosingCallsOffOutstandingRealTimeDelaysAtOnce) {
  LogCapture capture;
  int destroyed = 0;
  std::optional<Engine> engine(std::in_place);
  std::shared_ptr<MainThreadQueue> queue = engine->Queue();
  Inner(engine->RealTimeDelay(60'000), destroyed);
  Task<void> unawaited = engine->RealTimeDelay(60'000);
  engine->Frame(kFrame);

  const auto start = std::chrono::steady_clock::now();
  engine.reset();
  // The old close waited 5 s for outstanding work and then logged an error.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(capture.Entries().empty());
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(queue->OutstandingOperations(), 0u) << "a delay's completion was kept past the close";
}

class Exploding : public std::runtime_error {
 public:
  Exploding() : std::runtime_error("builder failed") {}
};

TEST(Teardown, AFailedBuilderDeliversTheLifeCycleOfWhatItMadeAndLeavesNothingPending) {
  CallLog log;
  Engine engine;
  EXPECT_THROW(engine.Construct([&] {
    GameObject::Create("made").AddComponent<Recorder>(log, "made");
    throw Exploding();
  }),
               Exploding);
  EXPECT_EQ(log, (CallLog{"made.create", "made.enable"}));
  log.clear();
  // A later builder delivers only what it made itself.
  engine.Construct([&] { GameObject::Create("next").AddComponent<Recorder>(log, "next"); });
  EXPECT_EQ(log, (CallLog{"next.create", "next.enable"}));
}

// A facility service that records when it goes, next to a component that uses it while it is destroyed.
struct Registry {
  CallLog* log = nullptr;
  int members = 0;
  ~Registry() { log->push_back("registry.closed"); }
};

class Member : public Component {
 public:
  explicit Member(CallLog& log) : log(log) {}
  void OnEnable() override { Service().members++; }
  void OnDestroy() override {
    Service().members--;
    log.push_back("member.destroy");
  }

 private:
  Registry& Service() {
    return *GetGameObject().GetEngine().Service<Registry>([this] {
      auto made = std::make_shared<Registry>();
      made->log = &log;
      return made;
    });
  }
  CallLog& log;
};

TEST(Teardown, EachEngineHasItsOwnServiceWhichOutlivesItsObjects) {
  CallLog log;
  {
    Engine first;
    GameObject::Create("a").AddComponent<Member>(log);
    {
      Engine second;
      GameObject::Create("b").AddComponent<Member>(log);
      GameObject::Create("c").AddComponent<Member>(log);
      EXPECT_EQ(second.FindService<Registry>()->members, 2);
      EXPECT_EQ(first.FindService<Registry>()->members, 1);
      EXPECT_EQ(second.FindService<int>(), nullptr);
    }
    EXPECT_EQ(log, (CallLog{"member.destroy", "member.destroy", "registry.closed"}));
  }
  EXPECT_EQ(log.size(), 5u);
  EXPECT_EQ(log.back(), "registry.closed");
}

}  // namespace
}  // namespace lr::test

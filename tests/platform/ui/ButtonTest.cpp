// Tap listeners of buttons: scene-configured and run-time lists, changes during a tap, failures.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

namespace lr::test {
namespace {

using Calls = std::vector<std::string>;

// Taps buttons and compares the tags their listeners push into one vector, so the vector's order
// is the order of the calls. The fixture gives each plain test a fresh engine, object and button.
// The tests about owned listeners build their own, because there the owner has to be destroyed at
// a chosen moment around the tap. Tap's result tells whether the button took the tap, not how its
// listeners fared.
class ButtonTest : public ::testing::Test {
 protected:
  Calls calls;
  LogCapture log;
  // Members are built in declaration order, so the engine exists before the next line creates an
  // object; keep it above them. It is torn down before log and calls, which outlive it.
  Engine engine;
  GameObject& object = GameObject::Create("button");
  Button& button = object.AddComponent<Button>();

  // The closure copies the tag but holds the fixture by pointer, so it may only run while the test
  // is alive.
  std::function<void()> Record(std::string tag) {
    return [this, tag] { calls.push_back(tag); };
  }
};

TEST_F(ButtonTest, TapRunsSceneListenersThenRuntimeOnesInOrderAdded) {
  // The two kinds are added alternately so that the expected order differs from the plain order of
  // adding.
  button.AddListener(Record("runtime1"));
  button.AddPersistentListener(Record("scene1"));
  button.AddListener(Record("runtime2"));
  button.AddPersistentListener(Record("scene2"));
  EXPECT_TRUE(button.Tap());
  EXPECT_EQ(calls, (Calls{"scene1", "scene2", "runtime1", "runtime2"}));
}

TEST_F(ButtonTest, RemoveAllListenersKeepsTheSceneListeners) {
  button.AddPersistentListener(Record("scene"));
  button.AddListener(Record("runtime"));
  button.RemoveAllListeners();
  button.Tap();
  EXPECT_EQ(calls, (Calls{"scene"}));

  // New run-time listeners after the clear are heard again.
  calls.clear();
  button.AddListener(Record("later"));
  button.Tap();
  EXPECT_EQ(calls, (Calls{"scene", "later"}));
}

TEST_F(ButtonTest, RemoveListenerTakesOnlyThatOneOfEitherKind) {
  const ListenerId a = button.AddListener(Record("a"));
  button.AddListener(Record("b"));
  const ListenerId s = button.AddPersistentListener(Record("s"));
  EXPECT_TRUE(button.RemoveListener(a));
  EXPECT_TRUE(button.RemoveListener(s));
  // The id is spent after its first removal. The tap below still hears "b", so the repeat took
  // nothing else either.
  EXPECT_FALSE(button.RemoveListener(a));
  EXPECT_FALSE(button.RemoveListener(ListenerId::None));
  button.Tap();
  EXPECT_EQ(calls, (Calls{"b"}));
}

// A message box's first listener hides the box and empties the lists; the action and the sound queued
// behind it in the same tap must still run.
TEST_F(ButtonTest, ClearingTheListsDuringATapDoesNotCancelTheRestOfThatTap) {
  Button& other = GameObject::Create("other").AddComponent<Button>();
  button.AddListener([&] {
    calls.push_back("hide");
    button.RemoveAllListeners();
    other.RemoveAllListeners();
  });
  button.AddListener(Record("action"));
  const ListenerId sound = button.AddListener(Record("sound"));
  other.AddListener(Record("other"));
  button.Tap();
  EXPECT_EQ(calls, (Calls{"hide", "action", "sound"}));
  // The clear took effect at once, although the running tap still called this listener.
  EXPECT_FALSE(button.RemoveListener(sound));

  calls.clear();
  button.Tap();
  other.Tap();
  EXPECT_TRUE(calls.empty());
}

TEST_F(ButtonTest, ListenerAddedDuringATapRunsFromTheNextTap) {
  button.AddListener([&] {
    calls.push_back("first");
    // The first tap makes the size 1 and adds the listener. The second tap's push makes it 2, so
    // no further copy is added.
    if (calls.size() == 1) button.AddListener(Record("added"));
  });
  button.Tap();
  EXPECT_EQ(calls, (Calls{"first"}));
  button.Tap();
  EXPECT_EQ(calls, (Calls{"first", "first", "added"}));
}

TEST_F(ButtonTest, ThrowingListenerIsLoggedAndTheOthersStillRun) {
  // A scene listener runs ahead of the run-time one, so "after" can only be heard if the tap goes
  // on past the exception.
  button.AddPersistentListener([] { throw std::runtime_error("scene listener broke"); });
  button.AddListener(Record("after"));
  EXPECT_TRUE(button.Tap());
  EXPECT_EQ(calls, (Calls{"after"}));
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "scene listener broke"));
}

TEST_F(ButtonTest, OnlyAShownEnabledInteractableButtonTakesTaps) {
  button.AddListener(Record("tap"));
  struct Case {
    const char* name;
    bool interactable, enabled, active;
    bool taken;
  };
  const Case cases[] = {
      {"all on", true, true, true, true},
      {"not interactable", false, true, true, false},
      {"component disabled", true, false, true, false},
      {"object hidden", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    // All three flags are set on each pass, since the button is shared and would otherwise keep
    // the previous row's state.
    button.SetInteractable(c.interactable);
    button.SetEnabled(c.enabled);
    object.SetActive(c.active);
    EXPECT_EQ(button.Tap(), c.taken);
    EXPECT_EQ(calls.size(), c.taken ? 1u : 0u);
  }
}

TEST_F(ButtonTest, HiddenParentStopsTheTap) {
  GameObject& panel = GameObject::Create("panel");
  Button& inner = GameObject::Create("inner", &panel.GetTransform()).AddComponent<Button>();
  inner.AddListener(Record("inner"));
  panel.SetActive(false);
  EXPECT_FALSE(inner.Tap());
  panel.SetActive(true);
  EXPECT_TRUE(inner.Tap());
  EXPECT_EQ(calls, (Calls{"inner"}));
}


// A listener's owner, as a game component that wires a button to itself.
class ListenerOwner : public Component {};

enum class OwnerGoes {
  FreedBeforeTheTap,           // destroyed in an earlier frame
  MarkedBeforeTheTap,          // destroyed in this frame: still there, but out of the frame
  ByAnEarlierListenerOfTheTap  // the tap's first listener destroys it
};

struct OwnedCase {
  const char* Name;
  bool Persistent;
  OwnerGoes How;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OwnedCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const OwnedCase& c, std::ostream* os) { *os << c.Name; }

class OwnedListeners : public ::testing::TestWithParam<OwnedCase> {};

TEST_P(OwnedListeners, AListenerOfAnOwnerThatIsGoingIsNotCalled) {
  const OwnedCase& c = GetParam();
  Calls calls;
  Engine engine;
  Button& button = GameObject::Create("button").AddComponent<Button>();
  GameObject& ownerObject = GameObject::Create("owner");
  ListenerOwner& owner = ownerObject.AddComponent<ListenerOwner>();
  // The owner captures itself, as components do: calling it after it has gone would be a use after free.
  Ref<GameObject> ownerRef(ownerObject);
  // Persistent and added first, so it runs before the owned listener whichever list that one is
  // in.
  button.AddPersistentListener([&] {
    calls.push_back("first");
    // This listener runs again in the second tap, when the owner is already gone; testing ownerRef
    // keeps it from being destroyed twice.
    if (c.How == OwnerGoes::ByAnEarlierListenerOfTheTap && ownerRef) Destroy(*ownerRef);
  });
  // Would push "owner" if called, which neither expected list contains.
  auto owned = [&calls, self = &owner] { calls.push_back(self->GetGameObject().Name()); };
  if (c.Persistent) button.AddPersistentListener(owner, owned);
  else button.AddListener(owner, owned);
  button.AddListener([&] { calls.push_back("last"); });

  if (c.How == OwnerGoes::FreedBeforeTheTap) {
    Destroy(ownerObject);
    // Destroy only marks the object; the frame is what frees it before the tap.
    engine.Frame(0.02f);
  } else if (c.How == OwnerGoes::MarkedBeforeTheTap) {
    // Only the component is destroyed here, its object stays, and no frame runs before the tap.
    Destroy(owner);
  }
  EXPECT_TRUE(button.Tap());
  EXPECT_EQ(calls, (Calls{"first", "last"}));
  // Lets a destruction still pending from the tap finish, so the second tap meets an owner that
  // has been freed in every case.
  engine.Frame(0.02f);
  calls.clear();
  button.Tap();
  EXPECT_EQ(calls, (Calls{"first", "last"}));
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Button, OwnedListeners,
    ::testing::Values(OwnedCase{"RuntimeFreed", false, OwnerGoes::FreedBeforeTheTap},
                      OwnedCase{"RuntimeMarked", false, OwnerGoes::MarkedBeforeTheTap},
                      OwnedCase{"RuntimeByEarlierListener", false, OwnerGoes::ByAnEarlierListenerOfTheTap},
                      OwnedCase{"PersistentFreed", true, OwnerGoes::FreedBeforeTheTap},
                      OwnedCase{"PersistentByEarlierListener", true, OwnerGoes::ByAnEarlierListenerOfTheTap}),
    [](const auto& param) { return std::string(param.param.Name); });

// The counterpart to the cases above: with a living owner the listener is heard, so their silence
// comes from the owner going and not from having one.
TEST(OwnedListeners, ALiveOwnersListenerRunsAndRemoveAllStillTakesItAway) {
  Calls calls;
  Engine engine;
  Button& button = GameObject::Create("button").AddComponent<Button>();
  ListenerOwner& owner = GameObject::Create("owner").AddComponent<ListenerOwner>();
  button.AddListener(owner, [&] { calls.push_back("owned"); });
  button.Tap();
  EXPECT_EQ(calls, (Calls{"owned"}));
  button.RemoveAllListeners();
  button.Tap();
  EXPECT_EQ(calls, (Calls{"owned"}));
}

}  // namespace
}  // namespace lr::test

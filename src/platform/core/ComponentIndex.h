// The live components of chosen kinds in one engine, so what runs every frame (the hosts keeping canvas
// sizes, the headless renderer's counts) need not test every component of every object of every scene.
// A kind is indexed from its first use: that use finds the components the scenes already hold; from then on
// each component attached to an object of the engine joins the kinds it is of, and leaves them when it is
// destroyed. Each kind also keeps which of its components are on shown objects, since most objects of a
// running game are hidden (pooled) ones. The lists are in no meaningful order. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace lr {

class Engine;

class ComponentIndex {
 public:
  // The engine's index, made on first use.
  static ComponentIndex& Of(Engine& engine);
  explicit ComponentIndex(Engine& engine) : engine(engine) {}

  // Calls visit(T&) for every live component of the kind, those marked for destruction included.
  template <class T, class F>
  void ForEach(F&& visit) {
    Kind& kind = KindFor<T>();
    bool dead = false;
    for (const Ref<Component>& entry : kind.Members) {
      if (Component* c = entry.Get()) visit(*static_cast<T*>(c));
      else dead = true;
    }
    if (dead) std::erase_if(kind.Members, [](const Ref<Component>& r) { return !r; });
  }
  // The same for those on shown objects only (still to be tested for IsActiveAndEnabled).
  template <class T, class F>
  void ForEachShown(F&& visit) {
    for (Component* c : KindFor<T>().Shown.Items) visit(*static_cast<T*>(c));
  }
  // visit must not attach or destroy components, nor show or hide objects.

  // Called by objects and the engine as components are attached, objects shown or hidden, components freed.
  void Attached(Component& component);
  void ShownChanged(const GameObject& object);
  void Detached(Component& component);

 private:
  // A set read far more often than changed: its members side by side for the visits, and where each is.
  struct DenseSet {
    std::vector<Component*> Items;
    std::unordered_map<Component*, std::size_t> Slot;
    void Insert(Component* c);
    void Erase(Component* c);
  };
  struct Kind {
    std::type_index Type;
    std::function<bool(const Component&)> Is;
    std::uint64_t Bit = 0;
    std::vector<Ref<Component>> Members;
    DenseSet Shown;
  };
  template <class T>
  Kind& KindFor() {
    return KindFor(typeid(T), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
  }
  Kind& KindFor(std::type_index type, bool (*is)(const Component&));
  void Join(Kind& kind, Component& component);

  Engine& engine;
  std::deque<Kind> kinds;  // a deque: a visit may index another kind without moving this one
};

}  // namespace lr

// A scene object: a name, an active flag, a transform and components. Scenes own their objects;
// destruction is deferred to the end of the frame. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace lr {

class Engine;
class Scene;

class GameObject final : public Object {
 public:
  // A new object in the active scene, or under a parent (and in its scene). Active unless told otherwise.
  static GameObject& Create(std::string name, Transform* parent = nullptr);

  ~GameObject() override;

  const std::string& Name() const { return name; }
  void SetName(std::string value) { name = std::move(value); }

  bool ActiveSelf() const { return activeSelf; }
  // Shown: active together with all parents.
  bool ActiveInHierarchy() const { return shown; }
  void SetActive(bool active);

  Transform& GetTransform() { return transform; }
  const Transform& GetTransform() const { return transform; }
  Scene& GetScene() const { return *scene; }
  Engine& GetEngine() const { return engine; }
  bool IsDestroying() const { return destroying; }
  bool MarkedForDestruction() const override { return destroying; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from lr::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying) return t;
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying) out.push_back(t);
    return out;
  }

  // Depth first, this object first; inactive objects only when asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !shown) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform.Children())
      if (T* t = child->Owner().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
  std::uint64_t Sequence() const { return sequence; }

 private:
  friend class Engine;
  friend class Scene;
  friend class Transform;
  friend class Component;
  GameObject(Engine& engine, Scene& scene, std::string name, std::uint64_t sequence);

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !shown) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform.Children()) child->Owner().CollectInChildren(out, includeInactive);
  }

  void Attach(std::unique_ptr<Component> component);
  void OnParentChanged();
  // Recomputes the shown state of this subtree and delivers the notifications that follow from it.
  void RefreshShown();
  // Brings each component's created / enabled notifications in line with the shown and enabled state.
  void SyncComponents();
  void MoveToScene(Scene& target);

  Engine& engine;
  Scene* scene;
  std::string name;
  Transform transform{*this};
  std::vector<std::unique_ptr<Component>> components;
  std::uint64_t sequence;
  bool activeSelf = true;
  bool shown = true;
  bool destroying = false;
};

// Destruction takes effect at the end of the frame, children included.
void Destroy(GameObject& object);
void Destroy(Component& component);
// Moves the object's root to the persistent scene, which scene loads leave alone.
void KeepAcrossSceneLoads(GameObject& object);

template <class T>
T* Component::GetComponent() const {
  return owner->GetComponent<T>();
}

}  // namespace lr

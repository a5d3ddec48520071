// Scene objects: activation, the notifications that follow from it, and attaching components.
#include "platform/core/GameObject.h"

#include "platform/core/ComponentIndex.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace lr {

GameObject::GameObject(Engine& engine, Scene& scene, std::string name, std::uint64_t sequence)
    : engine(engine), scene(&scene), name(std::move(name)), sequence(sequence) {}

GameObject::~GameObject() {
  // However the object goes (destroyed, or freed with its scene), the engine must not keep naming it.
  engine.Forget(*this);
  transform.DetachFromParent();
  for (Transform* child : transform.children) {
    child->parent = nullptr;
    child->Moved();
  }
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
  return Engine::Current().CreateObject(std::move(name), parent);
}

void GameObject::SetActive(bool active) {
  if (activeSelf == active) return;
  activeSelf = active;
  RefreshShown();
}

void GameObject::RefreshShown() {
  const Transform* p = transform.Parent();
  const bool now = activeSelf && (!p || p->Owner().shown);
  if (now == shown) return;
  shown = now;
  engine.NoteShown(*this);
  if (const auto index = engine.FindService<ComponentIndex>()) index->ShownChanged(*this);
  SyncComponents();
  // Children may be re-parented by the notifications above, so walk a copy.
  auto children = transform.Children();
  for (Transform* child : children)
    if (child->Parent() == &transform) child->Owner().RefreshShown();
}

void GameObject::SyncComponents() {
  if (engine.Constructing()) {
    engine.SyncLater(*this);
    return;
  }
  // Index loop: a step may add components to this object.
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (c->destroying) continue;
    if (shown && !destroying && !c->created) {
      c->created = true;
      engine.NoteCreated(*c);
      Guarded([c] { c->OnCreate(); });
    }
    const bool wantEnabled = shown && !destroying && c->enabled && !c->destroying && c->created;
    if (wantEnabled && !c->enableNotified) {
      c->enableNotified = true;
      Guarded([c] { c->OnEnable(); });
    } else if (!wantEnabled && c->enableNotified) {
      c->enableNotified = false;
      c->StopAllRoutines();
      Guarded([c] { c->OnDisable(); });
    }
  }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.owner = this;
  c.executionOrder = c.ExecutionOrder();
  components.push_back(std::move(component));
  engine.RegisterComponent(c);
  // Before its notifications, so a component that looks its kind up as it is created finds itself.
  if (const auto index = engine.FindService<ComponentIndex>()) index->Attached(c);
  SyncComponents();
}

void GameObject::OnParentChanged() {
  engine.NoteStructureChanged();
  if (const Transform* p = transform.Parent(); p && p->Owner().scene != scene) MoveToScene(*p->Owner().scene);
  RefreshShown();
}

void GameObject::MoveToScene(Scene& target) {
  if (scene != &target) {
    target.Put(scene->Take(*this));
    scene = &target;
  }
  for (Transform* child : transform.Children()) child->Owner().MoveToScene(target);
}

void Destroy(GameObject& object) { object.GetEngine().MarkForDestruction(object); }

void Destroy(Component& component) { component.GetGameObject().GetEngine().MarkForDestruction(component); }

void KeepAcrossSceneLoads(GameObject& object) { object.GetEngine().KeepAcrossLoads(object); }

}  // namespace lr

// Gathering a frame's draws from the scene graph.
#include "platform/render/DrawList.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/core/ComponentIndex.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace lr {

namespace {

// The object's components of a kind, without the vector GetComponents makes (this runs every frame). Each
// visit checks IsActiveAndEnabled, which leaves out components marked for destruction.
template <class T, class F>
void ForEachComponent(const GameObject& object, F&& visit) {
  for (const auto& c : object.Components())
    if (const auto* t = dynamic_cast<const T*>(c.get())) visit(t);
}

struct Gatherer {
  DrawList& Out;
  std::vector<const Canvas*> TopCanvases;
  const Camera* FirstCamera = nullptr;
  const RenderEnvironment* Environment = nullptr;

  void Walk(const GameObject& object, bool insideCanvas) {
    if (!object.ActiveInHierarchy() || object.IsDestroying()) return;
    ForEachComponent<MeshRenderer>(object, [&](const MeshRenderer* mesh) {
      if (!mesh->IsActiveAndEnabled() || !mesh->Visible()) return;
      glm::mat4 world = glm::translate(object.GetTransform().LocalToWorld(), mesh->Centre());
      if (mesh->Turned()) world *= glm::mat4_cast(mesh->Turn());
      Out.Meshes.push_back({mesh->Shape(), world, mesh->Colour()});
    });
    if (const Camera* camera = object.GetComponent<Camera>(); camera && !FirstCamera && camera->IsActiveAndEnabled())
      FirstCamera = camera;
    if (const auto* env = object.GetComponent<RenderEnvironment>(); env && env->IsActiveAndEnabled())
      if (!Environment || env->GetGameObject().Sequence() > Environment->GetGameObject().Sequence()) Environment = env;
    // A canvas inside another is part of that one's stack, whether it is enabled or not.
    const Canvas* canvas = object.GetComponent<Canvas>();
    if (canvas && !insideCanvas && canvas->IsActiveAndEnabled()) TopCanvases.push_back(canvas);
    for (const Transform* child : object.GetTransform().Children()) Walk(child->Owner(), insideCanvas || canvas);
  }

  void WalkUi(const GameObject& object, const Rect& parentArea, float scale) {
    if (!object.ActiveInHierarchy() || object.IsDestroying()) return;
    const Canvas* canvas = object.GetComponent<Canvas>();
    if (canvas && !canvas->IsActiveAndEnabled()) return;
    const Rect area = UiScreenRect(object, parentArea, scale);
    if (canvas) scale = canvas->Scale();
    ForEachComponent<Image>(object, [&](const Image* image) {
      if (!image->IsActiveAndEnabled()) return;
      const Rect shown = FilledArea(*image, area);
      if (shown.width <= 0 || shown.height <= 0) return;
      UiDraw& d = Out.Ui.emplace_back();
      d.What = UiDraw::Kind::Image;
      d.Area = shown;
      d.Full = area;
      d.Colour = image->Colour();
      d.Picture = image;
      d.Scale = scale;
    });
    const InputField* focused = InputField::Focused();
    ForEachComponent<Label>(object, [&](const Label* label) {
      if (!label->IsActiveAndEnabled() || area.width <= 0 || area.height <= 0) return;
      if (!label->Text().empty()) {
        UiDraw& d = Out.Ui.emplace_back();
        d.What = UiDraw::Kind::Label;
        d.Area = area;
        d.Colour = label->Colour();
        d.Text = label;
        d.Scale = scale;
      }
      if (focused && focused->TextLabel() == label && focused->IsActiveAndEnabled() && focused->Interactable()) {
        UiDraw& d = Out.Ui.emplace_back();
        d.What = UiDraw::Kind::Caret;
        d.Area = area;
        d.Colour = label->Colour();
        d.Text = label;
        d.Scale = scale;
        d.Caret = focused->CaretPosition();
        d.CaretVersion = focused->CaretVersion();
      }
    });
    for (const Transform* child : object.GetTransform().Children()) WalkUi(child->Owner(), area, scale);
  }
};

}  // namespace

Rect FilledArea(const Image& image, const Rect& area) {
  if (image.Type() != ImageType::Filled) return area;
  const float f = image.FillAmount();
  switch (image.Origin()) {
    case FillOrigin::Left: return {area.x, area.y, area.width * f, area.height};
    case FillOrigin::Right: return {area.x + area.width * (1.0f - f), area.y, area.width * f, area.height};
    case FillOrigin::Bottom: return {area.x, area.y, area.width, area.height * f};
    case FillOrigin::Top: return {area.x, area.y + area.height * (1.0f - f), area.width, area.height * f};
  }
  return area;
}

CameraView ViewOf(const Camera& camera, float aspect) {
  const Transform& t = camera.GetTransform();
  CameraView view;
  view.Position = t.Position();
  // The camera's own scale must not stretch the picture: only its position and rotation count.
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), view.Position) * glm::mat4_cast(t.Rotation());
  // Our forward is +z and OpenGL's camera looks down -z: mirror z after going into the camera's space.
  view.View = glm::scale(glm::mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
  const float nearClip = std::max(camera.NearClip(), 1e-4f);
  const float farClip = std::max(camera.FarClip(), nearClip * 1.001f);
  view.Projection = glm::perspective(glm::radians(camera.FieldOfViewFor(aspect)), aspect > 0 ? aspect : 1.0f, nearClip, farClip);
  return view;
}

DrawList CollectDrawList(Engine& engine, Vec2 viewport, const RenderSettings& defaults) {
  DrawList out;
  CollectDrawList(engine, viewport, defaults, out);
  return out;
}

namespace {

void Reset(Engine& engine, DrawList& out) {
  out.Camera.reset();
  out.Meshes.clear();
  out.Ui.clear();
  out.Canvases = 0;
  out.MeshCount = 0;
  out.Time = engine.UnscaledTime();
}

// The camera, the settings and the widgets, once the walk (or the index) has found what they come from.
void Finish(Gatherer& g, const Camera* camera, Vec2 viewport, const RenderSettings& defaults) {
  DrawList& out = g.Out;
  out.Settings = g.Environment ? g.Environment->Settings() : defaults;
  if (!camera) camera = g.FirstCamera;
  if (camera) out.Camera = ViewOf(*camera, viewport.y > 0 ? viewport.x / viewport.y : 1.0f);

  std::stable_sort(g.TopCanvases.begin(), g.TopCanvases.end(), [](const Canvas* a, const Canvas* b) {
    if (a->SortOrder() != b->SortOrder()) return a->SortOrder() < b->SortOrder();
    return a->GetGameObject().Sequence() < b->GetGameObject().Sequence();
  });
  for (const Canvas* canvas : g.TopCanvases) g.WalkUi(canvas->GetGameObject(), Rect{}, 1.0f);
  out.Canvases = static_cast<int>(g.TopCanvases.size());
}

const GameObject* ParentOf(const GameObject& object) {
  const Transform* parent = object.GetTransform().Parent();
  return parent ? &parent->Owner() : nullptr;
}

// Whether the walk from the roots gets to the object: it stops at hidden objects and at those being destroyed.
bool Reached(const GameObject& object) {
  for (const GameObject* o = &object; o; o = ParentOf(*o))
    if (!o->ActiveInHierarchy() || o->IsDestroying()) return false;
  return true;
}

}  // namespace

void CollectDrawList(Engine& engine, Vec2 viewport, const RenderSettings& defaults, DrawList& out) {
  Reset(engine, out);
  Gatherer g{out, {}, nullptr, nullptr};
  for (Scene* scene : {&engine.PersistentScene(), &engine.ActiveScene()})
    for (const GameObject* root : scene->RootObjects()) g.Walk(*root, false);
  out.MeshCount = static_cast<int>(out.Meshes.size());
  Finish(g, Camera::Main(), viewport, defaults);
}

void CountDrawList(Engine& engine, Vec2 viewport, const RenderSettings& defaults, DrawList& out) {
  const Camera* main = Camera::Main();
  // Without a main camera the first camera in the walk's order draws; only the walk knows that order.
  if (!main) {
    CollectDrawList(engine, viewport, defaults, out);
    out.Meshes.clear();
    return;
  }
  Reset(engine, out);
  ComponentIndex& index = ComponentIndex::Of(engine);
  Gatherer g{out, {}, nullptr, nullptr};
  // The same tests as the walk's, made on the components themselves (only the first live one of a kind on
  // an object counts, as GetComponent finds it).
  index.ForEachShown<MeshRenderer>([&](const MeshRenderer& mesh) {
    if (mesh.IsActiveAndEnabled() && mesh.Visible() && Reached(mesh.GetGameObject())) ++out.MeshCount;
  });
  index.ForEachShown<RenderEnvironment>([&](const RenderEnvironment& env) {
    const GameObject& object = env.GetGameObject();
    if (!env.IsActiveAndEnabled() || object.GetComponent<RenderEnvironment>() != &env || !Reached(object)) return;
    if (!g.Environment || object.Sequence() > g.Environment->GetGameObject().Sequence()) g.Environment = &env;
  });
  index.ForEachShown<Canvas>([&](const Canvas& canvas) {
    const GameObject& object = canvas.GetGameObject();
    if (!canvas.IsActiveAndEnabled() || object.GetComponent<Canvas>() != &canvas || !Reached(object)) return;
    // A canvas inside another is part of that one's stack, whether it is enabled or not.
    for (const GameObject* o = ParentOf(object); o; o = ParentOf(*o))
      if (o->GetComponent<Canvas>()) return;
    g.TopCanvases.push_back(&canvas);
  });
  Finish(g, main, viewport, defaults);
}

}  // namespace lr

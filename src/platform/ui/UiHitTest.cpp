// Hit-testing of widgets.
#include "platform/ui/UiHitTest.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiRect.h"

namespace lr {

namespace {

struct Placed {
  const GameObject* Object;
  Rect Area;     // where it is drawn
  Rect Resting;  // where it comes to rest (UiRect::RestingRect), which takes taps as well

  bool Holds(Vec2 point) const { return Area.Contains(point) || Resting.Contains(point); }
};

// UiScreenRect's rule, on the resting rectangles of the object and of every parent.
Rect RestingScreenRect(const GameObject& object, const Rect& parentResting, float scale) {
  if (const Canvas* canvas = object.GetComponent<Canvas>()) return canvas->Area();
  const UiRect* rect = object.GetComponent<UiRect>();
  if (!rect || rect->FillsParent()) return parentResting;
  const Rect local = rect->RestingRect();
  return {parentResting.x + local.x * scale, parentResting.y + local.y * scale, local.width * scale,
          local.height * scale};
}

// The renderer's rule for what a widget tree shows: a shown object that is not being destroyed and whose
// canvas, if it has one, is enabled. A disabled canvas hides its whole subtree, nested canvases included,
// so what cannot be seen cannot be tapped either.
bool ShowsSubtree(const GameObject& object) {
  if (!object.ActiveInHierarchy() || object.IsDestroying()) return false;
  const Canvas* canvas = object.GetComponent<Canvas>();
  return !canvas || canvas->IsActiveAndEnabled();
}

// A canvas is drawn only while it and every canvas above it show (a nested one is drawn inside its
// parent's stack), which matters when a nested canvas is hit-tested on its own.
bool CanvasShown(const Canvas& canvas) {
  for (const Transform* t = &canvas.GetTransform(); t; t = t->Parent())
    if (!ShowsSubtree(t->Owner())) return false;
  return canvas.IsActiveAndEnabled();
}

// The same walk and the same rectangles as the renderer's (UiScreenRect with the canvas's scale).
void Collect(const GameObject& object, const Rect& parentRect, const Rect& parentResting, float scale,
             std::vector<Placed>& out) {
  if (!ShowsSubtree(object)) return;
  const Rect area = UiScreenRect(object, parentRect, scale);
  const Rect resting = RestingScreenRect(object, parentResting, scale);
  if (const Canvas* canvas = object.GetComponent<Canvas>()) scale = canvas->Scale();
  out.push_back({&object, area, resting});
  for (const Transform* child : object.GetTransform().Children()) Collect(child->Owner(), area, resting, scale, out);
}

template <class Widget>
Widget* LiveTarget(const GameObject& object) {
  Widget* w = object.GetComponent<Widget>();
  return w && w->IsActiveAndEnabled() && w->Interactable() ? w : nullptr;
}

// The top-most object under the point that takes or blocks the tap.
const GameObject* Pick(const Canvas& canvas, Vec2 point) {
  if (!CanvasShown(canvas)) return nullptr;
  std::vector<Placed> placed;
  Collect(canvas.GetGameObject(), Rect{}, Rect{}, 1.0f, placed);
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
    if (!it->Holds(point)) continue;
    const GameObject& o = *it->Object;
    if (LiveTarget<Button>(o) || LiveTarget<InputField>(o)) return &o;
    const UiRect* rect = o.GetComponent<UiRect>();
    if (rect && rect->BlocksPointer() && rect->IsActiveAndEnabled()) return &o;
  }
  return nullptr;
}

// Shown canvases that are not inside another canvas (nested ones are part of their parent's stack),
// top first.
std::vector<const Canvas*> TopCanvases() {
  std::vector<const Canvas*> out;
  if (!Engine::HasCurrent()) return out;
  Engine& engine = Engine::Current();
  for (Scene* scene : {&engine.PersistentScene(), &engine.ActiveScene()}) {
    for (GameObject* root : scene->RootObjects()) {
      for (Canvas* c : root->GetComponentsInChildren<Canvas>()) {
        bool nested = false;
        for (Transform* p = c->GetTransform().Parent(); p && !nested; p = p->Parent())
          nested = p->Owner().GetComponent<Canvas>() != nullptr;
        if (!nested) out.push_back(c);
      }
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->SortOrder() != b->SortOrder()) return a->SortOrder() > b->SortOrder();
    return a->GetGameObject().Sequence() > b->GetGameObject().Sequence();
  });
  return out;
}

template <class Widget>
Widget* HitIn(const Canvas& canvas, Vec2 point) {
  const GameObject* o = Pick(canvas, point);
  return o ? LiveTarget<Widget>(*o) : nullptr;
}

template <class Widget>
Widget* HitAnywhere(Vec2 point) {
  // The first canvas with anything under the point takes the tap, so a canvas on top hides the ones
  // beneath wherever it has a target or a blocker.
  for (const Canvas* c : TopCanvases())
    if (const GameObject* o = Pick(*c, point)) return LiveTarget<Widget>(*o);
  return nullptr;
}

}  // namespace

Button* UiHitTest(const Canvas& canvas, Vec2 screenPoint) { return HitIn<Button>(canvas, screenPoint); }
Button* UiHitTest(Vec2 screenPoint) { return HitAnywhere<Button>(screenPoint); }
InputField* UiHitTestInputField(const Canvas& canvas, Vec2 screenPoint) {
  return HitIn<InputField>(canvas, screenPoint);
}
InputField* UiHitTestInputField(Vec2 screenPoint) { return HitAnywhere<InputField>(screenPoint); }

}  // namespace lr

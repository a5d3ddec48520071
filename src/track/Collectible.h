// A pickup on the track: shown and collectable each time it becomes enabled, collected once by the
// runner's own collider. The kinds add what collecting gives. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace lr {
class BoxCollider;
class Collider;
}  // namespace lr

class Collectible : public lr::Component {
 public:
  // Hides the model and switches the trigger volume off; the kinds call this first.
  virtual void OnCollect();

  // The visible model (the first child's object) and the trigger volume; found when the component is created.
  lr::Ref<lr::GameObject> child;
  lr::Ref<lr::BoxCollider> boxCollider;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnTriggerEntered(lr::Collider& other) override;
};

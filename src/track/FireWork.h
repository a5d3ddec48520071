// A firework trigger across the track: the runner passing it activates the two effects and plays the
// firework sound. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace lr {
class Collider;
}

class FireWork : public lr::Component {
 public:
  // Set in the template: the two effect objects, inactive until the runner passes.
  lr::Ref<lr::GameObject> left;
  lr::Ref<lr::GameObject> right;

 protected:
  void OnTriggerEntered(lr::Collider& other) override;
};

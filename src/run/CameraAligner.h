// Turns its object to face the way the main camera faces (signs and labels in the world). Main thread only.
#pragma once

#include "platform/core/Component.h"

class CameraAligner : public lr::Component {
 public:
  void OnUpdate() override;
};

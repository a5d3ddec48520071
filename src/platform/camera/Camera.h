// The camera a renderer draws from: field of view and clip planes on the scene object whose transform places
// it. One may be marked as the main camera. Main thread only; no drawing here.
#pragma once

#include "platform/core/Component.h"

namespace lr {

class Camera : public Component {
 public:
  ~Camera() override;

  // Vertical, in degrees.
  float FieldOfView() const { return fieldOfView; }
  void SetFieldOfView(float degrees) { fieldOfView = degrees; }
  float NearClip() const { return nearClip; }
  void SetNearClip(float value) { nearClip = value; }
  float FarClip() const { return farClip; }
  void SetFarClip(float value) { farClip = value; }
  // The narrowest screen (width / height) the view is made for: on a narrower one the view widens, so what
  // shows from side to side at this aspect still does. 0 (the default) keeps the vertical field of view
  // on every screen.
  float NarrowestAspect() const { return narrowestAspect; }
  void SetNarrowestAspect(float value) { narrowestAspect = value; }
  // The vertical field of view, in degrees, for a screen of the given aspect.
  float FieldOfViewFor(float aspect) const;

  bool IsMain() const { return isMain; }
  void SetMain(bool value) { isMain = value; }
  // The enabled camera marked as main in the running engine (the most recently enabled one if there are
  // several), or null.
  static Camera* Main();

  void OnEnable() override;
  void OnDisable() override;

 private:
  float fieldOfView = 60.0f;
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  float narrowestAspect = 0.0f;
  bool isMain = false;
};

}  // namespace lr

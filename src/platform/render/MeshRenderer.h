// Draws a primitive shape in a colour at its object's world transform while the object is shown, the
// component enabled and Visible set. The game describes what to draw; the renderer reads it.
// Main thread only. Depends on core and the widget colour only.
#pragma once

#include <cmath>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Primitive.h"
#include "platform/ui/Colour.h"

namespace lr {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(Primitive shape, lr::Colour colour = lr::Colour::White())
      : _shape(shape), _colour(colour) {}

  Primitive Shape() const { return _shape; }
  void SetShape(Primitive value) { _shape = value; }

  // Alpha below 1 blends with what is behind, in no particular order.
  lr::Colour Colour() const { return _colour; }
  void SetColour(lr::Colour value) { _colour = value; }

  // Hides the shape without disabling the component (its other steps go on).
  bool Visible() const { return _visible; }
  void SetVisible(bool value) { _visible = value; }

  // Where the shape's centre sits in the object's local space (a capsule around a figure's middle).
  Vec3 Centre() const { return _centre; }
  void SetCentre(Vec3 value) { _centre = value; }

  // How the shape is turned about its centre, in the object's local space: a slanted stripe or brace among
  // upright shapes on one object, without an object of its own.
  Quat Turn() const { return _turn; }
  bool Turned() const { return _turned; }
  void SetTurn(Quat value) {
    _turn = value;
    _turned = std::abs(std::abs(value.w) - 1.0f) > 1e-6f;
  }

 private:
  Primitive _shape;
  lr::Colour _colour = lr::Colour::White();
  bool _visible = true;
  Vec3 _centre{0.0f};
  Quat _turn{1.0f, 0.0f, 0.0f, 0.0f};
  bool _turned = false;
};

}  // namespace lr

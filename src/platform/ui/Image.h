// An image: a sprite by name, a colour that tints it, and how much of it is drawn (a gauge's fill).
// Whether it is drawn at all is the component's Enabled flag. Main thread only. Depends on core only.
#pragma once

#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Colour.h"

namespace lr {

enum class ImageType { Simple, Filled };
// The edge the fill grows from.
enum class FillOrigin { Left, Bottom, Right, Top };

// A soft shadow drawn under a plain image, in canvas units: moved by Offset (y up) and blurred over Blur.
struct ImageShadow {
  lr::Colour Colour{0.0f, 0.0f, 0.0f, 0.35f};
  Vec2 Offset{0.0f, -6.0f};
  float Blur = 12.0f;
  float Spread = 0.0f;  // grows the shadow's shape beyond the image's on every side
  friend bool operator==(const ImageShadow&, const ImageShadow&) = default;
};

class Image : public Component {
 public:
  Image() = default;
  explicit Image(std::string sprite) : _sprite(std::move(sprite)) {}

  // Empty: a plain rectangle in the colour. Otherwise the name of a sprite made with Sprites::Register,
  // drawn over the rectangle and tinted by the colour (white shows it as drawn).
  const std::string& Sprite() const { return _sprite; }
  void SetSprite(std::string value) { _sprite = std::move(value); }

  lr::Colour Colour() const { return _colour; }
  void SetColour(lr::Colour value) { _colour = value; }

  // The look of a plain image (no sprite); lengths are in canvas units.
  // Rounded corners (0: square); kept within half the shorter side when drawn.
  float CornerRadius() const { return _cornerRadius; }
  void SetCornerRadius(float value) { _cornerRadius = value > 0 ? value : 0; }
  // A vertical gradient from Colour() at the top to this colour at the bottom; none: one colour.
  std::optional<lr::Colour> BottomColour() const { return _bottomColour; }
  void SetGradient(lr::Colour top, lr::Colour bottom) {
    _colour = top;
    _bottomColour = bottom;
  }
  void ClearGradient() { _bottomColour.reset(); }
  // A border drawn inside the edge (0: none).
  float OutlineWidth() const { return _outlineWidth; }
  lr::Colour OutlineColour() const { return _outlineColour; }
  void SetOutline(float width, lr::Colour colour) {
    _outlineWidth = width > 0 ? width : 0;
    _outlineColour = colour;
  }
  const std::optional<ImageShadow>& Shadow() const { return _shadow; }
  void SetShadow(std::optional<ImageShadow> value) { _shadow = value; }

  // A sprite keeps its proportions, as large as fits and centred, instead of filling the rectangle.
  bool PreserveAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool value) { _preserveAspect = value; }

  // Only a filled image draws part of itself.
  ImageType Type() const { return _type; }
  void SetType(ImageType value) { _type = value; }
  FillOrigin Origin() const { return _origin; }
  void SetOrigin(FillOrigin value) { _origin = value; }

  // Kept in [0, 1]; a value that is not a number counts as 0.
  float FillAmount() const { return _fillAmount; }
  void SetFillAmount(float value);

 private:
  std::string _sprite;
  lr::Colour _colour;
  ImageType _type = ImageType::Simple;
  FillOrigin _origin = FillOrigin::Left;
  float _fillAmount = 1.0f;
  float _cornerRadius = 0.0f;
  std::optional<lr::Colour> _bottomColour;
  float _outlineWidth = 0.0f;
  lr::Colour _outlineColour = lr::Colour::Black();
  std::optional<ImageShadow> _shadow;
  bool _preserveAspect = false;
};

}  // namespace lr

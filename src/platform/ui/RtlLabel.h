// A label for right-to-left text (Arabic). It keeps the text in logical order, as given; shaping and
// reordering for display are the text facility's work, joined to this label by the renderer.
// Main thread only. Depends on core only.
#pragma once

#include <string>

#include "platform/ui/Label.h"

namespace lr {

class RtlLabel : public Label {
 public:
  RtlLabel() { SetAlignment({HorizontalAlign::Right, VerticalAlign::Middle}); }
  explicit RtlLabel(std::string text) : RtlLabel() { SetText(std::move(text)); }

  // Off (the default): the text is a right-to-left paragraph whatever it starts with. On: its direction
  // comes from its first strong character, for text such as a name that may be in any script; the
  // alignment stays as it is.
  bool DirectionFromText() const { return _directionFromText; }
  void SetDirectionFromText(bool value) { _directionFromText = value; }

  bool RightToLeft() const override { return !_directionFromText; }

 private:
  bool _directionFromText = false;
};

}  // namespace lr

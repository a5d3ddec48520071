// Measuring text and choosing the font size of an automatically sized label.
// Built on TextShaper only; depends on nothing else of ours.
#pragma once

#include <limits>
#include <string_view>

#include "platform/text/ShapedText.h"
#include "platform/text/TextResult.h"
#include "platform/text/TextShaper.h"

namespace lr {

// The width of the widest line of utf8 (lines split as TextShaper::ShapeLines does), in pixels.
TextResult<float> MeasureWidth(TextShaper& shaper, std::string_view utf8, float pixelSize,
                               Direction base = Direction::Auto);

struct FitRequest {
  float BoxWidth = 0;
  float BoxHeight = std::numeric_limits<float>::infinity();  // lines x line height must fit too
  float MinSize = 1;
  float MaxSize = 1;
  float Step = 1;  // sizes tried: MaxSize, and MinSize + k x Step below it
  Direction Base = Direction::Auto;
  // Lines are wrapped at spaces to the box width first (whole words only): the size is the largest at which
  // the wrapped lines fit the box.
  bool Wrap = false;
};

struct FitResult {
  float PixelSize = 0;
  bool Fits = false;  // false: not even MinSize fits, and PixelSize is MinSize
};

// The largest size between MinSize and MaxSize at which every line fits the box.
TextResult<FitResult> FitFontSize(TextShaper& shaper, std::string_view utf8, const FitRequest& request);

}  // namespace lr

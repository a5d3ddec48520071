// Fitting by bisection over the size grid: shaped width grows with the size, so "fits" holds for every size
// up to some limit and for none above it.
#include "platform/text/TextFit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace lr {
namespace {

TextResult<bool> FitsAt(TextShaper& shaper, std::string_view utf8, const FitRequest& request, float size) {
  std::size_t lineCount = 0;
  if (request.Wrap) {
    auto wrapped = shaper.ShapeWrapped(utf8, size, request.BoxWidth, request.Base, false);
    if (!wrapped) return wrapped.Error();
    if (wrapped.Value().Overflow) return false;
    lineCount = wrapped.Value().Lines.size();
  } else {
    auto lines = shaper.ShapeLines(utf8, size, request.Base);
    if (!lines) return lines.Error();
    float widest = 0.0f;
    for (const ShapedText& line : lines.Value()) widest = std::max(widest, line.Advance);
    if (widest > request.BoxWidth) return false;
    lineCount = lines.Value().size();
  }
  if (std::isinf(request.BoxHeight)) return true;
  auto metrics = shaper.LineMetrics(size);
  if (!metrics) return metrics.Error();
  return static_cast<float>(lineCount) * metrics.Value().LineHeight <= request.BoxHeight;
}

}  // namespace

TextResult<float> MeasureWidth(TextShaper& shaper, std::string_view utf8, float pixelSize, Direction base) {
  auto lines = shaper.ShapeLines(utf8, pixelSize, base);
  if (!lines) return lines.Error();
  float widest = 0.0f;
  for (const ShapedText& line : lines.Value()) widest = std::max(widest, line.Advance);
  return widest;
}

TextResult<FitResult> FitFontSize(TextShaper& shaper, std::string_view utf8, const FitRequest& request) {
  const bool sane = std::isfinite(request.BoxWidth) && request.BoxWidth >= 0.0f && !std::isnan(request.BoxHeight) &&
                    request.BoxHeight >= 0.0f && std::isfinite(request.MinSize) && request.MinSize > 0.0f &&
                    std::isfinite(request.MaxSize) && request.MaxSize >= request.MinSize &&
                    std::isfinite(request.Step) && request.Step > 0.0f;
  if (!sane) {
    return TextError{TextErrorCode::InvalidArgument,
                     "fit request needs a box of finite width, 0 < min size <= max size and a positive step (box " +
                         std::to_string(request.BoxWidth) + " x " + std::to_string(request.BoxHeight) + ", sizes " +
                         std::to_string(request.MinSize) + " to " + std::to_string(request.MaxSize) + " by " +
                         std::to_string(request.Step) + ")"};
  }

  auto fitsMax = FitsAt(shaper, utf8, request, request.MaxSize);
  if (!fitsMax) return fitsMax.Error();
  if (fitsMax.Value()) return FitResult{request.MaxSize, true};

  // Grid points MinSize + k x Step strictly below MaxSize; the small slack keeps MaxSize itself off the grid
  // when the range is a whole number of steps.
  const auto steps = static_cast<long>(std::floor((request.MaxSize - request.MinSize) / request.Step - 1e-4f));
  const auto sizeAt = [&](long k) { return request.MinSize + static_cast<float>(k) * request.Step; };

  auto fitsMin = FitsAt(shaper, utf8, request, request.MinSize);
  if (!fitsMin) return fitsMin.Error();
  if (!fitsMin.Value()) return FitResult{request.MinSize, false};

  long low = 0;       // fits
  long high = steps;  // candidates above low still to decide
  while (low < high) {
    const long middle = low + (high - low + 1) / 2;
    auto fits = FitsAt(shaper, utf8, request, sizeAt(middle));
    if (!fits) return fits.Error();
    if (fits.Value()) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return FitResult{sizeAt(low), true};
}

}  // namespace lr

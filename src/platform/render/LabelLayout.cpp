// Label layout on the text facility.
#include "platform/render/LabelLayout.h"

#include <algorithm>

#include "platform/text/TextFit.h"
#include "platform/text/TextShaper.h"
#include "platform/ui/Label.h"

namespace lr {

TextResult<LabelLayout> LayOutLabel(TextShaper& shaper, const Label& label, const Rect& area, float scale) {
  if (!(scale > 0.0f)) scale = 1.0f;
  const Direction base = label.RightToLeft() ? Direction::Rtl : Direction::Auto;
  LabelLayout layout;
  layout.PixelSize = label.FontSize() * scale;
  if (label.AutoSize()) {
    FitRequest request;
    request.BoxWidth = area.width;
    request.BoxHeight = area.height;
    request.MinSize = label.AutoSizeMin() * scale;
    request.MaxSize = label.AutoSizeMax() * scale;
    // Whole sizes in the label's own units, whatever the canvas's scale.
    request.Step = scale;
    request.Base = base;
    request.Wrap = label.WordWrap();
    if (request.MinSize > 0.0f) {
      auto fit = FitFontSize(shaper, label.Text(), request);
      if (!fit) return fit.Error();
      layout.PixelSize = fit.Value().PixelSize;
      layout.Fits = fit.Value().Fits;
    } else {
      layout.PixelSize = 0;
    }
  }
  if (layout.PixelSize <= 0) return layout;  // nothing to draw at size 0

  std::vector<ShapedText> lines;
  if (label.WordWrap()) {
    auto wrapped = shaper.ShapeWrapped(label.Text(), layout.PixelSize, std::max(area.width, 0.0f), base, true);
    if (!wrapped) return wrapped.Error();
    lines = std::move(wrapped).Value().Lines;
  } else {
    auto shaped = shaper.ShapeLines(label.Text(), layout.PixelSize, base);
    if (!shaped) return shaped.Error();
    lines = std::move(shaped).Value();
  }
  auto metrics = shaper.LineMetrics(layout.PixelSize);
  if (!metrics) return metrics.Error();
  const FontMetrics m = metrics.Value();

  const auto count = static_cast<float>(lines.size());
  const float blockHeight = m.Ascender + m.Descender + (count - 1.0f) * m.LineHeight;
  float top = area.y + area.height;  // the top of the first line's ascender
  switch (label.Alignment().Vertical) {
    case VerticalAlign::Top: break;
    case VerticalAlign::Middle: top = area.y + (area.height + blockHeight) / 2.0f; break;
    case VerticalAlign::Bottom: top = area.y + blockHeight; break;
  }

  float baseline = top - m.Ascender;
  for (const ShapedText& line : lines) {
    float left = area.x;
    switch (label.Alignment().Horizontal) {
      case HorizontalAlign::Left: break;
      case HorizontalAlign::Center: left = area.x + (area.width - line.Advance) / 2.0f; break;
      case HorizontalAlign::Right: left = area.x + area.width - line.Advance; break;
    }
    layout.LineRanges.push_back({line.Start, line.End, layout.Glyphs.size(), line.Glyphs.size(),
                                 line.BaseDirection == Direction::Rtl});
    for (const ShapedGlyph& g : line.Glyphs)
      layout.Glyphs.push_back({g.GlyphId, g.Face, {left + g.X + g.XOffset, baseline + g.YOffset}, g.Cluster,
                               g.XAdvance, g.RightToLeft});
    layout.Lines.push_back({left, baseline - m.Descender, line.Advance, m.Ascender + m.Descender});
    baseline -= m.LineHeight;
  }
  return layout;
}

CaretPlace CaretPosition(const LabelLayout& layout, std::uint32_t byteOffset) {
  if (layout.Lines.empty()) return {};
  // The last line starting at or before the offset; an offset in the spaces a wrap left out belongs to the
  // end of the line before them.
  std::size_t index = 0;
  for (std::size_t i = 0; i < layout.LineRanges.size(); ++i)
    if (layout.LineRanges[i].Start <= byteOffset) index = i;
  const LabelLine& line = layout.LineRanges[index];
  const Rect& box = layout.Lines[index];
  CaretPlace place{box.x, box.y, box.height};
  const std::uint32_t at = std::min(byteOffset, line.End);
  if (line.GlyphCount == 0) {
    // An empty line: where its text would begin.
    place.X = line.RightToLeft ? box.x + box.width : box.x;
    return place;
  }
  const auto first = layout.Glyphs.begin() + static_cast<std::ptrdiff_t>(line.FirstGlyph);
  const auto last = first + static_cast<std::ptrdiff_t>(line.GlyphCount);
  // The glyph of the character the caret stands before (its leading edge), or at the end the glyph of the
  // last character (its trailing edge). Marks have no advance and are never chosen, so the origins used here
  // are pen positions.
  const bool atEnd = at >= line.End;
  const PlacedGlyph* chosen = nullptr;
  for (auto g = first; g != last; ++g) {
    if (g->Advance <= 0.0f) continue;
    const bool before = atEnd ? g->Cluster < at : g->Cluster <= at;
    if (!before) continue;
    if (!chosen || g->Cluster > chosen->Cluster) chosen = &*g;
  }
  if (!chosen) {
    place.X = line.RightToLeft ? box.x + box.width : box.x;
    return place;
  }
  const float left = chosen->Origin.x, right = chosen->Origin.x + chosen->Advance;
  const bool leading = !atEnd && chosen->Cluster == at;
  if (leading) place.X = chosen->RightToLeft ? right : left;
  else place.X = chosen->RightToLeft ? left : right;
  return place;
}

}  // namespace lr

// Scanline filling with sixteen sub-rows a pixel row and exact horizontal coverage of each span, so edges
// are smooth in both directions; curves are flattened finely enough that their error stays under a
// quarter pixel.
#include "platform/ui/VectorPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lr {
namespace {

// Turns shapes into lists of points and blends them into the pixel buffer. Fills build contours in
// view-box units, which FillPath scales to pixels; strokes build their quads and discs in pixels
// already, and both end in Fill. Fill gathers one pixel row of coverage at a time, then paints
// that row. The painter keeps a reference to the buffer and sizes its coverage row once, so the
// buffer must outlive it and keep its width. That row is shared by all calls, so one painter
// cannot draw from two threads at once.
constexpr int SubRows = 16;

// The shoelace sum, whose sign tells the turning direction: the square (0,0), (2,0), (2,2), (0,2)
// gives 4, and the same points reversed give -4.
float SignedArea(const std::vector<Vec2>& contour) {
  float area = 0;
  for (std::size_t i = 0; i < contour.size(); ++i) {
    const Vec2 a = contour[i], b = contour[(i + 1) % contour.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area / 2.0f;
}

// All sub-shapes of a stroke turn the same way, so under the non-zero rule their overlaps add up instead
// of cancelling.
void OrientPositive(std::vector<Vec2>& contour) {
  if (SignedArea(contour) < 0) std::reverse(contour.begin(), contour.end());
}

struct Crossing {
  float X;
  int Winding;
};

}  // namespace

// Rgba is sized from the members, not the arguments, so a negative size gives an empty buffer;
// this relies on Width and Height being declared before it.
PixelBuffer::PixelBuffer(int width, int height)
    : Width(std::max(width, 0)), Height(std::max(height, 0)),
      Rgba(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height) * 4, 0) {}

// The axes scale separately, so a view box of other proportions than the buffer turns circles into
// ellipses. A view size of zero or less falls back to one unit per pixel.
VectorPainter::VectorPainter(PixelBuffer& buffer, float viewWidth, float viewHeight)
    : target(buffer),
      scaleX(viewWidth > 0 ? static_cast<float>(buffer.Width) / viewWidth : 1.0f),
      scaleY(viewHeight > 0 ? static_cast<float>(buffer.Height) / viewHeight : 1.0f),
      coverage(static_cast<std::size_t>(std::max(buffer.Width, 0)) + 2, 0.0f) {}

int VectorPainter::SegmentsFor(float pixelRadius, float degrees) const {
  const float r = std::max(pixelRadius, 0.5f);
  // A chord spanning this angle strays a quarter pixel from its arc at the middle. At radius 100
  // the step is about 0.141 radians, so a full circle takes 45 segments.
  const float step = 2.0f * std::acos(std::max(1.0f - 0.25f / r, -1.0f));
  const float radians = std::abs(degrees) * std::numbers::pi_v<float> / 180.0f;
  // For a huge radius the step can round to zero, hence the floor under the divisor; the cap of
  // 512 bounds the number of points.
  return std::clamp(static_cast<int>(std::ceil(radians / std::max(step, 1e-3f))), 3, 512);
}

std::vector<Vec2> VectorPainter::CirclePoints(Vec2 centre, Vec2 radii) const {
  // The larger pixel radius decides, so the flatter axis of an ellipse gets at least the detail it
  // needs.
  const int n = std::max(SegmentsFor(std::max(radii.x * scaleX, radii.y * scaleY), 360.0f), 8);
  std::vector<Vec2> points;
  points.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
    points.push_back({centre.x + radii.x * std::cos(a), centre.y + radii.y * std::sin(a)});
  }
  return points;
}

std::vector<Vec2> VectorPainter::RoundedRectPoints(float x, float y, float width, float height, float radius) const {
  // Corners cannot take more than half the shorter side: a 40x20 rectangle asked for radius 15
  // gets 10, and its short sides become half circles.
  const float r = std::clamp(radius, 0.0f, std::min(width, height) / 2.0f);
  if (r <= 0) return {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
  std::vector<Vec2> points;
  const int n = SegmentsFor(r * std::max(scaleX, scaleY), 90.0f);
  // The order must match the start angles below: -90 degrees, straight up on screen, belongs to
  // the top-right corner, and each next corner adds 90.
  const Vec2 centres[4] = {{x + width - r, y + r}, {x + width - r, y + height - r}, {x + r, y + height - r}, {x + r, y + r}};
  // Clockwise on screen from the top-right corner: each corner's quarter starts where the previous ended.
  for (int corner = 0; corner < 4; ++corner) {
    const float start = -90.0f + 90.0f * static_cast<float>(corner);
    // Both ends of the quarter are included, as the straight sides are just the joins from one
    // corner's last point to the next one's first.
    for (int i = 0; i <= n; ++i) {
      const float a = (start + 90.0f * static_cast<float>(i) / static_cast<float>(n)) * std::numbers::pi_v<float> / 180.0f;
      points.push_back({centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
    }
  }
  return points;
}

void VectorPainter::FillPath(const std::vector<std::vector<Vec2>>& contours, const Paint& paint, FillRule rule) {
  std::vector<std::vector<Vec2>> pixels;
  pixels.reserve(contours.size());
  for (const auto& contour : contours) {
    std::vector<Vec2> p;
    p.reserve(contour.size());
    for (const Vec2 point : contour) p.push_back(ToPixels(point));
    pixels.push_back(std::move(p));
  }
  // All contours go in one call, since a hole exists only where the rule weighs them together.
  Fill(pixels, paint, rule);
}

void VectorPainter::FillPolygon(const std::vector<Vec2>& points, const Paint& paint) { FillPath({points}, paint); }

void VectorPainter::FillCircle(Vec2 centre, float radius, const Paint& paint) {
  FillPath({CirclePoints(centre, {radius, radius})}, paint);
}

void VectorPainter::FillEllipse(Vec2 centre, Vec2 radii, const Paint& paint) { FillPath({CirclePoints(centre, radii)}, paint); }

void VectorPainter::FillRoundedRect(float x, float y, float width, float height, float radius, const Paint& paint) {
  // Also keeps the upper limit of the radius clamp in RoundedRectPoints from falling below zero.
  if (width <= 0 || height <= 0) return;
  FillPath({RoundedRectPoints(x, y, width, height, radius)}, paint);
}

void VectorPainter::FillRing(Vec2 centre, float outerRadius, float innerRadius, const Paint& paint) {
  if (innerRadius <= 0) {
    FillCircle(centre, outerRadius, paint);
    return;
  }
  // Both circles turn the same way, so the non-zero rule would count 2 in the middle and fill it;
  // even-odd leaves it open.
  FillPath({CirclePoints(centre, {outerRadius, outerRadius}), CirclePoints(centre, {innerRadius, innerRadius})}, paint,
           FillRule::EvenOdd);
}

void VectorPainter::StrokePolyline(const std::vector<Vec2>& points, float width, const Paint& paint, bool closed) {
  if (points.empty() || width <= 0) return;
  const float half = width * (scaleX + scaleY) / 4.0f;
  std::vector<std::vector<Vec2>> parts;
  std::vector<Vec2> pixels;
  pixels.reserve(points.size());
  for (const Vec2 p : points) pixels.push_back(ToPixels(p));
  // An open line of one point has no segments and is drawn as a single dot by its disc. The empty
  // case has returned above, so the subtraction cannot wrap.
  const std::size_t segments = closed ? pixels.size() : pixels.size() - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const Vec2 a = pixels[i], b = pixels[(i + 1) % pixels.size()];
    const Vec2 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Points that coincide have no direction and would divide by zero below; their discs still
    // cover the spot.
    if (length < 1e-4f) continue;
    const Vec2 n{-d.y / length * half, d.x / length * half};
    std::vector<Vec2> quad{a + n, b + n, b - n, a - n};
    OrientPositive(quad);
    parts.push_back(std::move(quad));
  }
  // Round joins and caps: a disc at every point.
  const int n = std::max(SegmentsFor(half, 360.0f), 8);
  for (const Vec2 p : pixels) {
    std::vector<Vec2> disc;
    disc.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
      disc.push_back({p.x + half * std::cos(a), p.y + half * std::sin(a)});
    }
    OrientPositive(disc);
    parts.push_back(std::move(disc));
  }
  // One fill for all parts, so a translucent paint is blended once where quads and discs overlap,
  // not once for each part.
  Fill(parts, paint, FillRule::NonZero);
}

void VectorPainter::StrokeLine(Vec2 from, Vec2 to, float width, const Paint& paint) {
  StrokePolyline({from, to}, width, paint);
}

void VectorPainter::StrokeArc(Vec2 centre, float radius, float startDegrees, float endDegrees, float width,
                              const Paint& paint) {
  // The sweep may be negative, as SegmentsFor takes its absolute value and the points simply run
  // backwards.
  const int n = SegmentsFor(radius * std::max(scaleX, scaleY), endDegrees - startDegrees);
  std::vector<Vec2> points;
  points.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) {
    const float a = (startDegrees + (endDegrees - startDegrees) * static_cast<float>(i) / static_cast<float>(n)) *
                    std::numbers::pi_v<float> / 180.0f;
    points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  StrokePolyline(points, width, paint);
}

void VectorPainter::StrokeCircle(Vec2 centre, float radius, float width, const Paint& paint) {
  // Radius 10 and width 4 give a ring from 8 to 12. When the width reaches the centre the inner
  // radius is 0 and FillRing draws a full disc.
  FillRing(centre, radius + width / 2.0f, std::max(radius - width / 2.0f, 0.0f), paint);
}

void VectorPainter::Fill(const std::vector<std::vector<Vec2>>& contours, const Paint& paint, FillRule rule) {
  if (target.Width <= 0 || target.Height <= 0) return;
  float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  struct Edge {
    Vec2 A, B;
    int Winding;
  };
  std::vector<Edge> edges;
  for (const auto& contour : contours) {
    for (std::size_t i = 0; i < contour.size(); ++i) {
      const Vec2 a = contour[i], b = contour[(i + 1) % contour.size()];
      minX = std::min(minX, a.x), maxX = std::max(maxX, a.x), minY = std::min(minY, a.y), maxY = std::max(maxY, a.y);
      // A level edge crosses no sub-row and would divide by zero in the crossing formula; its
      // points still count towards the bounds.
      if (a.y == b.y) continue;
      // Edges are stored with the smaller y first, so the winding has to remember which way they
      // ran.
      edges.push_back(a.y < b.y ? Edge{a, b, 1} : Edge{b, a, -1});
    }
  }
  if (edges.empty()) return;
  const int rowFrom = std::max(0, static_cast<int>(std::floor(minY)));
  const int rowTo = std::min(target.Height, static_cast<int>(std::ceil(maxY)));
  const int colFrom = std::max(0, static_cast<int>(std::floor(minX)));
  const int colTo = std::min(target.Width, static_cast<int>(std::ceil(maxX)) + 1);
  if (rowFrom >= rowTo || colFrom >= colTo) return;

  std::vector<Crossing> crossings;
  const float weight = 1.0f / SubRows;
  // Adds one sub-row's share of a span to the coverage row. From 2.25 to 4.5, column 2 gets 0.75,
  // column 3 gets 1 and column 4 gets 0.5, each times a sixteenth.
  const auto addSpan = [&](float xa, float xb) {
    xa = std::clamp(xa, static_cast<float>(colFrom), static_cast<float>(colTo));
    xb = std::clamp(xb, static_cast<float>(colFrom), static_cast<float>(colTo));
    if (xb <= xa) return;
    const int ia = static_cast<int>(xa), ib = static_cast<int>(xb);
    if (ia == ib) {
      coverage[static_cast<std::size_t>(ia)] += (xb - xa) * weight;
      return;
    }
    coverage[static_cast<std::size_t>(ia)] += (static_cast<float>(ia + 1) - xa) * weight;
    for (int i = ia + 1; i < ib; ++i) coverage[static_cast<std::size_t>(i)] += weight;
    // A span clamped to the right limit ends on colTo itself, which lies outside the columns
    // cleared for each row.
    if (ib < colTo) coverage[static_cast<std::size_t>(ib)] += (xb - static_cast<float>(ib)) * weight;
  };

  for (int row = rowFrom; row < rowTo; ++row) {
    // Clearing this range is enough, because addSpan clamps to the same columns.
    std::fill(coverage.begin() + colFrom, coverage.begin() + colTo, 0.0f);
    for (int sub = 0; sub < SubRows; ++sub) {
      // Samples sit at the middle of each sub-row: 0.03125, 0.09375 and so on up to 0.96875 within
      // the row.
      const float y = static_cast<float>(row) + (static_cast<float>(sub) + 0.5f) / SubRows;
      crossings.clear();
      for (const Edge& e : edges) {
        // The lower end is left out, so a vertex where one edge ends and the next begins is
        // crossed once, not twice.
        if (y < e.A.y || y >= e.B.y) continue;
        crossings.push_back({e.A.x + (y - e.A.y) * (e.B.x - e.A.x) / (e.B.y - e.A.y), e.Winding});
      }
      std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.X < b.X; });
      int winding = 0;
      for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
        // Crossings 1, 1, -1, -1 of two nested shapes sum to 1, 2, 1 under non-zero, all filled;
        // even-odd counts 1, 2, 3 and leaves the middle open.
        winding += rule == FillRule::NonZero ? crossings[i].Winding : 1;
        const bool inside = rule == FillRule::NonZero ? winding != 0 : (winding % 2) != 0;
        if (inside) addSpan(crossings[i].X, crossings[i + 1].X);
      }
    }

    // The paint at the middle of the row, in view-box units.
    const float viewY = (static_cast<float>(row) + 0.5f) / scaleY;
    Colour c = paint.Top;
    // Equal ends mean a plain colour, and the test also keeps the division from being by zero.
    if (paint.ToY != paint.FromY)
      c = LerpColour(paint.Top, paint.Bottom, std::clamp((viewY - paint.FromY) / (paint.ToY - paint.FromY), 0.0f, 1.0f));
    std::uint8_t* pixels = &target.Rgba[static_cast<std::size_t>(row) * static_cast<std::size_t>(target.Width) * 4];
    for (int x = colFrom; x < colTo; ++x) {
      const float cover = std::min(coverage[static_cast<std::size_t>(x)], 1.0f);
      if (cover <= 0) continue;
      std::uint8_t* p = pixels + static_cast<std::size_t>(x) * 4;
      const float a = std::clamp(c.a, 0.0f, 1.0f) * cover;
      if (erase) {
        // All four channels shrink by the same factor, which keeps them premultiplied; the paint's
        // colour plays no part. A value of 200 erased at 0.25 becomes 150.
        for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(std::lround(p[k] * (1.0f - a)));
        continue;
      }
      // Colour is multiplied by alpha here because the buffer is premultiplied. White at half
      // coverage over opaque black gives 128 in each colour channel and keeps alpha at 255.
      const float source[4] = {std::clamp(c.r, 0.0f, 1.0f) * a * 255.0f, std::clamp(c.g, 0.0f, 1.0f) * a * 255.0f,
                               std::clamp(c.b, 0.0f, 1.0f) * a * 255.0f, a * 255.0f};
      for (int k = 0; k < 4; ++k)
        p[k] = static_cast<std::uint8_t>(std::clamp(std::lround(source[k] + p[k] * (1.0f - a)), 0L, 255L));
    }
  }
}

}  // namespace lr

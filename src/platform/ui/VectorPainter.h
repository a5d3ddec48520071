// A small anti-aliased vector rasteriser for pictures drawn by code (icons, badges): filled circles,
// rounded rectangles, polygons and paths, strokes of lines and arcs, into an RGBA pixel buffer.
// Drawing is in a view box of the painter's own units, x right and y down from the top-left corner (as
// pictures are usually drawn), scaled to the buffer. Headless. Depends on core math and the colour only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Colour.h"

namespace lr {

// Premultiplied RGBA, rows from the top, 4 bytes a pixel; starts transparent.
struct PixelBuffer {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Rgba;

  PixelBuffer() = default;
  PixelBuffer(int width, int height);
  // x from the left, y from the top.
  const std::uint8_t* At(int x, int y) const {
    return &Rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)) * 4];
  }
};

enum class FillRule { NonZero, EvenOdd };

// How a fill paints what it covers: a colour, or a vertical gradient from Top (at y = FromY) to Bottom
// (at y = ToY) in view-box units.
struct Paint {
  Colour Top = Colour::White();
  Colour Bottom = Colour::White();
  float FromY = 0, ToY = 0;

  Paint() = default;
  Paint(Colour colour) : Top(colour), Bottom(colour) {}  // NOLINT: a colour is a paint
  static Paint Vertical(Colour top, Colour bottom, float fromY, float toY) { return {top, bottom, fromY, toY}; }

 private:
  Paint(Colour top, Colour bottom, float fromY, float toY) : Top(top), Bottom(bottom), FromY(fromY), ToY(toY) {}
};

class VectorPainter {
 public:
  // Draws into target; the view box (viewWidth x viewHeight units) is stretched over the whole buffer.
  VectorPainter(PixelBuffer& target, float viewWidth, float viewHeight);

  // Fills the contours as one shape (holes by the fill rule); each contour is closed.
  void FillPath(const std::vector<std::vector<Vec2>>& contours, const Paint& paint, FillRule rule = FillRule::NonZero);
  void FillPolygon(const std::vector<Vec2>& points, const Paint& paint);
  void FillCircle(Vec2 centre, float radius, const Paint& paint);
  void FillEllipse(Vec2 centre, Vec2 radii, const Paint& paint);
  // x, y: the top-left corner.
  void FillRoundedRect(float x, float y, float width, float height, float radius, const Paint& paint);
  // A ring between two radii.
  void FillRing(Vec2 centre, float outerRadius, float innerRadius, const Paint& paint);

  // Strokes with round joins and caps.
  void StrokePolyline(const std::vector<Vec2>& points, float width, const Paint& paint, bool closed = false);
  void StrokeLine(Vec2 from, Vec2 to, float width, const Paint& paint);
  // Angles in degrees, 0 along +x, growing clockwise on screen (y is down), from start to end.
  void StrokeArc(Vec2 centre, float radius, float startDegrees, float endDegrees, float width, const Paint& paint);
  void StrokeCircle(Vec2 centre, float radius, float width, const Paint& paint);

  // While set, shapes cut out what they cover (coverage times the paint's alpha) instead of painting.
  void SetErase(bool value) { erase = value; }

  // The outline of shapes, for building paths: points of a circle, of a rounded rectangle.
  std::vector<Vec2> CirclePoints(Vec2 centre, Vec2 radii) const;
  std::vector<Vec2> RoundedRectPoints(float x, float y, float width, float height, float radius) const;

 private:
  // Points in buffer pixels from here on.
  void Fill(const std::vector<std::vector<Vec2>>& pixelContours, const Paint& paint, FillRule rule);
  Vec2 ToPixels(Vec2 p) const { return {p.x * scaleX, p.y * scaleY}; }
  int SegmentsFor(float pixelRadius, float degrees) const;

  PixelBuffer& target;
  float scaleX, scaleY;
  bool erase = false;
  std::vector<float> coverage;  // one row, reused
};

}  // namespace lr

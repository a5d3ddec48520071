// The icons, drawn as signed-distance shapes: each pixel's coverage comes from its distance to the
// shape's edge, which gives smooth edges at any size. White on transparent, so an image's colour tints them.
#include "content/Icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "platform/ui/Sprites.h"

namespace icons {

namespace {

// Serves as a position, an offset between positions and a pair of half extents, all in the
// icon-edge units of the distance functions below.
struct P {
  float x, y;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float Length(P a) { return std::sqrt(Dot(a, a)); }

// Distances in units of the icon's edge (0..1, y down); negative inside.
using Shape = std::function<float(P)>;

float Circle(P p, P c, float r) { return Length(p - c) - r; }
// `r` is the middle of the stroke and `width` its full thickness: r 0.3 with width 0.11 covers
// radii 0.245 to 0.355.
float Ring(P p, P c, float r, float width) { return std::fabs(Length(p - c) - r) - width * 0.5f; }
// `half` is the outer half size with the rounding included: the box is shrunk by `radius`,
// measured, then grown back by it. With half 0.5 and radius 0.5 nothing of the inner box is left,
// so the result is a circle.
float Box(P p, P c, P half, float radius = 0.0f) {
  const P d{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
  const P outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
  return Length(outside) + std::min(std::max(d.x, d.y), 0.0f) - radius;
}
// Clamping the projection to the ends gives the stroke round caps that reach half of `width` past
// `a` and `b`. The two points must differ, or the division is by zero.
float Segment(P p, P a, P b, float width) {
  const P pa = p - a, ba = b - a;
  const float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
  return Length(P{pa.x - ba.x * h, pa.y - ba.y * h}) - width * 0.5f;
}
// A convex or concave polygon: distance to the nearest edge, negative inside (even-odd rule).
float Polygon(P p, const std::vector<P>& v) {
  // Holds the squared distance until the return, so one root serves all the edges. The list must
  // not be empty, as its first point is read here.
  float d = Dot(p - v[0], p - v[0]);
  bool inside = false;
  // `j` trails `i` and starts at the last point, so the edge that closes the outline is included
  // without repeating the first point in the list.
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    const P e = v[j] - v[i], w = p - v[i];
    const float h = std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
    const P b{w.x - e.x * h, w.y - e.y * h};
    d = std::min(d, Dot(b, b));
    // Counts the edges crossed by a ray running right from `p`. The first test also keeps `e.y`
    // from being zero in the division, and its one-sided comparison stops a corner shared by two
    // edges from being counted twice. The winding order of the points does not matter.
    if (((v[i].y > p.y) != (v[j].y > p.y)) && (p.x < e.x * (p.y - v[i].y) / e.y + v[i].x)) inside = !inside;
  }
  return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}
float Union(float a, float b) { return std::min(a, b); }
// Negating `b` swaps its inside and outside, so what stays is the part of `a` not covered by `b`.
// The order of calls matters: a cut removes only from what has been joined so far.
float Cut(float a, float b) { return std::max(a, -b); }

// Built on the first call and kept from then on. Each key here also stands in `Names()`; a name
// listed there without a shape would draw as an empty picture.
const std::map<std::string, Shape>& Shapes() {
  static const std::map<std::string, Shape> shapes{
      {Energy, [](P p) { return Polygon(p, {{0.58f, 0.06f}, {0.22f, 0.56f}, {0.47f, 0.56f}, {0.40f, 0.94f}, {0.78f, 0.42f}, {0.53f, 0.42f}}); }},
      {Ball,
       [](P p) {
         // A ball with the two curved seams of a tennis ball.
         float d = Circle(p, {0.5f, 0.5f}, 0.42f);
         // The ring's centre lies outside the icon, so only its right side crosses the ball,
         // reaching x = -0.12 + 0.5 = 0.38 at mid height. The next cut mirrors it at 0.62.
         d = Cut(d, Ring(p, {-0.12f, 0.5f}, 0.5f, 0.05f));
         return Cut(d, Ring(p, {1.12f, 0.5f}, 0.5f, 0.05f));
       }},
      {Flag,
       [](P p) {
         // A pennant on a pole: the distance run.
         const float pole = Box(p, {0.26f, 0.52f}, {0.045f, 0.40f}, 0.02f);
         return Union(pole, Polygon(p, {{0.30f, 0.14f}, {0.84f, 0.30f}, {0.30f, 0.50f}}));
       }},
      {Ticket,
       [](P p) {
         float d = Box(p, {0.5f, 0.5f}, {0.42f, 0.26f}, 0.05f);
         // Centred on the ticket's left edge, 0.5 - 0.42 = 0.08, so half the circle bites a notch
         // out of it.
         d = Cut(d, Circle(p, {0.08f, 0.5f}, 0.09f));
         d = Cut(d, Circle(p, {0.92f, 0.5f}, 0.09f));
         // Four perforations at y 0.32, 0.44, 0.56 and 0.68.
         for (int i = 0; i < 4; ++i) d = Cut(d, Box(p, {0.66f, 0.32f + 0.12f * static_cast<float>(i)}, {0.012f, 0.035f}));
         return d;
       }},
      {Trophy,
       [](P p) {
         float cup = Cut(Circle(p, {0.5f, 0.26f}, 0.28f), Box(p, {0.5f, 0.0f}, {0.5f, 0.22f}));
         cup = Union(cup, Box(p, {0.5f, 0.28f}, {0.28f, 0.06f}));
         float handles = Union(Ring(p, {0.22f, 0.36f}, 0.11f, 0.05f), Ring(p, {0.78f, 0.36f}, 0.11f, 0.05f));
         // Trims the handles to the outside of the cup before they are joined to it; the same cut
         // after the union would remove the cup itself.
         handles = Cut(handles, Box(p, {0.5f, 0.5f}, {0.22f, 0.5f}));
         float d = Union(cup, handles);
         d = Union(d, Box(p, {0.5f, 0.66f}, {0.05f, 0.12f}));
         d = Union(d, Box(p, {0.5f, 0.84f}, {0.22f, 0.06f}, 0.03f));
         return d;
       }},
      {MusicOn,
       [](P p) {
         float d = Union(Circle(p, {0.32f, 0.74f}, 0.13f), Circle(p, {0.72f, 0.66f}, 0.13f));
         d = Union(d, Box(p, {0.42f, 0.45f}, {0.035f, 0.3f}));
         d = Union(d, Box(p, {0.82f, 0.38f}, {0.035f, 0.3f}));
         d = Union(d, Polygon(p, {{0.385f, 0.13f}, {0.855f, 0.06f}, {0.855f, 0.2f}, {0.385f, 0.27f}}));
         return d;
       }},
      {MusicOff,
       [](P p) {
         float d = Union(Circle(p, {0.32f, 0.74f}, 0.13f), Circle(p, {0.72f, 0.66f}, 0.13f));
         d = Union(d, Box(p, {0.42f, 0.45f}, {0.035f, 0.3f}));
         d = Union(d, Box(p, {0.82f, 0.38f}, {0.035f, 0.3f}));
         d = Union(d, Polygon(p, {{0.385f, 0.13f}, {0.855f, 0.06f}, {0.855f, 0.2f}, {0.385f, 0.27f}}));
         // The wide cut comes before the thin stroke, leaving a clear gap of (0.16 - 0.07) / 2 =
         // 0.045 on each side. In the other order the cut would erase the stroke.
         d = Cut(d, Segment(p, {0.1f, 0.1f}, {0.9f, 0.9f}, 0.16f));
         return Union(d, Segment(p, {0.12f, 0.12f}, {0.88f, 0.88f}, 0.07f));
       }},
      {Pause, [](P p) { return Union(Box(p, {0.34f, 0.5f}, {0.1f, 0.34f}, 0.04f), Box(p, {0.66f, 0.5f}, {0.1f, 0.34f}, 0.04f)); }},
      {Home,
       [](P p) {
         float d = Polygon(p, {{0.5f, 0.1f}, {0.92f, 0.48f}, {0.08f, 0.48f}});
         // The walls start at y 0.44, above the roof's lower edge at 0.48; without the overlap a
         // half-covered seam would show between them.
         d = Union(d, Box(p, {0.5f, 0.68f}, {0.3f, 0.24f}));
         return Cut(d, Box(p, {0.5f, 0.78f}, {0.09f, 0.15f}));
       }},
      {Restart,
       [](P p) {
         float arc = Ring(p, {0.5f, 0.54f}, 0.3f, 0.11f);
         // Opens a wedge at the upper right of the ring, so that the arrowhead added next stands
         // clear of the arc's other end.
         arc = Cut(arc, Polygon(p, {{0.5f, 0.54f}, {0.62f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.3f}}));
         return Union(arc, Polygon(p, {{0.52f, 0.06f}, {0.78f, 0.24f}, {0.52f, 0.4f}}));
       }},
      {Play, [](P p) { return Polygon(p, {{0.28f, 0.14f}, {0.84f, 0.5f}, {0.28f, 0.86f}}); }},
      {Person,
       [](P p) {
         float d = Circle(p, {0.5f, 0.32f}, 0.18f);
         return Union(d, Cut(Circle(p, {0.5f, 0.98f}, 0.4f), Box(p, {0.5f, 1.0f}, {0.5f, 0.08f})));
       }},
      {Back,
       [](P p) {
         // Pointing right: back, in a right-to-left screen.
         float d = Polygon(p, {{0.88f, 0.5f}, {0.52f, 0.18f}, {0.52f, 0.82f}});
         return Union(d, Box(p, {0.36f, 0.5f}, {0.24f, 0.1f}, 0.03f));
       }},
      {Plus, [](P p) { return Union(Box(p, {0.5f, 0.5f}, {0.36f, 0.1f}, 0.04f), Box(p, {0.5f, 0.5f}, {0.1f, 0.36f}, 0.04f)); }},
      {Emblem,
       [](P p) {
         // Three lanes narrowing into the distance inside a disc, a runner's track.
         float d = Circle(p, {0.5f, 0.5f}, 0.47f);
         // Hollows the disc to a rim 0.06 wide, before the lanes are added, since it would cut
         // them away too.
         d = Cut(d, Circle(p, {0.5f, 0.5f}, 0.41f));
         for (float lane : {-1.0f, 1.0f})
           d = Union(d, Segment(p, {0.5f + lane * 0.05f, 0.22f}, {0.5f + lane * 0.24f, 0.84f}, 0.045f));
         d = Union(d, Segment(p, {0.5f, 0.3f}, {0.5f, 0.4f}, 0.04f));
         d = Union(d, Segment(p, {0.5f, 0.52f}, {0.5f, 0.66f}, 0.05f));
         return Union(d, Polygon(p, {{0.5f, 0.08f}, {0.56f, 0.2f}, {0.44f, 0.2f}}));
       }},
      {Rounded, [](P p) { return Box(p, {0.5f, 0.5f}, {0.5f, 0.5f}, 0.18f); }},
      {Pill, [](P p) { return Box(p, {0.5f, 0.5f}, {0.5f, 0.5f}, 0.5f); }},
      {Disc, [](P p) { return Circle(p, {0.5f, 0.5f}, 0.5f); }},
  };
  return shapes;
}

}  // namespace

const std::vector<std::string>& Names() {
  static const std::vector<std::string> names{Energy, Ball,  Ticket, Trophy, MusicOn, MusicOff, Pause,  Home, Restart,
                                              Play,   Person, Back,  Plus,   Emblem,  Flag, Rounded,  Pill,   Disc};
  return names;
}

// Skips the three background shapes, which `ShapeSprite` makes per size, and names already in the
// table, so a repeated call redraws nothing that is registered.
void RegisterIcons() {
  constexpr int Size = 192;
  for (const std::string& name : Names()) {
    if (name == Rounded || name == Pill || name == Disc || lr::Sprites::Has(name)) continue;
    const Picture picture = Draw(name, Size);
    lr::PixelBuffer pixels(picture.Width, picture.Height);
    // The table takes premultiplied pixels: white times coverage.
    for (std::size_t i = 0; i + 3 < picture.Rgba.size(); i += 4) {
      const std::uint8_t a = picture.Rgba[i + 3];
      pixels.Rgba[i] = pixels.Rgba[i + 1] = pixels.Rgba[i + 2] = a;
      pixels.Rgba[i + 3] = a;
    }
    lr::Sprites::Register(name, std::move(pixels));
  }
}

// Returns the name of a sprite made for this size, registering it on first use. A size of zero or
// less registers nothing and gives back the plain shape name.
std::string ShapeSprite(const std::string& shape, float width, float height) {
  if (width <= 0 || height <= 0) return shape;
  // One sprite per size in whole reference units: the proportions are what matter.
  const int w = static_cast<int>(std::lround(width)), h = static_cast<int>(std::lround(height));
  // Sizes that round alike share a sprite: 299.6 by 80.2 ends in "300x80".
  const std::string name = shape + " " + std::to_string(w) + "x" + std::to_string(h);
  if (lr::Sprites::Has(name)) return name;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // A faint shine from top to bottom; the image's colour tints it.
  const lr::Paint shine = lr::Paint::Vertical({1, 1, 1, 1}, {0.86f, 0.86f, 0.9f, 1}, 0, fh);
  if (shape == Disc) {
    // The painter captures copies, so it does not depend on this call's locals.
    lr::Sprites::Register(name, {fw, fh}, [fw, fh, shine](lr::VectorPainter& p) {
      p.FillEllipse({fw * 0.5f, fh * 0.5f}, {fw * 0.5f, fh * 0.5f}, shine);
    });
  } else {
    // A pill of 300 by 80 gets radius 40, half its shorter side. Other shapes take 16% of the
    // shorter side, here 12.8, capped at 32 once both sides reach 200.
    const float radius = shape == Pill ? std::min(fw, fh) * 0.5f : std::min({fw, fh, 200.0f}) * 0.16f;
    lr::Sprites::Register(name, {fw, fh}, [fw, fh, radius, shine](lr::VectorPainter& p) {
      p.FillRoundedRect(0, 0, fw, fh, radius, shine);
    });
  }
  return name;
}

// Samples the shape once per pixel into straight, not premultiplied, RGBA rows from the top. An
// unknown name or a size of zero or less gives an empty picture.
Picture Draw(const std::string& name, int size) {
  const auto& shapes = Shapes();
  const auto it = shapes.find(name);
  if (it == shapes.end() || size <= 0) return {};
  Picture picture{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
  const float pixel = 1.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Samples at pixel centres, so the picture is not shifted by half a pixel.
      const P p{(static_cast<float>(x) + 0.5f) * pixel, (static_cast<float>(y) + 0.5f) * pixel};
      // Coverage falls off over one pixel across the edge.
      const float coverage = std::clamp(0.5f - it->second(p) / pixel, 0.0f, 1.0f);
      std::uint8_t* out = &picture.Rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      out[0] = out[1] = out[2] = 255;
      // A pixel centre exactly on the edge has coverage 0.5 and gets alpha 128; half a pixel
      // further in it is 255, half a pixel out 0.
      out[3] = static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
    }
  return picture;
}

}  // namespace icons

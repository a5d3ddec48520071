// Pictures drawn by code: the area and edges of filled shapes, holes by the fill rule, stroke widths and
// their overlaps, erasing, gradients, and sprites drawn again at the size asked.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/ui/Sprites.h"
#include "platform/ui/VectorPainter.h"

namespace lr::test {
namespace {

// The sum of alpha over the buffer, in whole pixels.
double CoveredArea(const PixelBuffer& b) {
  double sum = 0;
  for (std::size_t i = 3; i < b.Rgba.size(); i += 4) sum += b.Rgba[i] / 255.0;
  return sum;
}

int AlphaAt(const PixelBuffer& b, int x, int y) { return b.At(x, y)[3]; }

TEST(VectorPainter, FilledShapesCoverTheirAreaWithSoftEdges) {
  struct Case {
    const char* Name;
    std::function<void(VectorPainter&)> Draw;
    double Area;
  };
  const float pi = std::numbers::pi_v<float>;
  const std::vector<Case> cases = {
      {"circle", [](VectorPainter& p) { p.FillCircle({50, 50}, 30, Colour::White()); }, pi * 900},
      {"rounded rectangle",
       [](VectorPainter& p) { p.FillRoundedRect(10.5f, 20.25f, 60, 40, 10, Colour::White()); },
       60 * 40 - (4 - pi) * 100},
      {"triangle", [](VectorPainter& p) { p.FillPolygon({{10, 10}, {90, 10}, {10, 70}}, Colour::White()); }, 2400},
      {"ring, a hole by the even-odd rule", [](VectorPainter& p) { p.FillRing({50, 50}, 40, 20, Colour::White()); },
       pi * (1600 - 400)},
      {"overlapping stroke pieces count once",
       [](VectorPainter& p) { p.StrokePolyline({{20, 50}, {80, 50}, {80, 51}}, 10, Colour::White()); },
       61 * 10 + pi * 25},
  };
  for (const Case& c : cases) {
    PixelBuffer buffer(100, 100);
    VectorPainter painter(buffer, 100, 100);
    c.Draw(painter);
    EXPECT_NEAR(CoveredArea(buffer), c.Area, c.Area * 0.01 + 2) << c.Name;
  }

  // Inside opaque, outside clear, and the edge in between: anti-aliased, not stepped.
  PixelBuffer buffer(100, 100);
  VectorPainter painter(buffer, 100, 100);
  painter.FillCircle({50, 50}, 30.5f, Colour{1, 0, 0, 1});
  EXPECT_EQ(AlphaAt(buffer, 50, 50), 255);
  EXPECT_EQ(AlphaAt(buffer, 5, 5), 0);
  const int edge = AlphaAt(buffer, 80, 50);  // the pixel the edge crosses at its middle
  EXPECT_GT(edge, 80);
  EXPECT_LT(edge, 180);
  // Premultiplied red.
  EXPECT_EQ(buffer.At(50, 50)[0], 255);
  EXPECT_EQ(buffer.At(50, 50)[1], 0);
}

TEST(VectorPainter, TheViewBoxScalesDrawingsToTheBuffer) {
  PixelBuffer small(50, 50), large(200, 200);
  VectorPainter(small, 100, 100).FillCircle({50, 50}, 40, Colour::White());
  VectorPainter(large, 100, 100).FillCircle({50, 50}, 40, Colour::White());
  const double unit = std::numbers::pi * 1600;
  EXPECT_NEAR(CoveredArea(small), unit / 4, unit / 4 * 0.02);
  EXPECT_NEAR(CoveredArea(large), unit * 4, unit * 4 * 0.01);
}

TEST(VectorPainter, StrokesEraseAndGradients) {
  PixelBuffer buffer(100, 100);
  VectorPainter painter(buffer, 100, 100);
  painter.StrokeLine({10, 50}, {90, 50}, 6, Colour::White());
  // Six units wide: full across the line's middle rows, nothing four units off.
  EXPECT_EQ(AlphaAt(buffer, 50, 48), 255);
  EXPECT_EQ(AlphaAt(buffer, 50, 51), 255);
  EXPECT_EQ(AlphaAt(buffer, 50, 54), 0);
  EXPECT_EQ(AlphaAt(buffer, 50, 45), 0);

  // Erasing cuts a gap through what is drawn.
  painter.SetErase(true);
  painter.FillRoundedRect(45, 40, 10, 20, 0, Colour::White());
  painter.SetErase(false);
  EXPECT_EQ(AlphaAt(buffer, 50, 50), 0);
  EXPECT_EQ(AlphaAt(buffer, 30, 50), 255);

  // Painting over: half-transparent blue over white is light blue, still opaque.
  painter.FillCircle({30, 50}, 5, Colour{0, 0, 1, 0.5f});
  const auto* p = buffer.At(30, 50);
  EXPECT_EQ(p[3], 255);
  EXPECT_NEAR(p[0], 128, 2);
  EXPECT_EQ(p[2], 255);

  // A vertical gradient from red at the top to blue at the bottom.
  PixelBuffer g(10, 100);
  VectorPainter(g, 10, 100).FillRoundedRect(0, 0, 10, 100, 0, Paint::Vertical({1, 0, 0, 1}, {0, 0, 1, 1}, 0, 100));
  EXPECT_GT(g.At(5, 2)[0], 240);
  EXPECT_LT(g.At(5, 2)[2], 15);
  EXPECT_GT(g.At(5, 97)[2], 240);
  EXPECT_NEAR(g.At(5, 50)[0], 127, 4);
}

TEST(Sprites, DrawingsAreDrawnAtTheSizeAskedAndVersionedByRegistration) {
  Sprites::Register("test-dot", {10, 20}, [](VectorPainter& p) { p.FillEllipse({5, 10}, {5, 10}, Colour::White()); });
  ASSERT_TRUE(Sprites::Has("test-dot"));
  EXPECT_FLOAT_EQ(*Sprites::Aspect("test-dot"), 0.5f);
  const auto first = Sprites::Version("test-dot");
  auto small = Sprites::Rasterize("test-dot", 8, 16);
  auto big = Sprites::Rasterize("test-dot", 32, 64);
  ASSERT_TRUE(small && big);
  EXPECT_EQ(small->Width, 8);
  EXPECT_EQ(big->Height, 64);
  EXPECT_NEAR(CoveredArea(*big), std::numbers::pi * 16 * 32, 20);

  PixelBuffer fixed(3, 3);
  fixed.Rgba.assign(36, 255);
  Sprites::Register("test-dot", fixed);
  EXPECT_GT(Sprites::Version("test-dot"), first);
  auto pixels = Sprites::Rasterize("test-dot", 100, 100);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->Width, 3);  // fixed pixels are not enlarged; the renderer stretches them

  // A drawing that throws is logged and leaves a clear picture.
  Sprites::Register("test-bad", {1, 1}, [](VectorPainter&) { throw std::runtime_error("no"); });
  auto bad = Sprites::Rasterize("test-bad", 4, 4);
  ASSERT_TRUE(bad);
  EXPECT_EQ(CoveredArea(*bad), 0);

  EXPECT_TRUE(Sprites::Remove("test-dot"));
  EXPECT_TRUE(Sprites::Remove("test-bad"));
  EXPECT_FALSE(Sprites::Has("test-dot"));
  EXPECT_EQ(Sprites::Version("test-dot"), 0u);
  EXPECT_FALSE(Sprites::Rasterize("test-dot", 4, 4));
}

// Fixed pixels asked for smaller are averaged over the area each new pixel covers: a fine pattern keeps its
// mean, a stripe keeps its place and weight, and each side is shrunk on its own.
TEST(Sprites, FixedPixelsShrinkByTheAreaEachPixelCovers) {
  // Columns 0-2 a checker of opaque white and clear, columns 3-5 clear, column 6 opaque red; 8 rows.
  PixelBuffer fixed(7, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 7; ++x) {
      std::uint8_t* p = &fixed.Rgba[static_cast<std::size_t>((y * 7 + x) * 4)];
      if (x < 3 && (x + y) % 2 == 0) p[0] = p[1] = p[2] = p[3] = 255;
      if (x == 6) p[0] = p[3] = 255;
    }
  Sprites::Register("test-fixed", fixed);
  struct Case {
    int Width, Height;
    int WantWidth, WantHeight;
  };
  for (const Case c : {Case{7, 4, 7, 4}, Case{2, 8, 2, 8}, Case{2, 2, 2, 2}, Case{20, 2, 7, 2}}) {
    auto pixels = Sprites::Rasterize("test-fixed", c.Width, c.Height);
    ASSERT_TRUE(pixels);
    ASSERT_EQ(pixels->Width, c.WantWidth) << c.Width << "x" << c.Height;
    ASSERT_EQ(pixels->Height, c.WantHeight) << c.Width << "x" << c.Height;
    double alpha = 0, red = 0;
    for (int y = 0; y < pixels->Height; ++y)
      for (int x = 0; x < pixels->Width; ++x) {
        alpha += pixels->At(x, y)[3];
        red += pixels->At(x, y)[0] - pixels->At(x, y)[1];
      }
    // What covers the picture stays as much of it: 12 of 56 pixels white, 8 red.
    const double area = pixels->Width * pixels->Height;
    EXPECT_NEAR(alpha / area / 255, 20.0 / 56, 0.02) << c.Width << "x" << c.Height;
    EXPECT_NEAR(red / area / 255, 8.0 / 56, 0.02) << c.Width << "x" << c.Height;
  }
  // Halved in height: each row the mean of two, so the checker turns an even half-grey and the red stays whole.
  auto half = Sprites::Rasterize("test-fixed", 7, 4);
  ASSERT_TRUE(half);
  EXPECT_NEAR(half->At(1, 2)[3], 128, 1);
  EXPECT_EQ(half->At(6, 3)[0], 255);
  EXPECT_EQ(half->At(4, 1)[3], 0);
  // Two columns from seven: the first covers 3.5 source columns, half of the checker's ink and none of the red.
  auto two = Sprites::Rasterize("test-fixed", 2, 8);
  ASSERT_TRUE(two);
  EXPECT_NEAR(two->At(0, 0)[3], 255 * 2.0 / 3.5, 1);
  EXPECT_EQ(two->At(0, 0)[0] - two->At(0, 0)[1], 0);
  EXPECT_NEAR(two->At(1, 0)[0], 255 / 3.5, 1);
  EXPECT_TRUE(Sprites::Remove("test-fixed"));
}

// The table keeps white ink by its alpha alone; what comes back must be the pixels registered, white or not.
TEST(Sprites, FixedPixelsComeBackAsRegistered) {
  const auto buffer = [](std::uint8_t tint) {
    PixelBuffer b(5, 3);
    for (std::size_t i = 0; i < 15; ++i) {
      const auto a = static_cast<std::uint8_t>(i * 17);
      b.Rgba[i * 4] = b.Rgba[i * 4 + 1] = a;
      b.Rgba[i * 4 + 2] = i == 14 ? static_cast<std::uint8_t>(a - tint) : a;
      b.Rgba[i * 4 + 3] = a;
    }
    return b;
  };
  for (const std::uint8_t tint : {0, 1}) {  // white ink, and ink with one pixel a shade off white
    const PixelBuffer registered = buffer(tint);
    Sprites::Register("test-ink", registered);
    auto back = Sprites::Rasterize("test-ink", 5, 3);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width, 5);
    EXPECT_EQ(back->Height, 3);
    EXPECT_EQ(back->Rgba, registered.Rgba) << "tint " << int{tint};
  }
  EXPECT_TRUE(Sprites::Remove("test-ink"));
}

}  // namespace
}  // namespace lr::test

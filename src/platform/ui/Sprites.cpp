// The sprite table.
#include "platform/ui/Sprites.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/core/Log.h"

namespace lr {
namespace {

// Fixed pixels as registered, or, for white ink (every pixel's colour equal to its alpha, as icons are),
// only the alpha: a quarter of the bytes, for as long as the table keeps them.
struct FixedPixels {
  PixelBuffer Rgba;
  int Width = 0, Height = 0;
  bool White = false;
  std::vector<std::uint8_t> WhiteAlpha;

  static FixedPixels Of(PixelBuffer pixels) {
    FixedPixels fixed;
    fixed.Width = pixels.Width;
    fixed.Height = pixels.Height;
    bool white = !pixels.Rgba.empty() &&
                 pixels.Rgba.size() == static_cast<std::size_t>(pixels.Width) * static_cast<std::size_t>(pixels.Height) * 4;
    for (std::size_t i = 0; white && i + 3 < pixels.Rgba.size(); i += 4)
      white = pixels.Rgba[i] == pixels.Rgba[i + 3] && pixels.Rgba[i + 1] == pixels.Rgba[i + 3] &&
              pixels.Rgba[i + 2] == pixels.Rgba[i + 3];
    if (!white) {
      fixed.Rgba = std::move(pixels);
      return fixed;
    }
    fixed.White = true;
    fixed.WhiteAlpha.reserve(pixels.Rgba.size() / 4);
    for (std::size_t i = 3; i < pixels.Rgba.size(); i += 4) fixed.WhiteAlpha.push_back(pixels.Rgba[i]);
    return fixed;
  }

  PixelBuffer Expand() const {
    if (!White) return Rgba;
    PixelBuffer out(Width, Height);
    for (std::size_t i = 0; i < WhiteAlpha.size(); ++i)
      std::fill_n(&out.Rgba[i * 4], 4, WhiteAlpha[i]);
    return out;
  }
};

struct Entry {
  Vec2 ViewSize{1.0f};
  SpriteDrawing Drawing;
  std::optional<FixedPixels> Pixels;
  std::uint64_t Version = 0;
};

std::map<std::string, Entry>& Table() {
  static std::map<std::string, Entry> table;
  return table;
}

// Each output pixel is the average of the source area it covers (edge pixels by the share covered), so
// a picture shrunk a long way keeps its shapes instead of the few pixels a bilinear lookup would pick.
// Premultiplied pixels average correctly as they are. Source sizes are at least the output's.
PixelBuffer Shrink(const PixelBuffer& source, int width, int height) {
  struct Tap {
    int Index;
    float Weight;
  };
  const auto taps = [](int from, int to) {
    std::vector<std::vector<Tap>> out(static_cast<std::size_t>(to));
    const float step = static_cast<float>(from) / static_cast<float>(to);
    for (int i = 0; i < to; ++i) {
      const float begin = static_cast<float>(i) * step, end = begin + step;
      for (int s = static_cast<int>(begin); s < from && static_cast<float>(s) < end; ++s) {
        const float covered = std::min(end, static_cast<float>(s + 1)) - std::max(begin, static_cast<float>(s));
        if (covered > 0) out[static_cast<std::size_t>(i)].push_back({s, covered / step});
      }
    }
    return out;
  };
  const auto across = taps(source.Width, width), down = taps(source.Height, height);
  // Rows first, into floats, then columns.
  std::vector<float> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(source.Height) * 4, 0.0f);
  for (int y = 0; y < source.Height; ++y)
    for (int x = 0; x < width; ++x)
      for (const Tap& t : across[static_cast<std::size_t>(x)])
        for (int c = 0; c < 4; ++c)
          rows[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 +
               static_cast<std::size_t>(c)] += t.Weight * source.At(t.Index, y)[c];
  PixelBuffer out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) {
        float sum = 0.0f;
        for (const Tap& t : down[static_cast<std::size_t>(y)])
          sum += t.Weight * rows[(static_cast<std::size_t>(t.Index) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)];
        out.Rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 +
                 static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
      }
  return out;
}

std::uint64_t NextVersion() {
  static std::uint64_t last = 0;
  return ++last;
}

}  // namespace

void Sprites::Register(const std::string& name, Vec2 viewSize, SpriteDrawing drawing) {
  Entry& e = Table()[name];
  e.ViewSize = Vec2(std::max(viewSize.x, 1e-3f), std::max(viewSize.y, 1e-3f));
  e.Drawing = std::move(drawing);
  e.Pixels.reset();
  e.Version = NextVersion();
}

void Sprites::Register(const std::string& name, PixelBuffer pixels) {
  Entry& e = Table()[name];
  e.ViewSize = Vec2(static_cast<float>(std::max(pixels.Width, 1)), static_cast<float>(std::max(pixels.Height, 1)));
  e.Drawing = nullptr;
  e.Pixels = FixedPixels::Of(std::move(pixels));
  e.Version = NextVersion();
}

bool Sprites::Remove(const std::string& name) { return Table().erase(name) > 0; }

bool Sprites::Has(const std::string& name) { return Table().contains(name); }

std::optional<float> Sprites::Aspect(const std::string& name) {
  const auto it = Table().find(name);
  if (it == Table().end()) return std::nullopt;
  return it->second.ViewSize.x / it->second.ViewSize.y;
}

std::uint64_t Sprites::Version(const std::string& name) {
  const auto it = Table().find(name);
  return it == Table().end() ? 0 : it->second.Version;
}

std::optional<PixelBuffer> Sprites::Rasterize(const std::string& name, int width, int height) {
  const auto it = Table().find(name);
  if (it == Table().end() || width <= 0 || height <= 0) return std::nullopt;
  const Entry& e = it->second;
  if (e.Pixels) {
    // Shrunk to what is shown, so a renderer keeps no more pixels than it draws; a larger size gets them
    // as they are, for the renderer to stretch.
    const int w = std::min(width, e.Pixels->Width), h = std::min(height, e.Pixels->Height);
    PixelBuffer pixels = e.Pixels->Expand();
    if (w == pixels.Width && h == pixels.Height) return pixels;
    return Shrink(pixels, w, h);
  }
  PixelBuffer buffer(width, height);
  VectorPainter painter(buffer, e.ViewSize.x, e.ViewSize.y);
  if (e.Drawing) Guarded([&] { e.Drawing(painter); });
  return buffer;
}

}  // namespace lr

// The sprite table.
#include "platform/ui/Sprites.h"

#include <algorithm>
#include <map>

#include "platform/core/Log.h"

namespace lr {
namespace {

struct Entry {
  Vec2 ViewSize{1.0f};
  SpriteDrawing Drawing;
  std::optional<PixelBuffer> Pixels;
  std::uint64_t Version = 0;
};

std::map<std::string, Entry>& Table() {
  static std::map<std::string, Entry> table;
  return table;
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
  e.Pixels = std::move(pixels);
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
  if (e.Pixels) return *e.Pixels;
  PixelBuffer buffer(width, height);
  VectorPainter painter(buffer, e.ViewSize.x, e.ViewSize.y);
  if (e.Drawing) Guarded([&] { e.Drawing(painter); });
  return buffer;
}

}  // namespace lr

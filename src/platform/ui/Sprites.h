// The sprites images draw, by name: pictures drawn by code (a drawing function over a view box, drawn
// again at whatever size it is shown so it stays sharp) or fixed pixel buffers. Content registers them;
// the renderer asks for pixels at the size it draws. A process-wide table, main thread only. Depends on
// the vector painter only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/VectorPainter.h"

namespace lr {

using SpriteDrawing = std::function<void(VectorPainter&)>;

class Sprites {
 public:
  // A picture drawn by code in a view box of viewSize units (its proportions are the sprite's). A second
  // registration under a name replaces the first.
  static void Register(const std::string& name, Vec2 viewSize, SpriteDrawing drawing);
  // Fixed pixels (premultiplied RGBA).
  static void Register(const std::string& name, PixelBuffer pixels);
  static bool Remove(const std::string& name);
  static bool Has(const std::string& name);

  // Width over height of the sprite's view box (or its pixels); no value for an unknown name.
  static std::optional<float> Aspect(const std::string& name);
  // Changes with every registration under the name, so a renderer knows when its copy is stale; 0 when
  // unknown.
  static std::uint64_t Version(const std::string& name);
  // The sprite drawn into a buffer of the given size (a drawing), or its own pixels (fixed pixels), each
  // side shrunk by averaging to the size asked where that is smaller, kept where it is larger (the renderer
  // stretches them). No value for an unknown name or an empty size.
  static std::optional<PixelBuffer> Rasterize(const std::string& name, int width, int height);
};

}  // namespace lr

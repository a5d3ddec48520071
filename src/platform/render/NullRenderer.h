// The headless renderer: draws nothing and keeps the counts of what it would have drawn (LastFrame), for
// tests, benchmarks and the autoplay bot. Main thread only.
#pragma once

#include "platform/render/Renderer.h"

namespace lr {

class NullRenderer : public Renderer {
 protected:
  void Draw(const DrawList&, Vec2, RenderStats&) override {}
  bool DrawsShapes() const override { return false; }
};

}  // namespace lr

// The enabled virtual cameras of an engine (its service), for the brains to choose from. Internal to the
// camera facility. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace lr {

class Engine;
class VirtualCamera;

class CameraRegistry {
 public:
  static void Add(VirtualCamera& camera);
  static void Remove(VirtualCamera& camera);
  static std::uint64_t NextStamp();
  // Enabled and shown virtual cameras of the engine, in the order they were enabled.
  static std::vector<VirtualCamera*> Live(const Engine& engine);

 private:
  std::vector<VirtualCamera*> cameras;
};

}  // namespace lr

// What the track's pieces cost a renderer, counted rather than timed: for each block template and for the
// runner figure, the shapes drawn, the triangles of their meshes, the distinct meshes among them and the
// objects the template holds. These counts do not move with the machine's load.
//   MeshCounts
#include <cstdio>
#include <set>
#include <string>

#include "content/Collectibles.h"
#include "content/Figure.h"
#include "content/TrackBlocks.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Templates.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMesh.h"

namespace {

struct Count {
  int shapes = 0, objects = 0;
  long triangles = 0;
  std::set<lr::MeshKey> meshes;
};

int Objects(const lr::Transform& t) {
  int n = 1;
  for (const lr::Transform* child : t.Children()) n += Objects(*child);
  return n;
}

void Add(Count& c, lr::GameObject& root) {
  for (const lr::MeshRenderer* m : root.GetComponentsInChildren<lr::MeshRenderer>(true)) {
    const lr::MeshKey key = lr::MeshKeyFor(m->Shape());
    ++c.shapes;
    c.triangles += static_cast<long>(lr::BuildUnitMesh(key).Indices.size() / 3);
    c.meshes.insert(key);
  }
  c.objects += Objects(root.GetTransform());
}

void Print(const std::string& name, const Count& c) {
  std::printf("%-22s %7d %10ld %7zu %8d\n", name.c_str(), c.shapes, c.triangles, c.meshes.size(), c.objects);
}

}  // namespace

int main() {
  lr::Log::SetQuiet(true);
  lr::Engine engine;
  RegisterCollectibleTemplates();
  RegisterTrackBlockTemplates();
  std::printf("%-22s %7s %10s %7s %8s\n", "piece", "shapes", "triangles", "meshes", "objects");
  for (const lr::Template& t : lr::Templates::LoadAll("TrackBlocks")) {
    Count c;
    lr::GameObject& copy = lr::Templates::Instantiate(t);
    Add(c, copy);
    Print(t.Name, c);
  }
  lr::GameObject* holder = nullptr;
  engine.Construct([&] { holder = &lr::GameObject::Create("Runner"); });
  lr::GameObject& model = BuildRunnerModel(*holder, FigureLook{});
  Count figure;
  Add(figure, model);
  Print("runner figure", figure);
  return 0;
}

// Clips by name. The game's content registers a recipe for each of its sounds; a clip is made from its
// recipe on first use and then shared by every voice that plays it. One bank for the process: a recipe is a
// pure function, so every engine may share its clip. Main thread only. Depends on nothing else of ours.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace lr {

class ClipBank {
 public:
  using Recipe = std::function<AudioClip()>;

  // A later recipe of the same name replaces the earlier one (and the clip made from it).
  static void Register(std::string name, Recipe recipe);
  static bool Has(std::string_view name);
  // The clip of that name, made now if it wasn't yet; null when no recipe has the name.
  static std::shared_ptr<const AudioClip> Clip(std::string_view name);
  // The registered names, in the order they were first registered.
  static std::vector<std::string> Names();

  // The same lookup, for callers that hold a bank.
  std::shared_ptr<const AudioClip> Find(std::string_view name) const { return Clip(name); }
};

}  // namespace lr

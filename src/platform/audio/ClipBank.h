// Clips by name. The game's content registers a recipe for each of its sounds; a clip is made from its
// recipe on first use, or ahead of it on the bank's worker thread, and then shared by every voice that plays
// it. One bank for the process: a recipe is a pure function, so every engine may share its clip. Safe to call
// from any thread; recipes run on the thread that asks first, or on the worker. Depends on nothing else of ours.
#pragma once

#include <cstddef>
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
  // The clip of that name, made now if it wasn't yet (or waited for when the worker is making it); null
  // when no recipe has the name.
  static std::shared_ptr<const AudioClip> Clip(std::string_view name);
  // The clip if it is made, else null at once: for callers that must not wait (the main thread, for music).
  static std::shared_ptr<const AudioClip> Ready(std::string_view name);
  // Makes the named clips on the bank's worker thread, one after the other in the given order, so that
  // their recipes' buffers are never held at the same time. Names already made, or unknown, are skipped.
  static void PrepareInBackground(std::vector<std::string> names);
  // The registered names, in the order they were first registered.
  static std::vector<std::string> Names();
  // Bytes of samples held by the clips made so far.
  static std::size_t HeldBytes();

  // The same lookup, for callers that hold a bank.
  std::shared_ptr<const AudioClip> Find(std::string_view name) const { return Clip(name); }
};

}  // namespace lr

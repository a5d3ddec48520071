// The process's clip bank.
#include "platform/audio/ClipBank.h"

#include <algorithm>
#include <utility>

namespace lr {

namespace {
struct Entry {
  std::string Name;
  ClipBank::Recipe Make;
  std::shared_ptr<const AudioClip> Made;
};
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}
Entry* Lookup(std::string_view name) {
  auto& entries = Entries();
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.Name == name; });
  return it == entries.end() ? nullptr : &*it;
}
}  // namespace

void ClipBank::Register(std::string name, Recipe recipe) {
  if (Entry* e = Lookup(name)) {
    e->Make = std::move(recipe);
    e->Made.reset();
    return;
  }
  Entries().push_back({std::move(name), std::move(recipe), nullptr});
}

bool ClipBank::Has(std::string_view name) { return Lookup(name) != nullptr; }

std::shared_ptr<const AudioClip> ClipBank::Clip(std::string_view name) {
  Entry* e = Lookup(name);
  if (!e) return nullptr;
  if (!e->Made) {
    AudioClip clip = e->Make();
    clip.Name = e->Name;
    e->Made = std::make_shared<const AudioClip>(std::move(clip));
  }
  return e->Made;
}

std::vector<std::string> ClipBank::Names() {
  std::vector<std::string> names;
  for (const auto& e : Entries()) names.push_back(e.Name);
  return names;
}

}  // namespace lr

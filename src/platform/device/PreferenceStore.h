// The preference store: string and integer values by key, written through to one saved JSON text at every
// change (a file replaced atomically on the desktop, the browser's storage on the web), so it survives a
// restart and is never left half-written. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/device/SavedText.h"

namespace lr {

class PreferenceStore {
 public:
  // Reads what is kept there; an unreadable or damaged text is logged and the store starts empty. A store
  // whose saves fail (the browser refusing its storage, a full disk) keeps its values for this run: the
  // game goes on, and the first failure after a good save is logged.
  explicit PreferenceStore(std::unique_ptr<SavedText> saved);
  // The file form: temporary files left by writers that were killed mid-write are removed.
  explicit PreferenceStore(std::filesystem::path file);

  bool HasKey(const std::string& key) const;
  // The stored value, or the fallback when the key is missing or holds the other type.
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  int GetInt(const std::string& key, int fallback = 0) const;
  void SetString(const std::string& key, std::string value);
  void SetInt(const std::string& key, int value);
  void DeleteKey(const std::string& key);
  std::string Where() const { return saved->Where(); }

 private:
  void Save();

  std::unique_ptr<SavedText> saved;
  std::map<std::string, std::variant<std::string, int>> values;
  bool failing = false;
};

}  // namespace lr

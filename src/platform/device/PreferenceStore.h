// The preference store: string and integer values by key, kept in one JSON file that every change
// replaces atomically, so it survives a restart and is never left half-written. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace lr {

class PreferenceStore {
 public:
  // Reads the file if it is there; an unreadable or damaged file is logged and starts empty. Temporary
  // files left by writers that were killed mid-write are removed.
  explicit PreferenceStore(std::filesystem::path file);

  bool HasKey(const std::string& key) const;
  // The stored value, or the fallback when the key is missing or holds the other type.
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  int GetInt(const std::string& key, int fallback = 0) const;
  void SetString(const std::string& key, std::string value);
  void SetInt(const std::string& key, int value);
  void DeleteKey(const std::string& key);
  const std::filesystem::path& File() const { return file; }

 private:
  void Save();

  std::filesystem::path file;
  std::map<std::string, std::variant<std::string, int>> values;
};

}  // namespace lr

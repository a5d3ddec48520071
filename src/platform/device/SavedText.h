// One small text the device keeps between starts of the game (the preference file, the device identifier):
// a file on the desktop, an entry of the browser's storage in the web build. Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace lr {

class SavedText {
 public:
  virtual ~SavedText() = default;

  struct Loaded {
    std::optional<std::string> Text;  // none when nothing is kept yet, or it can't be read
    std::optional<std::string> Error;  // why it can't be read; none when it simply is not there
  };
  virtual Loaded Load() = 0;
  // Replaces the kept text; on failure returns why and leaves the old one as it was.
  virtual std::optional<std::string> Store(const std::string& text) = 0;
  // Where it is kept, for log lines.
  virtual std::string Where() const = 0;
};

// A file replaced atomically at each store (AtomicFile.h). Opening it removes the temporary files that
// writers killed mid-write left behind.
std::unique_ptr<SavedText> SavedFile(std::filesystem::path file);

}  // namespace lr

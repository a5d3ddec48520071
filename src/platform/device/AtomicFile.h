// Whole-file writes that a crash can't leave half-done: write a temporary file, flush it to disk, rename.
// Depends on nothing of ours.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lr {

// Replaces the file with the bytes; on failure returns a message and leaves the old file as it was.
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);
// Removes the temporary files that writers of this file left behind when they were killed mid-write
// (those of processes no longer running, and this process's own); returns how many went.
int RemoveStaleTemporaries(const std::filesystem::path& file);
// The whole file, or none when it can't be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

}  // namespace lr

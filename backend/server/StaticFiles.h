// The web build's files, served from one configured directory on the same origin as the game's calls.
// Answers GET and HEAD with the file's type, a precompressed variant when the client takes it, cache
// validators and the page's security headers. Nothing outside the directory is reachable: a target is
// decoded once, dot segments, empty segments, backslashes and control bytes are refused, and the file is
// opened beneath the directory's handle, so no symbolic link leads out. A directory is never listed.
#pragma once

#include <string>
#include <string_view>

#include "backend/server/Api.h"

namespace backend {

struct StaticFilesOptions {
  std::string Root;
  // The page that "/" (and a folder's path ending in "/") stands for.
  std::string Index = "index.html";
  // Cross-origin isolation headers, which a build that uses threads needs for shared memory.
  bool CrossOriginIsolation = false;
};

struct StaticRequest {
  std::string_view Method;
  std::string_view Target;
  std::string_view AcceptEncoding;
  std::string_view IfNoneMatch;
  std::string_view IfModifiedSince;
};

class StaticFiles {
 public:
  // Opens the directory; throws ConfigError naming the setting when it is not a readable directory.
  explicit StaticFiles(StaticFilesOptions options);
  ~StaticFiles();
  StaticFiles(const StaticFiles&) = delete;
  StaticFiles& operator=(const StaticFiles&) = delete;

  // Whether `target` is for the directory rather than for the game's calls, the health check or the
  // metrics: those keep their answers (and their 404s) whatever files the directory holds.
  static bool Owns(std::string_view target);

  // Never throws. The answer's body is empty for HEAD and 304; the transport sends ContentLength instead.
  ApiResponse Serve(const StaticRequest& request) const;

 private:
  StaticFilesOptions options;
  int rootFd = -1;
};

}  // namespace backend

// Static files of the web build. The containment rests on two independent checks: the target's segments are
// checked as text (decoded once, no dot or empty segment, nothing that a file system or a later decoding
// could read as a separator), and the open itself is confined to the directory by the kernel
// (openat2 with RESOLVE_BENEATH), which also refuses symbolic links that lead out.
#include "backend/server/StaticFiles.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

#include "backend/config/ServerConfig.h"

namespace backend {

namespace {

// The page runs only its own files: scripts from this origin (compiling WebAssembly needs
// 'wasm-unsafe-eval', which allows no JavaScript eval), calls to this origin, no plugins, no framing.
constexpr std::string_view kSecurityPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'; img-src 'self' data: blob:; "
    "media-src 'self' blob:; style-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

struct TypeOfExtension {
  std::string_view Extension;
  std::string_view Type;
};

constexpr TypeOfExtension kTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".txt", "text/plain; charset=utf-8"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".webmanifest", "application/manifest+json"},
    {".ttf", "font/ttf"},
    {".otf", "font/otf"},
    {".woff2", "font/woff2"},
};

std::string_view TypeOf(std::string_view path) {
  for (const TypeOfExtension& t : kTypes)
    if (path.size() > t.Extension.size() && path.ends_with(t.Extension)) return t.Type;
  return "application/octet-stream";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class PathVerdict { Ok, Malformed, Refused };

// The target's path as a path relative to the directory. Percent escapes are decoded once and the result
// is taken literally: "%252e" names a file called "%2e", never "..". A decoded segment may not hold a
// slash, a backslash or a control byte, and may not be empty, "." or "..".
PathVerdict RelativePath(std::string_view target, std::string_view index, std::string& out) {
  out.clear();
  std::string_view path = target.substr(0, target.find_first_of("?#"));
  if (path.empty() || path.front() != '/') return PathVerdict::Malformed;
  path.remove_prefix(1);
  std::string segment;
  for (;;) {
    const std::size_t slash = path.find('/');
    const std::string_view raw = path.substr(0, slash);
    const bool last = slash == std::string_view::npos;
    segment.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
      char c = raw[i];
      if (c == '%') {
        if (i + 2 >= raw.size()) return PathVerdict::Malformed;
        const int hi = HexDigit(raw[i + 1]);
        const int lo = HexDigit(raw[i + 2]);
        if (hi < 0 || lo < 0) return PathVerdict::Malformed;
        c = static_cast<char>(hi * 16 + lo);
        i += 2;
      }
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7f || c == '/' || c == '\\') return PathVerdict::Refused;
      segment += c;
    }
    if (last && segment.empty()) {
      // "/" or "dir/": the folder's index page, which must then be a file; folders are never listed.
      out += index;
      return PathVerdict::Ok;
    }
    if (segment.empty() || segment == "." || segment == "..") return PathVerdict::Refused;
    out += segment;
    if (last) return PathVerdict::Ok;
    out += '/';
    path.remove_prefix(slash + 1);
  }
}

// Opens `relative` beneath the directory: the kernel refuses every resolution that would leave it,
// through "..", an absolute symbolic link or a relative one climbing out. Non-blocking, so that a named
// pipe someone left there cannot stall the thread; anything but a regular file is refused afterwards.
int OpenBeneath(int rootFd, const std::string& relative) {
  open_how how{};
  how.flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(syscall(SYS_openat2, rootFd, relative.c_str(), &how, sizeof how));
}

struct OpenFile {
  int Fd = -1;
  struct stat Stat {};
  OpenFile() = default;
  OpenFile(OpenFile&& other) noexcept : Fd(std::exchange(other.Fd, -1)), Stat(other.Stat) {}
  OpenFile& operator=(OpenFile&&) = delete;
  ~OpenFile() {
    if (Fd >= 0) close(Fd);
  }
};

std::optional<OpenFile> OpenRegular(int rootFd, const std::string& relative) {
  OpenFile file;
  file.Fd = OpenBeneath(rootFd, relative);
  if (file.Fd < 0) return std::nullopt;
  if (fstat(file.Fd, &file.Stat) != 0 || !S_ISREG(file.Stat.st_mode)) return std::nullopt;
  return file;
}

bool OlderThan(const struct stat& a, const struct stat& b) {
  if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec < b.st_mtim.tv_sec;
  return a.st_mtim.tv_nsec < b.st_mtim.tv_nsec;
}

bool ReadAll(int fd, std::size_t size, std::string& out) {
  out.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, out.data() + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Whether an Accept-Encoding value takes `coding`: named (or "*") with a weight above zero.
bool Accepts(std::string_view header, std::string_view coding) {
  std::optional<bool> named;
  std::optional<bool> wildcard;
  while (!header.empty()) {
    const std::size_t comma = header.find(',');
    std::string_view item = Trim(header.substr(0, comma));
    header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
    const std::size_t semicolon = item.find(';');
    const std::string_view name = Trim(item.substr(0, semicolon));
    bool wanted = true;
    if (semicolon != std::string_view::npos) {
      std::string_view parameter = Trim(item.substr(semicolon + 1));
      if (parameter.starts_with("q=") || parameter.starts_with("Q=")) {
        parameter.remove_prefix(2);
        // Weights have at most three decimals; any non-zero digit makes it positive.
        wanted = parameter.find_first_of("123456789") != std::string_view::npos;
      }
    }
    if (name.size() == coding.size() && strncasecmp(name.data(), coding.data(), name.size()) == 0) named = wanted;
    if (name == "*") wildcard = wanted;
  }
  return named.value_or(wildcard.value_or(false));
}

std::string EntityTag(const struct stat& st, std::string_view coding) {
  char tag[96];
  const long long nanos = static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec;
  std::snprintf(tag, sizeof tag, "\"%llx-%llx-%llx%s%.*s\"", static_cast<unsigned long long>(st.st_ino),
                static_cast<unsigned long long>(st.st_size), static_cast<unsigned long long>(nanos),
                coding.empty() ? "" : "-", static_cast<int>(coding.size()), coding.data());
  return tag;
}

// Whether an If-None-Match list names `tag`, compared weakly as the header asks.
bool TagListed(std::string_view header, std::string_view tag) {
  while (!header.empty()) {
    const std::size_t comma = header.find(',');
    std::string_view item = Trim(header.substr(0, comma));
    header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
    if (item == "*") return true;
    if (item.starts_with("W/")) item.remove_prefix(2);
    if (item == tag) return true;
  }
  return false;
}

std::string HttpDate(std::time_t when) {
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  return text;
}

std::optional<std::time_t> ParseHttpDate(std::string_view text) {
  const std::string copy(Trim(text));
  std::tm utc{};
  const char* end = strptime(copy.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &utc);
  if (!end || *end != '\0') return std::nullopt;
  return timegm(&utc);
}

ApiResponse Plain(int status, std::string_view text) {
  ApiResponse answer;
  answer.Status = status;
  answer.Body = std::string(text) + "\n";
  answer.ContentType = "text/plain; charset=utf-8";
  return answer;
}

}  // namespace

StaticFiles::StaticFiles(StaticFilesOptions o) : options(std::move(o)) {
  if (options.Index.empty() || options.Index == "." || options.Index == ".." ||
      options.Index.find_first_of("/\\") != std::string::npos)
    throw ConfigError("setting [server] web_index: expected a file name");
  rootFd = open(options.Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0)
    throw ConfigError("setting [server] web_root: cannot open the directory (" + std::string(std::strerror(errno)) +
                      ")");
  // The confinement needs openat2 (Linux 5.6); without it nothing would be served safely.
  const int probe = OpenBeneath(rootFd, ".");
  if (probe < 0 && errno == ENOSYS) {
    close(rootFd);
    throw ConfigError("setting [server] web_root: this kernel cannot confine opens to a directory (openat2)");
  }
  if (probe >= 0) close(probe);
}

StaticFiles::~StaticFiles() {
  if (rootFd >= 0) close(rootFd);
}

bool StaticFiles::Owns(std::string_view target) {
  const std::string_view path = target.substr(0, target.find('?'));
  return !(path.starts_with("/api/") || path == "/api" || path == "/healthz" || path == "/metrics");
}

ApiResponse StaticFiles::Serve(const StaticRequest& request) const {
  try {
    const bool head = request.Method == "HEAD";
    if (!head && request.Method != "GET") {
      ApiResponse answer = Plain(405, "method not allowed");
      answer.Allow = "GET, HEAD";
      return answer;
    }
    std::string relative;
    switch (RelativePath(request.Target, options.Index, relative)) {
      case PathVerdict::Malformed: return Plain(400, "malformed path");
      case PathVerdict::Refused: return Plain(404, "not found");
      case PathVerdict::Ok: break;
    }
    std::optional<OpenFile> file = OpenRegular(rootFd, relative);
    if (!file) return Plain(404, "not found");

    // A compressed copy made beside the file at build time; the better coding first. A copy older than its
    // file is left out: after a rebuild that did not remake it, it holds the previous build.
    std::string_view coding;
    for (auto [name, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
      if (!Accepts(request.AcceptEncoding, name)) continue;
      std::optional<OpenFile> packed = OpenRegular(rootFd, relative + suffix);
      if (packed && !OlderThan(packed->Stat, file->Stat)) {
        file.emplace(std::move(*packed));
        coding = name;
        break;
      }
    }

    ApiResponse answer;
    answer.ContentType = std::string(TypeOf(relative));
    const std::string tag = EntityTag(file->Stat, coding);
    // The build's file names stay the same from one build to the next, so every use revalidates; an
    // unchanged file then costs a 304.
    answer.Headers = {
        {"Cache-Control", "no-cache"},
        {"ETag", tag},
        {"Last-Modified", HttpDate(file->Stat.st_mtim.tv_sec)},
        {"Vary", "Accept-Encoding"},
        {"Content-Security-Policy", std::string(kSecurityPolicy)},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
    };
    if (!coding.empty()) answer.Headers.emplace_back("Content-Encoding", std::string(coding));
    if (options.CrossOriginIsolation) {
      answer.Headers.emplace_back("Cross-Origin-Opener-Policy", "same-origin");
      answer.Headers.emplace_back("Cross-Origin-Embedder-Policy", "require-corp");
    }

    bool unchanged = false;
    if (!request.IfNoneMatch.empty()) {
      unchanged = TagListed(request.IfNoneMatch, tag);
    } else if (!request.IfModifiedSince.empty()) {
      const std::optional<std::time_t> since = ParseHttpDate(request.IfModifiedSince);
      unchanged = since && file->Stat.st_mtim.tv_sec <= *since;
    }
    if (unchanged) {
      answer.Status = 304;
      return answer;
    }
    const auto size = static_cast<std::size_t>(file->Stat.st_size);
    if (head) {
      answer.HeadLength = size;
      return answer;
    }
    if (!ReadAll(file->Fd, size, answer.Body)) return Plain(500, "cannot read the file");
    return answer;
  } catch (const std::exception&) {
    return Plain(500, "internal error");
  }
}

}  // namespace backend

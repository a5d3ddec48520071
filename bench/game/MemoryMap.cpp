// Sums /proc/self/smaps by kind of mapping.
#include "MemoryMap.h"

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace bench_game {
namespace {

// Splits the process's resident memory by reading its own /proc entries and prints the result.
// ReadSmaps turns the smaps text into Mapping records, StackPointers collects addresses that
// reveal which nameless mappings are thread stacks, and KindOf gives a record one label from its
// path, permissions and start address. ResidentByKind joins the three and sums per label;
// PrintMemoryMap adds the allocator's totals and the thread names. Nothing is kept between calls,
// so a later call measures afresh.
struct Mapping {
  std::string Permissions, Path;
  unsigned long long Start = 0, End = 0;
  long long RssKb = 0;
};

// Each thread's stack pointer, from the system call it waits in (a thread that is running at that moment
// tells none; its stack counts as anonymous).
std::vector<unsigned long long> StackPointers() {
  std::vector<unsigned long long> sps;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream in(task.path() / "syscall");
    std::vector<std::string> fields;
    for (std::string f; in >> f;) fields.push_back(f);
    // The line ends with the stack pointer and then the program counter, whether or not system
    // call arguments come before them, so the second field from the end is taken. A running thread
    // gives a single word and fails the size test.
    if (fields.size() >= 3) sps.push_back(std::stoull(fields[fields.size() - 2], nullptr, 16));
  }
  return sps;
}

std::vector<Mapping> ReadSmaps() {
  std::vector<Mapping> maps;
  std::ifstream in("/proc/self/smaps");
  std::string line;
  while (std::getline(in, line)) {
    const auto dash = line.find('-');
    const auto space = line.find(' ');
    // A mapping's header starts with its address range, so its first character that is not a
    // lowercase hex digit must be the dash. Attribute lines such as "Rss:" fail this and fall to
    // the branch below.
    if (dash != std::string::npos && space != std::string::npos && dash < space &&
        line.find_first_not_of("0123456789abcdef") == dash) {
      std::istringstream fields(line);
      std::string range, perms, offset, device, inode;
      fields >> range >> perms >> offset >> device >> inode;
      Mapping m;
      m.Permissions = perms;
      // The path is read to the end of the line because it may contain spaces. An anonymous
      // mapping has none, and Path stays empty, which KindOf relies on.
      std::getline(fields >> std::ws, m.Path);
      const unsigned long long start = std::stoull(range.substr(0, dash), nullptr, 16);
      const unsigned long long end = std::stoull(range.substr(dash + 1), nullptr, 16);
      m.Start = start;
      m.End = end;
      maps.push_back(m);
    } else if (line.rfind("Rss:", 0) == 0 && !maps.empty()) {
      // Attribute lines follow their header, so the figure belongs to the mapping added last. The
      // number parse skips the padding and stops before "kB".
      maps.back().RssKb = std::stoll(line.substr(4));
    }
  }
  return maps;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The first match wins, so the order matters: the driver libraries must be tested before the
// general ".so" case, which would also take them.
std::string KindOf(const Mapping& m, const std::vector<unsigned long long>& stackPointers) {
  const std::string& p = m.Path;
  if (p == "[heap]") return "heap (the allocator's main arena)";
  if (p == "[stack]") return "thread stacks";
  if (Contains(p, "SYSV")) return "shared memory (the window's images)";
  if (Contains(p, "libLLVM") || Contains(p, "/dri/") || Contains(p, "libgallium") || Contains(p, "libGL") ||
      Contains(p, "libEGL") || Contains(p, "libglapi") || Contains(p, "libz3") || Contains(p, "libdrm"))
    return "GL driver libraries (the shader compiler, the software rasteriser)";
  if (p.empty()) {
    // Stacks go first among the nameless mappings, as one could otherwise pass for an arena or a
    // plain block. End is exclusive.
    for (const unsigned long long sp : stackPointers)
      if (sp >= m.Start && sp < m.End) return "thread stacks";
    if (m.Permissions.find('x') != std::string::npos) return "JIT code (anonymous, executable)";
    // The allocator gives each further arena heaps aligned to their largest size, 64 MB.
    if (m.Start % (64ull << 20) == 0) return "other threads' heaps (the allocator's further arenas)";
    return "anonymous (large blocks of their own: the framebuffers, large textures and buffers)";
  }
  if (p.front() == '[') return "kernel (" + p + ")";
  std::error_code ec;
  // With the error code, a path that can't be examined, such as a deleted file, compares as false
  // instead of throwing.
  if (std::filesystem::equivalent(p, "/proc/self/exe", ec)) return "the program's code and data";
  if (Contains(p, ".so")) return "other shared libraries";
  return "other files (fonts, caches)";
}

}  // namespace

std::vector<MemoryShare> ResidentByKind() {
  const std::vector<Mapping> maps = ReadSmaps();
  std::map<std::string, long long> kb;
  const std::vector<unsigned long long> stackPointers = StackPointers();
  for (const Mapping& m : maps) kb[KindOf(m, stackPointers)] += m.RssKb;
  std::vector<MemoryShare> shares;
  for (const auto& [what, k] : kb)
    if (k > 0) shares.push_back({what, k * 1024});
  std::sort(shares.begin(), shares.end(), [](const MemoryShare& a, const MemoryShare& b) { return a.Bytes > b.Bytes; });
  return shares;
}

void PrintMemoryMap(std::FILE* out) {
  const auto mb = [](long long bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); };
  long long total = 0;
  std::fprintf(out, "resident by kind of mapping:\n");
  for (const MemoryShare& s : ResidentByKind()) {
    std::fprintf(out, "  %7.1f MB  %s\n", mb(s.Bytes), s.What.c_str());
    total += s.Bytes;
  }
  std::fprintf(out, "  %7.1f MB  in all\n", mb(total));
  const struct mallinfo2 m = mallinfo2();
  // uordblks covers the arenas only and hblkhd the separately mapped blocks, so bytes in use are
  // their sum.
  std::fprintf(out, "allocator: %.1f MB in use (%.1f MB of it in blocks of their own), %.1f MB free in its arenas\n",
               mb(static_cast<long long>(m.uordblks + m.hblkhd)), mb(static_cast<long long>(m.hblkhd)),
               mb(static_cast<long long>(m.fordblks)));
  std::map<std::string, int> threads;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    // Numbered workers count as one kind.
    while (!name.empty() && (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '-')) name.pop_back();
    ++threads[name];
  }
  std::fprintf(out, "threads:");
  for (const auto& [name, count] : threads) std::fprintf(out, " %s x%d", name.c_str(), count);
  std::fprintf(out, "\n");
}

}  // namespace bench_game

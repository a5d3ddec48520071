// How many client connections may be open at once: in all, and from one remote address. Thread-safe;
// knows nothing of sockets.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace backend {

class ConnectionLimits {
 public:
  enum class Verdict { Admitted, TotalFull, AddressFull };

  // 0 for either: no limit of that kind.
  ConnectionLimits(std::size_t maxTotal, std::size_t maxPerAddress) : maxTotal(maxTotal), maxPerAddress(maxPerAddress) {}

  // Counts a new connection from `address` unless a limit is reached; each admitted one is released once.
  Verdict Admit(std::string_view address);
  void Release(std::string_view address);

  std::size_t Open() const;
  std::size_t OpenFrom(std::string_view address) const;

 private:
  const std::size_t maxTotal;
  const std::size_t maxPerAddress;
  mutable std::mutex mutex;
  std::size_t open = 0;
  // Only addresses with a connection open: an entry goes with its last connection.
  std::unordered_map<std::string, std::size_t> byAddress;
};

}  // namespace backend

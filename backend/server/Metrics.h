// The server's counters in the Prometheus text format: requests by endpoint and status, latency
// histograms by endpoint, store errors, refusals by reason, open connections and connections refused by
// limit. Lock-free counters, so
// that recording costs a request a few atomic additions. Standard library only.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <span>
#include <string_view>

namespace backend {

class Metrics {
 public:
  enum class Endpoint { Login, Update, Settings, Leaderboard, Health, Other, Count };

  static Endpoint EndpointOf(std::string_view path);

  void Request(Endpoint endpoint, int status, std::chrono::nanoseconds took);
  void StoreError() { storeErrors.fetch_add(1, std::memory_order_relaxed); }
  void ConnectionOpened() { openConnections.fetch_add(1, std::memory_order_relaxed); }
  void ConnectionClosed() { openConnections.fetch_sub(1, std::memory_order_relaxed); }
  // A connection closed at accept because a connection limit was reached.
  enum class ConnectionLimit { Total, PerAddress, Count };
  void ConnectionRefused(ConnectionLimit limit) {
    refusedConnections[static_cast<std::size_t>(limit)].fetch_add(1, std::memory_order_relaxed);
  }
  std::uint64_t RefusedConnections(ConnectionLimit limit) const {
    return refusedConnections[static_cast<std::size_t>(limit)].load(std::memory_order_relaxed);
  }

  std::uint64_t Requests(Endpoint endpoint, int status) const;
  std::int64_t OpenConnections() const { return openConnections.load(std::memory_order_relaxed); }

  // Everything above, plus one counter per refusal reason given as (name, count) pairs by the caller.
  std::string Render(std::span<const std::pair<std::string_view, std::uint64_t>> refusals) const;

 private:
  static constexpr std::array<int, 11> kStatuses{200, 400, 403, 404, 405, 408, 413, 429, 431, 500, 503};
  static constexpr std::size_t kStatusSlots = kStatuses.size() + 1;  // the known statuses and one for any other
  static constexpr std::array<double, 12> kBuckets{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                   0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
  static constexpr std::size_t kEndpoints = static_cast<std::size_t>(Endpoint::Count);

  static std::size_t StatusSlot(int status);

  struct Histogram {
    std::array<std::atomic<std::uint64_t>, kBuckets.size()> Buckets{};  // not cumulative; summed on output
    std::atomic<std::uint64_t> Count{0};
    std::atomic<std::uint64_t> SumNanoseconds{0};
  };

  std::array<std::array<std::atomic<std::uint64_t>, kStatusSlots>, kEndpoints> requests{};
  std::array<Histogram, kEndpoints> latency{};
  std::atomic<std::uint64_t> storeErrors{0};
  std::atomic<std::int64_t> openConnections{0};
  std::array<std::atomic<std::uint64_t>, static_cast<std::size_t>(ConnectionLimit::Count)> refusedConnections{};
};

}  // namespace backend

// The metrics listener: plain HTTP on an address and port of its own (loopback unless configured), apart
// from the game's port, so that the counters reach the operator's scraper and nobody on the internet.
// Answers GET /metrics and nothing else; one thread of its own, so a scrape never waits for game traffic.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace backend {

class MetricsListener {
 public:
  // The text of one answer; called on the listener's thread for each scrape.
  using Render = std::function<std::string()>;

  // Binds at once (port 0: any free port). Throws ConfigError naming [metrics] address for an address that
  // is not an IP address, std::runtime_error when the port cannot be bound.
  MetricsListener(const std::string& address, std::uint16_t port, Render render);
  ~MetricsListener();
  MetricsListener(const MetricsListener&) = delete;
  MetricsListener& operator=(const MetricsListener&) = delete;

  std::uint16_t Port() const;
  void Start();
  // Stops accepting, drops open connections and waits for the thread; safe to call more than once.
  void Stop();

 private:
  class Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace backend

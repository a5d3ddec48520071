// The HTTPS transport: accepts TLS connections up to the connection limits (in all and per remote IP), reads
// HTTP/1.1 requests with limits and time-outs, rate-limits per remote IP and hands each complete request to the
// Api, on its I/O thread or a worker pool. Knows nothing of the store or the wire records.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "backend/config/ServerConfig.h"
#include "backend/server/Api.h"

namespace backend {

class HttpServer {
 public:
  using LogSink = std::function<void(std::string_view line)>;

  // Loads the certificate and key and binds the listening socket (port 0: any free port). Throws ConfigError
  // naming the setting when the certificate, the key or the address cannot be used, std::runtime_error when
  // the port cannot be bound. `log` gets one line per request (method, path, status, time; with
  // access_log = errors only for statuses from 400) and never a body, a header value or a secret; it is
  // called from several threads at once, so it must be thread-safe, and it should not block.
  HttpServer(const ServerSettings& settings, Api& api, LogSink log);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  std::uint16_t Port() const;

  // Starts the I/O threads and the handler workers and returns at once.
  void Start();
  // Stops accepting, drops open connections and waits for the threads; safe to call more than once.
  void Stop();

 private:
  class Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace backend

// A TLS connection on which a test writes raw bytes at its own pace, with the server's certificate checked:
// for requests that no HTTP client library would send.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

struct ssl_ctx_st;
struct ssl_st;

namespace backend::test {

class RawTlsConnection {
 public:
  // `localAddress`: the loopback address to connect from (127.0.0.1 unless given).
  RawTlsConnection(std::uint16_t port, const std::string& caFile, const std::string& localAddress = {});
  ~RawTlsConnection();
  RawTlsConnection(const RawTlsConnection&) = delete;
  RawTlsConnection& operator=(const RawTlsConnection&) = delete;

  bool Connected() const { return connected; }
  void Write(const std::string& bytes);

  // Waits up to `wait` for the server to send an answer (or close); true if it has. TLS records that carry
  // no answer, such as session tickets, are taken in and do not count.
  bool ServerSpoke(std::chrono::milliseconds wait);

  // Everything the server sends until it closes the connection.
  std::string ReadUntilClosed();

 private:
  ssl_ctx_st* ctx = nullptr;
  ssl_st* ssl = nullptr;
  int fd = -1;
  bool connected = false;
};

// A plain TCP connection to 127.0.0.1:`port` from `localAddress`, or -1. The caller closes it.
int ConnectTcp(std::uint16_t port, const std::string& localAddress = "127.0.0.1");

}  // namespace backend::test

// The real HTTPS server for tests: throwaway certificates, a temporary SQLite store (or a store the test
// supplies), a random payload secret and port 0, with its log lines kept for inspection, and the metrics
// listener on a port of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backend/config/ServerConfig.h"
#include "backend/server/Api.h"
#include "backend/server/HttpServer.h"
#include "backend/server/MetricsListener.h"
#include "backend/server/TestSupport.h"
#include "backend/store/Store.h"

namespace backend::test {

struct TestServerOptions {
  double RatePerSecond = 0;  // off unless a test is about it
  double RateBurst = 1;
  std::size_t BodyLimit = 4096;
  std::chrono::milliseconds ReadTimeout{10000};
  std::size_t MaxConnections = 10000;
  std::size_t MaxConnectionsPerAddress = 256;
  int LeaderboardSize = 100;
  std::chrono::milliseconds LeaderboardMaxAge{1000};
  int NickNameMax = 32;
  std::int32_t StartingEnergy = 5;
  int EnergyPerHour = 60;
  std::int32_t BallsPerUpdate = 110000;
  std::int32_t TicketsPerUpdate = 200;
  std::int64_t BallsPerHour = 200000;
  std::int64_t TicketsPerHour = 300;
  std::function<std::int64_t()> Now;          // the wall clock unless set
  std::map<std::string, std::string> Tuning;  // replaces the defaults of these keys in the seed
  std::string WebRoot;                        // the web build's directory; empty: none served
  std::string WebIndex = "index.html";
  bool WebCrossOriginIsolation = false;
  std::unique_ptr<Store> CustomStore;         // instead of the temporary SQLite file
};

class TestServer {
 public:
  explicit TestServer(TestServerOptions options = {});
  ~TestServer();

  std::string Url(const std::string& path) const;
  // GET /metrics on the metrics listener (plain HTTP on loopback).
  std::string MetricsUrl() const;
  std::uint16_t Port() const { return server->Port(); }
  const std::string& CaFile() const { return caFile; }
  Store& GetStore() { return *store; }
  Api& GetApi() { return *api; }
  const std::string& Key() const { return key; }
  const std::string& Iv() const { return iv; }
  std::vector<std::string> LogLines();

  // The body the game sends for an enciphered call: the envelope around ENC_DEC::Encode(innerJson).
  static std::string Envelope(const std::string& innerJson);

 private:
  TempDir dir;
  std::string caFile;
  std::string key;
  std::string iv;
  std::unique_ptr<Store> store;
  std::unique_ptr<Api> api;
  std::unique_ptr<HttpServer> server;
  std::unique_ptr<MetricsListener> metrics;
  std::mutex logMutex;
  std::vector<std::string> log;
};

}  // namespace backend::test

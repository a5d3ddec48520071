// lanerunner-server: loads the configuration, opens the store and serves the game over HTTPS until SIGINT
// or SIGTERM. Exit codes: 0 after a clean stop, 1 when the port cannot be bound, 2 for a bad configuration,
// 3 when the store cannot be opened, 64 for a wrong command line.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "GameData/ENC_DEC.h"
#include "backend/app/OpenStore.h"
#include "backend/config/ServerConfig.h"
#include "backend/server/Api.h"
#include "backend/server/HttpServer.h"
#include "backend/server/LineLog.h"
#include "backend/server/MetricsListener.h"

int main(int argc, char** argv) {
  CLI::App app{"Serves the lanerunner game over HTTPS.", "lanerunner-server"};
  std::string configPath;
  app.add_option("--config", configPath, "the server's TOML configuration")->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 64;
  }

  backend::ServerConfig config;
  try {
    config = backend::LoadServerConfig(configPath);
    GameData::ENC_DEC::Configure(config.Payload.Key, config.Payload.Iv);
  } catch (const backend::ConfigError& e) {
    std::cerr << "lanerunner-server: " << e.what() << '\n';
    return 2;
  } catch (const std::invalid_argument& e) {
    std::cerr << "lanerunner-server: setting [payload]: " << e.what() << '\n';
    return 2;
  }

  // Every thread started from here on inherits the blocked signals, so only sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<backend::Store> store;
  try {
    store = backend::OpenConfiguredStore(config);
  } catch (const backend::StoreError& e) {
    std::cerr << "lanerunner-server: cannot open the store: " << e.what() << '\n';
    return 3;
  }

  backend::ApiOptions options;
  options.StartingEnergy = config.Game.StartingEnergy;
  options.LeaderboardSize = config.Game.LeaderboardSize;
  options.LeaderboardMaxAge = std::chrono::milliseconds(config.Game.LeaderboardCacheMs);
  options.NickNameMax = config.Game.NickNameMax;
  options.TuningDefaults = config.Tuning;
  options.EnergyPerHour = config.Trust.EnergyPerHour;
  options.BallsPerUpdate = config.Trust.BallsPerUpdate;
  options.TicketsPerUpdate = config.Trust.TicketsPerUpdate;
  options.BallsPerHour = config.Trust.BallsPerHour;
  options.TicketsPerHour = config.Trust.TicketsPerHour;
  // Standard error through a batched writer: a request never waits for the terminal, pipe or file behind
  // it. Declared before the server, so the server stops before the log writes its last lines.
  backend::LineLog log(STDERR_FILENO);
  auto logLine = [&log](std::string_view line) { log.Write(line); };
  backend::Api api(*store, options, logLine);

  std::unique_ptr<backend::HttpServer> server;
  std::unique_ptr<backend::MetricsListener> metrics;
  try {
    server = std::make_unique<backend::HttpServer>(config.Server, api, logLine);
    if (config.Metrics.Port)
      metrics = std::make_unique<backend::MetricsListener>(config.Metrics.Address, *config.Metrics.Port,
                                                           [&api] { return api.MetricsText(); });
  } catch (const backend::ConfigError& e) {
    std::cerr << "lanerunner-server: " << e.what() << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "lanerunner-server: " << e.what() << '\n';
    return 1;
  }
  server->Start();
  if (metrics) metrics->Start();
  auto hostPort = [](const std::string& address, std::uint16_t port) {
    const bool v6 = address.find(':') != std::string::npos;
    return (v6 ? "[" + address + "]" : address) + ":" + std::to_string(port);
  };
  std::cout << "listening on " << hostPort(config.Server.Address, server->Port()) << '\n';
  if (metrics) std::cout << "metrics on " << hostPort(config.Metrics.Address, metrics->Port()) << '\n';
  std::cout << std::flush;

  int received = 0;
  sigwait(&stopSignals, &received);
  log.Write(received == SIGINT ? "stopping on SIGINT" : "stopping on SIGTERM");
  if (metrics) metrics->Stop();
  server->Stop();
  return 0;
}

// lr-bench-store-limit: how many profile updates a second the store itself takes, beside the server's
// figure. Reads the load run's update bodies, deciphers them under the configuration's payload key exactly
// as the server does, and applies them straight to the configured store from --callers threads at once
// for --seconds: the store's writer groups whatever waits into one commit, as it does behind the server.
// With --lookup every update is preceded by the lookup of the stored profile that the server's checks read.
//   lr-bench-store-limit --config server.toml --bodies update.txt [--callers 64] [--seconds 10] [--lookup]
// Prints one line: STORE_LIMIT updates=N rps=R p50_us=A p99_us=B commits=C mean_batch=M lookup=0|1
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "GameData/ENC_DEC.h"
#include "GameData/Json.h"
#include "backend/app/OpenStore.h"
#include "backend/config/ServerConfig.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<backend::ProfileUpdate> ReadUpdates(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + " cannot be read");
  std::vector<backend::ProfileUpdate> updates;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const auto envelope = GameData::ReadSendREsData(line);
    if (!envelope.Record) throw std::runtime_error("a body is not an envelope");
    const GameData::ENC_DEC::Result plain = GameData::ENC_DEC::TryDecode(envelope.Record->dataform);
    if (!plain.Text) throw std::runtime_error("a body does not decipher under the configured key");
    const auto record = GameData::ReadPlayerData(*plain.Text);
    if (!record.Record || !record.Record->PlayerId) throw std::runtime_error("a body holds no profile record");
    // The fields the server passes on to the store after its checks.
    updates.push_back({*record.Record->PlayerId, record.Record->Energy, record.Record->Balls, record.Record->Tickets});
  }
  if (updates.empty()) throw std::runtime_error(path + " holds no bodies");
  return updates;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Applies the load run's profile updates straight to the store.", "lr-bench-store-limit"};
  std::string configPath;
  std::string bodiesPath;
  int callers = 64;
  double seconds = 10;
  bool lookup = false;
  app.add_option("--config", configPath, "the server's configuration (store and payload key)")->required();
  app.add_option("--bodies", bodiesPath, "update envelopes, one a line (lr-bench-envelopes --kind update)")
      ->required();
  app.add_option("--callers", callers, "threads calling the store at once")->check(CLI::Range(1, 4096));
  app.add_option("--seconds", seconds, "how long to run")->check(CLI::Range(0.1, 3600.0));
  app.add_flag("--lookup", lookup, "look the player up before each update, as the server's checks do");
  CLI11_PARSE(app, argc, argv);

  try {
    const backend::ServerConfig config = backend::LoadServerConfig(configPath);
    GameData::ENC_DEC::Configure(config.Payload.Key, config.Payload.Iv);
    std::vector<backend::ProfileUpdate> updates = ReadUpdates(bodiesPath);
    // With the hourly limits of the configuration, as the server sends them.
    for (backend::ProfileUpdate& update : updates)
      update.Limits = {config.Trust.EnergyPerHour, config.Trust.BallsPerHour, config.Trust.TicketsPerHour};
    const std::unique_ptr<backend::Store> store = backend::OpenConfiguredStore(config);

    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::vector<std::uint32_t>> latencies(static_cast<std::size_t>(callers));
    const backend::UpdateBatchCounts before = store->UpdateBatches();
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < callers; ++t) {
      threads.emplace_back([&, t] {
        std::vector<std::uint32_t>& mine = latencies[static_cast<std::size_t>(t)];
        // Each caller from its own starting point, as each wrk thread of the load run.
        std::size_t at = (static_cast<std::size_t>(t) * 7919) % updates.size();
        while (!stop.load(std::memory_order_relaxed)) {
          backend::ProfileUpdate update = updates[at];
          at = (at + 1) % updates.size();
          // The wall clock of the update, as the server's.
          update.Now = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
          const Clock::time_point began = Clock::now();
          try {
            if (lookup && !store->FindPlayer(update.PlayerId)) failures.fetch_add(1);
            if (store->ApplyUpdate(update) != backend::UpdateOutcome::Updated) failures.fetch_add(1);
          } catch (const std::exception&) {
            failures.fetch_add(1);
          }
          mine.push_back(static_cast<std::uint32_t>(
              std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - began).count()));
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (std::thread& thread : threads) thread.join();
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    const backend::UpdateBatchCounts after = store->UpdateBatches();

    std::vector<std::uint32_t> all;
    for (const auto& mine : latencies) all.insert(all.end(), mine.begin(), mine.end());
    std::sort(all.begin(), all.end());
    auto percentile = [&](double p) {
      return all.empty() ? 0u : all[std::min(all.size() - 1, static_cast<std::size_t>(p / 100.0 * all.size()))];
    };
    const std::uint64_t commits = after.Commits - before.Commits;
    const double meanBatch = commits > 0 ? static_cast<double>(after.Updates - before.Updates) / commits : 1.0;
    std::printf("STORE_LIMIT updates=%zu rps=%.1f p50_us=%u p99_us=%u commits=%llu mean_batch=%.1f lookup=%d\n",
                all.size(), all.size() / took, percentile(50), percentile(99), static_cast<unsigned long long>(commits),
                meanBatch, lookup ? 1 : 0);
    if (failures.load() > 0) {
      std::cerr << "lr-bench-store-limit: " << failures.load() << " updates failed or found no player\n";
      return 1;
    }
  } catch (const std::exception& error) {
    std::cerr << "lr-bench-store-limit: " << error.what() << '\n';
    return 1;
  }
  return 0;
}

// Kill -9 of the real server executable in the middle of a load of profile updates, then a restart: every
// update that was answered 200 must be in the store, and nothing more than was sent.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backend/store/Store.h"

namespace backend::test {

struct CrashRunOptions {
  std::string ServerExe;
  std::string StoreToml;  // the [store] section of the server's configuration
  std::vector<std::string> Environment;  // for the server, e.g. LR_STORE_CONNINFO
  std::function<std::unique_ptr<Store>()> OpenStore;
  // Empty when the database is sound, otherwise what is wrong; run with no server attached.
  std::function<std::string()> IntegrityProblems;
};

// Rounds: LR_CRASH_ROUNDS from the environment, 3 when it is unset.
void ExpectAnsweredUpdatesSurviveKills(const CrashRunOptions& options);

}  // namespace backend::test

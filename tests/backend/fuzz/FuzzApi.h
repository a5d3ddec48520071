// An Api over a throwaway SQLite store with the tuning defaults, for the fuzz targets of the calls.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "GameData/ENC_DEC.h"
#include "backend/config/Tuning.h"
#include "backend/server/Api.h"
#include "backend/store/Store.h"

inline backend::Api& FuzzApi() {
  static std::unique_ptr<backend::Store> store;
  static std::unique_ptr<backend::Api> api;
  if (!api) {
    GameData::ENC_DEC::Configure("Fz7kQ2pA", "Lm3xW9rB");
    char folder[] = "/tmp/lr-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    store = backend::OpenSqliteStore(std::string(folder) + "/fuzz.sqlite");
    backend::ApiOptions options;
    for (const backend::FloatTuningKey& k : backend::kFloatTuningKeys)
      options.TuningDefaults[std::string(k.Name)] = backend::FormatTuningFloat(k.Default);
    store->SeedTuning(options.TuningDefaults);
    store->Register("seed-player", "Seed", 5);
    api = std::make_unique<backend::Api>(*store, options, [](std::string_view) {});
  }
  return *api;
}

// A call's answer must be a known status; a 500 would mean an unexpected exception.
inline void ExpectHandled(const backend::ApiResponse& answer) {
  if (answer.Status == 500 || answer.Status < 200 || answer.Status > 503) std::abort();
}

// Reading game.toml with environment overrides LR_BACKEND_URL, LR_BACKEND_CA_FILE, LR_PAYLOAD_KEY, LR_PAYLOAD_IV.
#include "app/GameConfig.h"

#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <toml++/toml.h>

namespace lr::app {

namespace {
// A non-empty environment variable wins over the file. One that is set but empty counts as unset.
// A missing section or key, or a value that isn't a string, gives an empty string, which
// LoadGameConfig refuses for the settings it requires.
std::string Setting(const toml::table& t, const char* section, const char* key, const char* env) {
  if (const char* v = std::getenv(env); v && *v) return v;
  return t[section][key].value_or(std::string());
}

// The local services' settings; false with a message for a value out of range or a name not known.
bool ReadServiceSettings(const toml::table& t, GameConfig& c, std::string& error) {
  // An absent key leaves the default in out, and that default is range-checked too. The value is
  // stored before the check, so after a failure c may hold a bad number and must be dropped, as
  // LoadGameConfig does.
  auto number = [&](const char* section, const char* key, double& out, double min, double max) {
    out = t[section][key].value_or(out);
    if (out >= min && out <= max) return true;
    error = "the game settings have " + std::string(section) + "." + key + " out of range";
    return false;
  };
  auto text = [&](const char* section, const char* key, std::string& out) { out = t[section][key].value_or(out); };
  // An absent key, or one that isn't a string, keeps the default and succeeds. Only a string
  // matching none of the names fails, and names match exactly, case included.
  auto named = [&]<class E>(const char* section, const char* key, E& out,
                             std::initializer_list<std::pair<const char*, E>> names) {
    const auto value = t[section][key].value<std::string>();
    if (!value) return true;
    for (const auto& [name, e] : names) {
      if (*value == name) {
        out = e;
        return true;
      }
    }
    error = "the game settings have an unknown " + std::string(section) + "." + key + " \"" + *value + "\"";
    return false;
  };
  using AO = lr::AppleSignInOutcome;
  using GO = lr::GameServicesOutcome;
  // number() writes through a double reference, so the reward is read into a local and goes back
  // to c only once its range has been checked.
  double reward = c.Ads.RewardAmount;
  // The && chain stops at the first failure, so error names that setting and nothing later
  // overwrites it: fill_failure_rate = 1.5 reports ads.fill_failure_rate and the push and signin
  // keys are not read.
  bool ok = number("ads", "load_delay_seconds", c.Ads.LoadDelaySeconds, 0, 3600) &&
            number("ads", "fill_failure_rate", c.Ads.FillFailureRate, 0, 1) &&
            number("ads", "ad_seconds", c.Ads.AdSeconds, 0, 3600) && number("ads", "reward_amount", reward, 0, 1e9) &&
            number("push", "check_delay_seconds", c.Push.CheckDelaySeconds, 0, 3600) &&
            number("push", "token_delay_seconds", c.Push.TokenDelaySeconds, 0, 3600) &&
            number("signin", "apple_delay_seconds", c.AppleSignIn.DelaySeconds, 0, 3600) &&
            number("signin", "game_services_delay_seconds", c.GameServices.DelaySeconds, 0, 3600) &&
            named("signin", "apple_outcome", c.AppleSignIn.Outcome,
                  {{"full_name", AO::FullName}, {"no_family_name", AO::NoFamilyName}, {"no_full_name", AO::NoFullName},
                   {"other_credential", AO::OtherCredential}, {"error", AO::Error}, {"missing_error", AO::MissingError}}) &&
            named("signin", "game_services_outcome", c.GameServices.Outcome,
                  {{"success", GO::Success}, {"authentication_error", GO::AuthenticationError},
                   {"request_failed", GO::RequestFailed}, {"other_failure", GO::OtherFailure},
                   {"initialization_fails", GO::InitializationFails}});
  if (!ok) return false;
  c.Ads.RewardAmount = reward;
  // The status is parsed only when the key is there; otherwise c.Push.Status keeps its default.
  if (const auto status = t["push"]["status"].value<std::string>(); status && !lr::ParseDependencyStatus(*status, c.Push.Status)) {
    error = "the game settings have an unknown push.status \"" + *status + "\"";
    return false;
  }
  c.AppleSignIn.Enabled = t["signin"]["apple"].value_or(c.AppleSignIn.Enabled);
  text("signin", "apple_user_id", c.AppleSignIn.UserId);
  text("signin", "apple_given_name", c.AppleSignIn.GivenName);
  text("signin", "apple_family_name", c.AppleSignIn.FamilyName);
  text("signin", "game_services_player_id", c.GameServices.PlayerId);
  return true;
}
}  // namespace

// CloseBySelf is set on a copy, since config is const and the host, not the file, decides it.
void ConfigureServices(const GameConfig& config, bool headless) {
  lr::AdsOptions ads = config.Ads;
  ads.CloseBySelf = headless;
  lr::AdNetwork::Configure(ads);
  lr::PushMessaging::Configure(config.Push);
  lr::AppleSignInManager::Configure(config.AppleSignIn);
  lr::GameServices::Configure(config.GameServices);
}

std::filesystem::path DefaultGameConfigPath() {
  if (const char* p = std::getenv("LR_GAME_CONFIG"); p && *p) return p;
  return LR_GAME_CONFIG_FILE;
}

std::optional<GameConfig> LoadGameConfig(const std::filesystem::path& file, std::string& error) {
  toml::table table;
  // A missing file is accepted when LR_BACKEND_URL is set: the table stays empty, the payload key
  // and IV must then come from the environment too, and the services keep their defaults.
  if (std::filesystem::exists(file)) {
    try {
      table = toml::parse_file(file.string());
    } catch (const toml::parse_error& e) {
      error = "can't read " + file.string() + ": " + std::string(e.description());
      return std::nullopt;
    }
  } else if (!std::getenv("LR_BACKEND_URL")) {
    error = "no game settings at " + file.string() + " (run scripts/dev-setup, or set LR_GAME_CONFIG)";
    return std::nullopt;
  }
  GameConfig c;
  c.BackendUrl = Setting(table, "backend", "url", "LR_BACKEND_URL");
  c.CaFile = Setting(table, "backend", "ca_file", "LR_BACKEND_CA_FILE");
  c.PayloadKey = Setting(table, "payload", "key", "LR_PAYLOAD_KEY");
  c.PayloadIv = Setting(table, "payload", "iv", "LR_PAYLOAD_IV");
  // The first empty value is the one reported, by name only. CaFile is not in the list because it
  // may be empty.
  for (auto [value, name] : {std::pair{&c.BackendUrl, "backend.url"}, {&c.PayloadKey, "payload.key"},
                             {&c.PayloadIv, "payload.iv"}}) {
    if (value->empty()) {
      error = "the game settings lack " + std::string(name);
      return std::nullopt;
    }
  }
  if (!ReadServiceSettings(table, c, error)) return std::nullopt;
  while (!c.BackendUrl.empty() && c.BackendUrl.back() == '/') c.BackendUrl.pop_back();
  return c;
}

}  // namespace lr::app

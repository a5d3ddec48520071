// The game's settings file (game.toml): the backend's address and certificate authority, the payload
// key and IV it shares with the backend, and how the local advertising, push-messaging and sign-in services
// answer. Read at start-up by the app only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/ads/Ads.h"
#include "platform/push/PushMessaging.h"
#include "platform/signin/AppleSignIn.h"
#include "platform/signin/GameServices.h"

namespace lr::app {

struct GameConfig {
  std::string BackendUrl;
  std::string CaFile;  // empty: the system's certificate authorities
  std::string PayloadKey;
  std::string PayloadIv;
  // [ads], [push], [signin]: every key optional. The app decides Ads.CloseBySelf from its host.
  lr::AdsOptions Ads;
  lr::PushOptions Push;
  lr::AppleSignInOptions AppleSignIn;
  lr::GameServicesOptions GameServices;
};

// $LR_GAME_CONFIG, else the build's own settings file: .dev/game.toml in the source tree the executable
// was built from (the development setup), or in the web build the one packaged with the page.
std::filesystem::path DefaultGameConfigPath();
// Hands the [ads], [push] and [signin] settings to the local services; on a headless host an ad closes by
// itself when it has played, in a window the player closes it.
void ConfigureServices(const GameConfig& config, bool headless);

// The settings, or none with a message naming what is missing or wrong (never a secret's value).
std::optional<GameConfig> LoadGameConfig(const std::filesystem::path& file, std::string& error);

}  // namespace lr::app

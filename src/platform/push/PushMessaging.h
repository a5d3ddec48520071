// The push-messaging service as the game uses it: a check (and fix, where it can) of what the service
// needs on the device, reporting a status; the service's default application instance, which starts it;
// and its two events, a new registration token and a received message. Ours: a stand-in configured from the
// game's settings; nothing leaves the machine. The check's continuation and both events run on the service
// thread (ServiceThread.h), as the real service's do; their delays count the engine's unscaled time.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/push/ServiceEvent.h"

namespace lr {

enum class DependencyStatus {
  Available,
  Disabled,
  Invalid,
  Missing,
  NoPermission,
  TooOld,
  BeingUpdated,
  Other,
};
const char* ToString(DependencyStatus status);
// The status named by text as ToString writes it; none for an unknown name.
bool ParseDependencyStatus(const std::string& text, DependencyStatus& status);

struct PushOptions {
  DependencyStatus Status = DependencyStatus::Available;
  double CheckDelaySeconds = 0.1;
  // After the application instance starts the service.
  double TokenDelaySeconds = 0.5;
};

struct PushMessage {
  std::string From;
  std::string MessageId;
  std::map<std::string, std::string> Data;
};

struct TokenReceivedEventArgs {
  std::string Token;
};

struct MessageReceivedEventArgs {
  PushMessage Message;
};

class PushMessaging {
 public:
  // Resets the stand-in (not started, no handlers) with these settings.
  static void Configure(const PushOptions& options);
  static PushOptions Options();

  // Checks the device; the continuation gets the status on the service thread.
  static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
  // Obtains the default application instance, which starts the service: a registration token follows.
  // Refused (false) before a check has answered Available.
  static bool StartDefaultInstance();
  static bool Started();

  // Handlers run on the service thread, in the order added. The sender is the service instance.
  static ServiceEvent<const void*, const TokenReceivedEventArgs&>& TokenReceived();
  static ServiceEvent<const void*, const MessageReceivedEventArgs&>& MessageReceived();

  // Delivers a message to a started service, as if it had come in now (tests; a development command).
  // False when the service is not started.
  static bool DeliverMessage(PushMessage message);
};

}  // namespace lr

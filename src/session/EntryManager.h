// The login flow: logs in (or registers) with a nickname and an identifier, fills the profile, fetches
// the tuning values and has the main scene loaded. A session component of the entry scene.
#pragma once

#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "platform/core/Task.h"

class EntryManager : public lr::Component, public lr::DestroyingSingleton<EntryManager> {
 public:
  // Starts the flow and returns at its first wait; the task ends when the flow has done its last step.
  lr::Task<void> LoginAndLoadRunScene(std::optional<std::string> nickname, std::optional<std::string> id);

  void OnCreate() override;
  void OnStart() override;
};

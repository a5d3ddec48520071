// The device login: logs in with the device's identifier alone and either hands the backend's nickname to
// the login flow or asks a new player for a nickname. Made at run time on its own object; not kept
// across scene loads.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "platform/core/Task.h"

class AndroidLogin : public lr::Component, public lr::DestroyingSingleton<AndroidLogin> {
 public:
  void OnCreate() override;
  void OnStart() override;

  // The device login's task (done once its answer has been acted on); for whoever wants to wait on it.
  const lr::Task<void>& Login() const { return login; }

 private:
  lr::Task<void> Run();
  lr::Task<void> login;
};

// The device login: the device's identifier alone tells whether the backend knows this device.
#include "session/AndroidLogin.h"

#include <optional>

#include "GameData/CallbackLogin.h"
#include "platform/device/Device.h"
#include "session/ConnectionManager.h"
#include "session/EntryManager.h"
#include "ui/MassageBoxManager.h"
#include "ui/UI_Manager.h"

void AndroidLogin::OnCreate() { ClaimInstance(); }

void AndroidLogin::OnStart() { login = Run(); }

lr::Task<void> AndroidLogin::Run() {
  // A scene load during the wait destroys this object; its answer then belongs to nobody.
  const lr::Ref<AndroidLogin> self(this);
  if (UI_Manager* ui = UI_Manager::Instance()) ui->ActivatePanel(PanelName::Waiting);

  const GameData::CallbackLogin answer =
      co_await lr::ConnectionManager::LoginOrRegister(std::nullopt, lr::Device::UniqueIdentifier());
  if (!self) co_return;

  switch (answer.ConnectionState) {
    case GameData::ConnectionState::Successful:
      if (!answer.PlayerData || !answer.PlayerData->PlayerId) break;  // nothing to log in with
      // The profile comes from the second login, the one with the nickname.
      if (EntryManager* entry = EntryManager::Instance())
        entry->LoginAndLoadRunScene(answer.PlayerData->NickName, answer.PlayerData->PlayerId);
      co_return;
    case GameData::ConnectionState::ConnectionTimedOut:
      break;
    default:
      // The backend does not know this device: a new player chooses a nickname.
      if (UI_Manager* ui = UI_Manager::Instance()) ui->AndroidLogInScenario();
      co_return;
  }
  if (MassageBoxManager* box = MassageBoxManager::Instance()) box->ShowConnectionErrorDialogue();
}

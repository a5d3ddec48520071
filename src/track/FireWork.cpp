// The firework trigger.
#include "track/FireWork.h"

#include "platform/physics/Collider.h"
#include "run/Player.h"
#include "ui/AudioManager.h"

void FireWork::OnTriggerEntered(lr::Collider& other) {
  const Player* player = other.GetGameObject().GetComponent<Player>();
  // The opponent is a Character but carries no Player, so it sets nothing off.
  if (!player || player != Player::Instance()) return;
  // Each effect is tested alone: with one missing, the other and the sound still go ahead.
  if (lr::GameObject* effect = left.Get()) effect->SetActive(true);
  if (lr::GameObject* effect = right.Get()) effect->SetActive(true);
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayAudio(ClipName::Firework, false);
}

// The pickup base: available on every enable, collected once by the runner's own collider.
#include "track/Collectible.h"

#include "platform/physics/BoxCollider.h"
#include "run/Player.h"

void Collectible::OnCreate() {
  const lr::Transform& t = GetTransform();
  child = t.ChildCount() > 0 ? &t.GetChild(0)->Owner() : nullptr;
  boxCollider = GetComponent<lr::BoxCollider>();
}

void Collectible::OnEnable() {
  if (lr::BoxCollider* box = boxCollider.Get()) box->SetEnabled(true);
  if (lr::GameObject* model = child.Get()) {
    model->SetActive(true);
    model->GetTransform().SetLocalPosition(lr::Vec3(0.0f));
  }
}

void Collectible::OnTriggerEntered(lr::Collider& other) {
  // Only the runner's own object collects: its ragdoll parts, the view and the opponent have their own.
  const Player* player = Player::Instance();
  if (player && &other.GetGameObject() == &player->GetGameObject()) OnCollect();
}

void Collectible::OnCollect() {
  if (lr::BoxCollider* box = boxCollider.Get()) box->SetEnabled(false);
  if (lr::GameObject* model = child.Get()) model->SetActive(false);
}

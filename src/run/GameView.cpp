// The view's follower of the player's figure.
#include "run/GameView.h"

#include "platform/core/GameObject.h"
#include "run/Player.h"

void GameView::OnCreate() { ClaimInstance(); }

// Only z is copied, in the late step, after Player::OnUpdate has moved the figure; without a
// player the object stays put.
void GameView::OnLateUpdate() {
  const Player* player = Player::Instance();
  if (!player) return;
  lr::Transform& t = GetTransform();
  const lr::Vec3 p = t.Position();
  t.SetPosition({p.x, p.y, player->GetTransform().Position().z});
}

// The waiting logo: loops while shown, stops where it is when asked.
#include "session/Logo.h"

namespace {
// The first logo made; a later one never takes over while it lives.
lr::Ref<Logo> firstLogo;
}  // namespace

Logo* Logo::Instance() { return firstLogo.Get(); }

void Logo::OnCreate() {
  if (!firstLogo) firstLogo = this;
}

void Logo::OnEnable() {
  lr::Animator* controller = animator.Get();
  if (!controller) return;
  controller->SetEnabled(true);
  controller->Play("LogoLoop");
}

void Logo::DisableAnimator() {
  if (lr::Animator* controller = animator.Get()) controller->SetEnabled(false);
}

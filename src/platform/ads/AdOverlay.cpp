#include "platform/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RtlLabel.h"
#include "platform/ui/UiRect.h"

namespace lr {

namespace {
// Above every canvas of the game.
constexpr int kOverlaySortOrder = 30000;
int openCount = 0;

constexpr Colour kShade{0.03f, 0.04f, 0.10f, 0.97f};
constexpr Colour kCard{0.99f, 0.97f, 0.92f, 1.0f};
constexpr Colour kHeader{0.13f, 0.45f, 0.80f, 1.0f};
constexpr Colour kStripeColours[] = {
    {0.96f, 0.36f, 0.30f, 1.0f}, {0.99f, 0.72f, 0.15f, 1.0f}, {0.22f, 0.74f, 0.45f, 1.0f}, {0.13f, 0.45f, 0.80f, 1.0f}};
constexpr Colour kInk{0.10f, 0.12f, 0.20f, 1.0f};
constexpr Colour kBadge{0.10f, 0.12f, 0.20f, 0.85f};
constexpr Colour kClose{0.96f, 0.36f, 0.30f, 1.0f};

GameObject& Child(const char* name, GameObject& parent) {
  return GameObject::Create(name, &parent.GetTransform());
}

Ref<Label> AddText(GameObject& object, std::string text, Colour colour, bool rightToLeft) {
  Label& label = rightToLeft ? static_cast<Label&>(object.AddComponent<RtlLabel>(std::move(text)))
                             : object.AddComponent<Label>(std::move(text));
  label.SetColour(colour);
  label.SetAlignment({HorizontalAlign::Center, VerticalAlign::Middle});
  label.SetAutoSize(true);
  label.SetAutoSizeRange(12.0f, 120.0f);
  return Ref<Label>(label);
}
}  // namespace

AdOverlay& AdOverlay::Open(AdOverlaySpec spec) {
  GameObject& root = GameObject::Create("Advertisement", nullptr);
  // An ad stays up while the game changes scenes beneath it.
  KeepAcrossSceneLoads(root);
  AdOverlay& overlay = root.AddComponent<AdOverlay>();
  overlay.spec = std::move(spec);
  overlay.remaining = overlay.spec.Seconds > 0 ? overlay.spec.Seconds : 0;
  overlay.Build();
  ++openCount;
  return overlay;
}

int AdOverlay::OpenCount() { return openCount; }

void AdOverlay::Build() {
  GameObject& root = GetGameObject();
  Canvas& c = root.AddComponent<Canvas>();
  c.SetSortOrder(kOverlaySortOrder);
  canvas = Ref<Canvas>(c);

  GameObject& shade = Child("Shade", root);
  auto& shadeRect = shade.AddComponent<UiRect>();
  shadeRect.SetFillsParent(true);
  shadeRect.SetBlocksPointer(true);  // the game beneath takes no taps while the ad is up
  shade.AddComponent<Image>().SetColour(kShade);

  GameObject& cardObject = Child("Card", shade);
  card = Ref<UiRect>(cardObject.AddComponent<UiRect>());
  cardObject.AddComponent<Image>().SetColour(kCard);

  GameObject& headerObject = Child("Header", cardObject);
  header = Ref<UiRect>(headerObject.AddComponent<UiRect>());
  headerObject.AddComponent<Image>().SetColour(kHeader);
  GameObject& title = Child("Title", headerObject);
  title.AddComponent<UiRect>().SetFillsParent(true);
  AddText(title, "إعلان", Colour::White(), true);

  GameObject& artObject = Child("Art", cardObject);
  art = Ref<UiRect>(artObject.AddComponent<UiRect>());
  for (const Colour& colour : kStripeColours) {
    GameObject& stripe = Child("Stripe", artObject);
    stripes.emplace_back(stripe.AddComponent<UiRect>());
    stripe.AddComponent<Image>().SetColour(colour);
  }

  GameObject& messageObject = Child("Message", cardObject);
  message = Ref<UiRect>(messageObject.AddComponent<UiRect>());
  AddText(messageObject, spec.Rewarded ? "شاهد الإعلان حتى النهاية لتحصل على مكافأتك" : "شكراً لمشاهدتك", kInk, true);

  GameObject& badge = Child("Countdown", shade);
  countdownBadge = Ref<UiRect>(badge.AddComponent<UiRect>());
  badge.AddComponent<Image>().SetColour(kBadge);
  GameObject& badgeText = Child("Seconds", badge);
  countdownText = Ref<UiRect>(badgeText.AddComponent<UiRect>());
  countdownText->SetFillsParent(true);
  countdownLabel = AddText(badgeText, "", Colour::White(), false);

  GameObject& closeObject = Child("Close", shade);
  closeRect = Ref<UiRect>(closeObject.AddComponent<UiRect>());
  closeObject.AddComponent<Image>().SetColour(kClose);
  Button& button = closeObject.AddComponent<Button>();
  button.AddListener(*this, [this] { Close(); });
  closeButton = Ref<Button>(button);
  GameObject& closeText = Child("Text", closeObject);
  closeText.AddComponent<UiRect>().SetFillsParent(true);
  AddText(closeText, "إغلاق", Colour::White(), true);
  closeObject.SetActive(false);

  Layout();
}

// Proportions of a portrait card, recomputed every frame so a resized window keeps them.
void AdOverlay::Layout() {
  const Vec2 screen = canvas ? canvas->ScreenSize() : Vec2{1080.0f, 1920.0f};
  const float w = std::min(screen.x * 0.86f, screen.y * 0.52f);
  const float h = w * 1.45f;
  const float x = (screen.x - w) * 0.5f, y = (screen.y - h) * 0.5f;
  card->SetLocalRect({x, y, w, h});
  header->SetLocalRect({0, h * 0.86f, w, h * 0.14f});
  art->SetLocalRect({w * 0.12f, h * 0.36f, w * 0.76f, h * 0.42f});
  const float stripeHeight = h * 0.42f / static_cast<float>(stripes.size());
  for (std::size_t i = 0; i < stripes.size(); ++i) {
    // A stepped bar chart: each stripe a little longer than the one above it.
    const float length = w * 0.76f * (0.45f + 0.18f * static_cast<float>(i));
    stripes[i]->SetLocalRect({0, stripeHeight * static_cast<float>(i) + stripeHeight * 0.12f,
                              std::min(length, w * 0.76f), stripeHeight * 0.76f});
  }
  message->SetLocalRect({w * 0.08f, h * 0.08f, w * 0.84f, h * 0.22f});
  const float badgeSize = w * 0.16f;
  const float margin = badgeSize * 0.4f;
  countdownBadge->SetLocalRect({screen.x - badgeSize - margin, screen.y - badgeSize - margin, badgeSize, badgeSize});
  closeRect->SetLocalRect({screen.x - badgeSize * 2.6f - margin, screen.y - badgeSize - margin, badgeSize * 2.6f,
                           badgeSize});
}

void AdOverlay::OnUpdate() {
  if (left) return;
  Layout();
  if (finished) return;
  remaining -= GetGameObject().GetEngine().UnscaledDeltaTime();
  if (remaining <= 0) {
    remaining = 0;
    Finish();
    return;
  }
  countdownLabel->SetText(std::to_string(static_cast<int>(std::ceil(remaining))));
}

void AdOverlay::Finish() {
  finished = true;
  if (spec.OnFinished) spec.OnFinished();
  if (spec.CloseBySelf) {
    Close();
    return;
  }
  countdownBadge->GetGameObject().SetActive(false);
  closeRect->GetGameObject().SetActive(true);
}

void AdOverlay::Close() {
  if (left) return;
  LeaveScreen();
  Destroy(GetGameObject());
}

void AdOverlay::OnDestroy() { LeaveScreen(); }

void AdOverlay::LeaveScreen() {
  if (left) return;
  left = true;
  --openCount;
  if (spec.OnClosed) spec.OnClosed();
}

}  // namespace lr

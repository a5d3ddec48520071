/*
 * Builds a full-screen ad from engine UI parts and runs its countdown. Open stores the settings
 * before it calls Build, which creates the objects and keeps Refs to those the later steps touch.
 * OnUpdate counts down to Finish, which reports the end and either closes the ad or swaps the
 * countdown for the close button. Close and OnDestroy both go through LeaveScreen, where the left
 * flag lets the shared open count drop and OnClosed run once per overlay.
 */
#include "platform/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RtlLabel.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/VectorPainter.h"
#include "platform/ui/UiRect.h"

namespace lr {

namespace {
// Above every canvas of the game.
constexpr int kOverlaySortOrder = 30000;
int openCount = 0;

constexpr Colour kShade{0.03f, 0.04f, 0.10f, 0.97f};
constexpr Colour kCard{0.99f, 0.97f, 0.92f, 1.0f};
constexpr Colour kHeader{0.13f, 0.45f, 0.80f, 1.0f};
constexpr Colour kHeaderLow{0.08f, 0.30f, 0.62f, 1.0f};
constexpr Colour kShadeLow{0.01f, 0.01f, 0.04f, 0.98f};
constexpr Colour kInk{0.10f, 0.12f, 0.20f, 1.0f};
constexpr Colour kBadge{0.10f, 0.12f, 0.20f, 0.85f};
constexpr Colour kClose{0.96f, 0.36f, 0.30f, 1.0f};

// The ad's picture, drawn by code: a lightning bolt (energy, what a rewarded ad earns) or a star, on a
// glowing disc.
const char* RegisterArt(bool rewarded) {
  // The name is also the registration key, so later ads of the same kind reuse the picture. Both
  // names are string literals, so the returned pointer stays valid.
  const char* name = rewarded ? "ads/energy" : "ads/star";
  if (Sprites::Has(name)) return name;
  Sprites::Register(name, {200, 200}, [rewarded](VectorPainter& p) {
    p.FillCircle({100, 100}, 96, Paint::Vertical({1.0f, 0.86f, 0.35f, 1}, {0.98f, 0.55f, 0.12f, 1}, 4, 196));
    p.FillCircle({100, 100}, 78, Paint::Vertical({1.0f, 0.97f, 0.85f, 1}, {1.0f, 0.86f, 0.55f, 1}, 22, 178));
    const Colour ink{0.13f, 0.45f, 0.80f, 1};
    if (rewarded) {
      p.FillPolygon({{112, 30}, {62, 110}, {96, 110}, {84, 170}, {140, 84}, {104, 84}}, ink);
    } else {
      std::vector<Vec2> star;
      // Ten points, 36 degrees apart, alternate between radius 66 and radius 28, which gives five
      // tips. Point 0 lies at -90 degrees, at (100, 38); point 1 at -54 degrees, at about (116.5,
      // 81.3).
      for (int i = 0; i < 10; ++i) {
        const float angle = -1.5707963f + static_cast<float>(i) * 0.62831853f;
        const float radius = i % 2 == 0 ? 66.0f : 28.0f;
        star.push_back({100 + radius * std::cos(angle), 104 + radius * std::sin(angle)});
      }
      p.FillPolygon(star, ink);
    }
    p.StrokeCircle({100, 100}, 94, 4, Colour{1, 1, 1, 0.7f});
  });
  return name;
}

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

AdOverlay& AdOverlay::Open(AdOverlaySettings settings) {
  GameObject& root = GameObject::Create("Advertisement", nullptr);
  // An ad stays up while the game changes scenes beneath it.
  KeepAcrossSceneLoads(root);
  AdOverlay& overlay = root.AddComponent<AdOverlay>();
  // Build reads Rewarded and the remaining time, so both must be in place first. A negative
  // Seconds counts as 0, and the ad then finishes on its first update.
  overlay.settings = std::move(settings);
  overlay.remaining = overlay.settings.Seconds > 0 ? overlay.settings.Seconds : 0;
  overlay.Build();
  ++openCount;
  return overlay;
}

int AdOverlay::OpenCount() { return openCount; }

// The countdown and close button hang under the shade, so Layout places them in screen
// coordinates, while header, art and message are placed relative to the card. The closing Layout
// call gives the parts their rects before the first update.
void AdOverlay::Build() {
  GameObject& root = GetGameObject();
  Canvas& c = root.AddComponent<Canvas>();
  c.SetSortOrder(kOverlaySortOrder);
  canvas = Ref<Canvas>(c);

  GameObject& shade = Child("Shade", root);
  auto& shadeRect = shade.AddComponent<UiRect>();
  shadeRect.SetFillsParent(true);
  shadeRect.SetBlocksPointer(true);  // the game beneath takes no taps while the ad is up
  shade.AddComponent<Image>().SetGradient(kShade, kShadeLow);

  GameObject& cardObject = Child("Card", shade);
  card = Ref<UiRect>(cardObject.AddComponent<UiRect>());
  cardImage = Ref<Image>(cardObject.AddComponent<Image>());
  cardImage->SetColour(kCard);
  cardImage->SetShadow(ImageShadow{Colour{0, 0, 0, 0.5f}, Vec2{0, -10}, 28, 0});

  GameObject& headerObject = Child("Header", cardObject);
  header = Ref<UiRect>(headerObject.AddComponent<UiRect>());
  headerImage = Ref<Image>(headerObject.AddComponent<Image>());
  headerImage->SetGradient(kHeader, kHeaderLow);
  GameObject& title = Child("Title", headerObject);
  title.AddComponent<UiRect>().SetFillsParent(true);
  AddText(title, "إعلان", Colour::White(), true);

  GameObject& artObject = Child("Art", cardObject);
  art = Ref<UiRect>(artObject.AddComponent<UiRect>());
  auto& picture = artObject.AddComponent<Image>(RegisterArt(settings.Rewarded));
  picture.SetPreserveAspect(true);

  GameObject& messageObject = Child("Message", cardObject);
  message = Ref<UiRect>(messageObject.AddComponent<UiRect>());
  messageLabel = AddText(messageObject, settings.Rewarded ? "شاهد الإعلان حتى النهاية لتحصل على مكافأتك" : "شكراً لمشاهدتك",
                         kInk, true);

  GameObject& badge = Child("Countdown", shade);
  countdownBadge = Ref<UiRect>(badge.AddComponent<UiRect>());
  badgeImage = Ref<Image>(badge.AddComponent<Image>());
  badgeImage->SetColour(kBadge);
  badgeImage->SetOutline(3, Colour{1, 1, 1, 0.8f});
  GameObject& badgeText = Child("Seconds", badge);
  countdownText = Ref<UiRect>(badgeText.AddComponent<UiRect>());
  countdownText->SetFillsParent(true);
  countdownLabel = AddText(badgeText, std::to_string(static_cast<int>(std::ceil(remaining))), Colour::White(), false);

  GameObject& closeObject = Child("Close", shade);
  closeRect = Ref<UiRect>(closeObject.AddComponent<UiRect>());
  closeImage = Ref<Image>(closeObject.AddComponent<Image>());
  closeImage->SetColour(kClose);
  closeImage->SetShadow(ImageShadow{});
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
  // The smaller limit wins, so the card fits either orientation: 1080x1920 gives w = 928.8 and h
  // about 1347, while 1920x1080 gives w = 561.6 and h about 814. The height can't pass 0.52 *
  // 1.45, about 75% of the screen.
  const float w = std::min(screen.x * 0.86f, screen.y * 0.52f);
  const float h = w * 1.45f;
  const float x = (screen.x - w) * 0.5f, y = (screen.y - h) * 0.5f;
  card->SetLocalRect({x, y, w, h});
  cardImage->SetCornerRadius(w * 0.06f);
  headerImage->SetCornerRadius(w * 0.06f);
  // The vertical bands of the card don't overlap: message 0.08 to 0.30, art 0.34 to 0.80, header
  // 0.86 to 1. Changing one share means checking its neighbours.
  header->SetLocalRect({0, h * 0.86f, w, h * 0.14f});
  art->SetLocalRect({w * 0.2f, h * 0.34f, w * 0.6f, h * 0.46f});
  message->SetLocalRect({w * 0.08f, h * 0.08f, w * 0.84f, h * 0.22f});
  const float badgeSize = w * 0.16f;
  const float margin = badgeSize * 0.4f;
  countdownBadge->SetLocalRect({screen.x - badgeSize - margin, screen.y - badgeSize - margin, badgeSize, badgeSize});
  // Shares its right edge and height with the countdown badge, since Finish swaps one for the
  // other.
  closeRect->SetLocalRect({screen.x - badgeSize * 2.6f - margin, screen.y - badgeSize - margin, badgeSize * 2.6f,
                           badgeSize});
  badgeImage->SetCornerRadius(badgeSize * 0.5f);
  closeImage->SetCornerRadius(badgeSize * 0.5f);
}

void AdOverlay::OnUpdate() {
  if (left) return;
  // Runs before the finished check, so an ad waiting for its close button still follows a resized
  // window.
  Layout();
  if (finished) return;
  remaining -= GetGameObject().GetEngine().UnscaledDeltaTime();
  if (remaining <= 0) {
    remaining = 0;
    Finish();
    return;
  }
  // Rounding up shows 5 while 4.2 seconds remain and 1 through the last fraction of a second.
  countdownLabel->SetText(std::to_string(static_cast<int>(std::ceil(remaining))));
}

void AdOverlay::Finish() {
  // Set before the callback, so Finished() is already true inside OnFinished and OnUpdate can't
  // get here a second time.
  finished = true;
  if (settings.Rewarded) messageLabel->SetText("حصلت على مكافأتك!");
  // Comes before Close, so the end of the ad is reported ahead of OnClosed. An overlay torn down
  // before its countdown ends gets OnClosed alone.
  if (settings.OnFinished) settings.OnFinished();
  if (settings.CloseBySelf) {
    Close();
    return;
  }
  countdownBadge->GetGameObject().SetActive(false);
  closeRect->GetGameObject().SetActive(true);
}

void AdOverlay::Close() {
  if (left) return;
  // OnClosed runs here, before the object is destroyed; the later OnDestroy finds left set and
  // does nothing more.
  LeaveScreen();
  Destroy(GetGameObject());
}

void AdOverlay::OnDestroy() { LeaveScreen(); }

void AdOverlay::LeaveScreen() {
  if (left) return;
  // The flag and the count change before the callback, so a Close from inside OnClosed returns at
  // once and OpenCount no longer includes this overlay.
  left = true;
  --openCount;
  if (settings.OnClosed) settings.OnClosed();
}

}  // namespace lr

// The persistent screen, the message box and the sound player, built as code. Every rectangle is given
// in the reference size (1080 x 1920, lower-left origin, y up). Each panel's frame covers the screen's safe
// area, and each widget in it keeps its place towards the edges it is anchored to: the HUD's and the
// lobby's controls stay at the screen's edges on tall and wide screens alike, cards stay centred.
#include "content/Screen.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "content/Icons.h"
#include "content/Sounds.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/ProceduralStates.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipBank.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Templates.h"
#include "platform/input/Pointer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RtlLabel.h"
#include "platform/ui/UiRect.h"
#include "session/Logo.h"
#include "track/StepJumpingPanel.h"
#include "ui/AudioManager.h"
#include "ui/DistanceCounter.h"
#include "ui/LeaderBoard.h"
#include "ui/LeaderBoardItem.h"
#include "ui/MassageBoxManager.h"
#include "ui/MusicButton.h"
#include "ui/RunResult.h"
#include "ui/UI_Manager.h"

namespace {

using lr::Colour;
using lr::GameObject;
using lr::Rect;
using lr::Transform;

// Palette.
constexpr Colour Backdrop{0.05f, 0.07f, 0.17f, 0.94f};
constexpr Colour Card{0.13f, 0.16f, 0.34f, 1.0f};
constexpr Colour CardEdge{0.30f, 0.36f, 0.70f, 1.0f};
constexpr Colour Chip{0.04f, 0.05f, 0.14f, 0.62f};
constexpr Colour Accent{1.0f, 0.56f, 0.12f, 1.0f};
constexpr Colour Go{0.19f, 0.74f, 0.36f, 1.0f};
constexpr Colour Stop{0.89f, 0.26f, 0.27f, 1.0f};
constexpr Colour Calm{0.27f, 0.45f, 0.93f, 1.0f};
constexpr Colour Gold{1.0f, 0.80f, 0.22f, 1.0f};
constexpr Colour Text{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Colour SoftText{0.78f, 0.82f, 0.95f, 1.0f};
constexpr Colour Field{0.96f, 0.96f, 1.0f, 1.0f};
constexpr Colour FieldText{0.10f, 0.12f, 0.24f, 1.0f};

constexpr const char* LeaderBoardItemPath = "UI/LeaderBoardItem";

// A widget's rectangle in reference units, and the animated offset and scale on top of it.
class ReferenceRect : public lr::Component {
 public:
  Rect reference;
  // A panel's frame: the screen's safe area; `reference` is unused.
  bool frame = false;
  // In a frame, the point of the frame the rectangle keeps its distance to, as a fraction of the frame
  // (0, 0 the lower-left corner, 1, 1 the upper-right): the room the frame has beyond the reference size
  // goes this share below and to the left of the rectangle.
  lr::Vec2 anchor{0.5f, 0.5f};
  // In a frame, the share of that room the rectangle grows by (1: it keeps its margins to both edges).
  lr::Vec2 stretch{0.0f, 0.0f};
  // Reference units, added to the rectangle (animations).
  lr::Vec2 offset{0.0f, 0.0f};
  // About the rectangle's centre (animations).
  float scale = 1.0f;
  // Children stacked from the top, `gap` apart, moved up by `scroll`; those not wholly inside are hidden.
  bool stackChildren = false;
  float gap = 0.0f;
  float scroll = 0.0f;
  float contentHeight = 0.0f;
  // The stacked list's height as laid out (stretched lists are taller or shorter than `reference`).
  float shownHeight = 0.0f;
};

// Lays out the tree under its canvas once a frame, after the animations and tweens of the frame. The
// canvas is given a reference resolution of the window's proportions: on an upright screen the reference
// size fits it (a unit is as large as the whole portrait layout allows), on a screen on its side a unit
// is larger, as the controls' sizes follow the screen's short side there. Full-screen backdrops reach the
// window's edges; frames keep to the safe area.
class ScreenLayout : public lr::Component {
 public:
  void OnStart() override { LayOut(); }
  void OnLateUpdate() override { LayOut(); }

  void LayOut() {
    auto* canvas = GetComponent<lr::Canvas>();
    if (!canvas) return;
    const lr::Vec2 size = canvas->ScreenSize();
    if (size.x <= 0 || size.y <= 0) return;
    const float s = UnitsScale(size);
    const lr::Vec2 units{size.x / s, size.y / s};
    if (canvas->ReferenceResolution() != units) canvas->SetReferenceResolution(units, lr::CanvasScaleMode::Fit);
    const lr::ScreenInsets px = canvas->SafeInsets();
    safe = {px.left / s, px.bottom / s, std::max(0.0f, units.x - (px.left + px.right) / s),
            std::max(0.0f, units.y - (px.top + px.bottom) / s)};
    const Rect whole{0, 0, units.x, units.y};
    for (Transform* child : GetTransform().Children()) Place(child->Owner(), whole, {0.0f, 0.0f});
  }

  // Screen pixels per reference unit.
  static float UnitsScale(lr::Vec2 size) {
    const float fit = std::min(size.x / ScreenReferenceWidth, size.y / ScreenReferenceHeight);
    // On its side the layout gets 1400 units of height, so a control is as large as on a short upright
    // screen, and the anchored parts still leave room between them.
    return size.x > size.y ? std::max(fit, size.y / kLandscapeHeight) : fit;
  }
  static constexpr float kLandscapeHeight = 1400.0f;

 private:
  // The safe area in canvas units, from the canvas's lower-left corner.
  Rect safe;

  // Rectangles here are in canvas units. `room` is what the parent frame has beyond the reference size.
  void Place(GameObject& object, const Rect& parentRect, lr::Vec2 room) {
    auto* rr = object.GetComponent<ReferenceRect>();
    auto* ui = object.GetComponent<lr::UiRect>();
    Rect own = parentRect;
    if (ui && ui->FillsParent()) own = {0, 0, parentRect.width, parentRect.height};
    if (rr && ui) {
      Rect r;
      if (rr->frame) {
        // Panels fill the canvas, so the safe area is the frame's place in its panel.
        r = safe;
      } else {
        // The transform's local position takes part too, so a positional shake of it shows.
        const lr::Vec3 moved = object.GetTransform().LocalPosition();
        r = {rr->reference.x + rr->offset.x + moved.x + rr->anchor.x * room.x,
             rr->reference.y + rr->offset.y + moved.y + rr->anchor.y * room.y,
             rr->reference.width + rr->stretch.x * room.x, rr->reference.height + rr->stretch.y * room.y};
      }
      if (rr->scale != 1.0f) {
        const float w = r.width * rr->scale, h = r.height * rr->scale;
        r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
      }
      ui->SetLocalRect(r);
      // Where the animations leave it: a bar sliding in takes taps at its buttons' places already.
      const Rect resting = rr->frame ? r : Resting(*rr, room);
      ui->SetRestingRect(resting == r ? std::nullopt : std::optional<Rect>(resting));
      own = r;
    }
    if (rr && rr->stackChildren) Stack(*rr, own.height);
    const lr::Vec2 childRoom = rr && rr->frame
                                   ? lr::Vec2(own.width - ScreenReferenceWidth, own.height - ScreenReferenceHeight)
                                   : lr::Vec2(0.0f, 0.0f);
    for (Transform* child : object.GetTransform().Children()) Place(child->Owner(), own, childRoom);
  }

  // The rectangle without the animations' offset, scale and shake.
  static Rect Resting(const ReferenceRect& rr, lr::Vec2 room) {
    return {rr.reference.x + rr.anchor.x * room.x, rr.reference.y + rr.anchor.y * room.y,
            rr.reference.width + rr.stretch.x * room.x, rr.reference.height + rr.stretch.y * room.y};
  }

  static void Stack(ReferenceRect& list, float height) {
    list.shownHeight = height;
    float top = height + list.scroll;
    float content = 0.0f;
    for (Transform* child : list.GetTransform().Children()) {
      auto* rr = child->Owner().GetComponent<ReferenceRect>();
      if (!rr || child->Owner().IsDestroying()) continue;
      top -= rr->reference.height;
      rr->reference.y = top;
      content += rr->reference.height + list.gap;
      const bool inside = top >= -0.5f && top + rr->reference.height <= height + 0.5f;
      if (child->Owner().ActiveSelf() != inside) child->Owner().SetActive(inside);
      top -= list.gap;
    }
    list.contentHeight = std::max(0.0f, content - list.gap);
  }
};

// Drags a stacked list up and down while the pointer went down inside it.
class ScrollArea : public lr::Component {
 public:
  void OnUpdate() override {
    auto* list = GetComponent<ReferenceRect>();
    if (!list) return;
    const lr::PointerState& p = lr::Pointer::State();
    const Rect area = lr::UiScreenRect(GetGameObject());
    if (p.PressedThisFrame && area.Contains(p.Position)) {
      dragging = true;
      lastY = p.Position.y;
    }
    if (!p.Down) dragging = false;
    if (!dragging || area.height <= 0) return;
    const float shown = list->shownHeight > 0 ? list->shownHeight : list->reference.height;
    const float perUnit = area.height / shown;
    list->scroll += (p.Position.y - lastY) / perUnit;
    lastY = p.Position.y;
    const float most = std::max(0.0f, list->contentHeight - shown);
    list->scroll = std::clamp(list->scroll, 0.0f, most);
  }

 private:
  bool dragging = false;
  float lastY = 0.0f;
};

// A hint shown in an input field while it is empty.
class Placeholder : public lr::Component {
 public:
  lr::Ref<lr::InputField> field;
  lr::Ref<lr::Label> hint;
  void OnLateUpdate() override {
    if (field && hint) hint->SetEnabled(field->Text().empty());
  }
};

// --- Building blocks ------------------------------------------------------------------------------

GameObject& Node(const std::string& name, Transform& parent, Rect reference) {
  GameObject& object = GameObject::Create(name, &parent);
  object.AddComponent<lr::UiRect>();
  object.AddComponent<ReferenceRect>().reference = reference;
  return object;
}

// Keeps a frame's child towards the given edges (see ReferenceRect::anchor and stretch).
GameObject& Anchored(GameObject& object, lr::Vec2 anchor, lr::Vec2 stretch = {0.0f, 0.0f}) {
  auto* rr = object.GetComponent<ReferenceRect>();
  rr->anchor = anchor;
  rr->stretch = stretch;
  return object;
}
constexpr lr::Vec2 kTop{0.5f, 1.0f}, kBottom{0.5f, 0.0f}, kTopLeft{0.0f, 1.0f}, kTopRight{1.0f, 1.0f},
    kRight{1.0f, 0.5f};

GameObject& FullScreen(const std::string& name, Transform& parent) {
  GameObject& object = GameObject::Create(name, &parent);
  object.AddComponent<lr::UiRect>().SetFillsParent(true);
  return object;
}

GameObject& Frame(Transform& parent) {
  GameObject& object = GameObject::Create("Frame", &parent);
  object.AddComponent<lr::UiRect>();
  object.AddComponent<ReferenceRect>().frame = true;
  return object;
}

bool IsShape(const std::string& sprite) {
  return sprite == icons::Rounded || sprite == icons::Pill || sprite == icons::Disc;
}

lr::Image& Paint(GameObject& object, Colour colour, const char* sprite = icons::Rounded) {
  std::string name = sprite;
  if (const auto* rr = object.GetComponent<ReferenceRect>(); rr && IsShape(name))
    name = icons::ShapeSprite(name, rr->reference.width, rr->reference.height);
  auto& image = object.AddComponent<lr::Image>(name);
  image.SetColour(colour);
  return image;
}

lr::Image& Icon(Transform& parent, const char* sprite, Rect reference, Colour colour = Text) {
  return Paint(Node(std::string("Icon ") + sprite, parent, reference), colour, sprite);
}

template <class L = lr::RtlLabel>
L& Words(Transform& parent, const std::string& name, Rect reference, const std::string& text, float fontMax,
         Colour colour = Text, lr::HorizontalAlign align = lr::HorizontalAlign::Center) {
  GameObject& object = Node(name, parent, reference);
  auto& label = object.AddComponent<L>();
  label.SetText(text);
  label.SetColour(colour);
  label.SetAutoSize(true);
  label.SetAutoSizeRange(14.0f, fontMax);
  label.SetFontSize(fontMax);
  label.SetAlignment({align, lr::VerticalAlign::Middle});
  return label;
}

// The handler's own name, which the button carries so scripts and the autoplay bot find it.
const char* HandlerNameOf(void (UI_Manager::*handler)()) {
  using H = void (UI_Manager::*)();
  static const std::pair<H, const char*> names[] = {
      {&UI_Manager::PlayGame, "PlayGame"},
      {&UI_Manager::PauseGame, "PauseGame"},
      {&UI_Manager::ResumeGame, "ResumeGame"},
      {&UI_Manager::RestartRun, "RestartRun"},
      {&UI_Manager::RestartGame, "RestartGame"},
      {&UI_Manager::WatchAdd, "WatchAdd"},
      {&UI_Manager::QuitGame, "QuitGame"},
      {&UI_Manager::AppleLogIn, "AppleLogIn"},
      {&UI_Manager::AndroidSignIn, "AndroidSignIn"},
      {&UI_Manager::ActivateLobbyPanel, "ActivateLobbyPanel"},
      {&UI_Manager::ActivatePlayerIdPanel, "ActivatePlayerIdPanel"},
      {&UI_Manager::ActivateLeaderBoardPanel, "ActivateLeaderBoardPanel"},
      {&UI_Manager::GoToWebSite, "GoToWebSite"},
  };
  for (const auto& [h, name] : names)
    if (h == handler) return name;
  return "";
}
// A button: a tinted shape, an optional icon and caption, and its handler followed by the tap sound.
template <class Handler>
lr::Button& MakeButton(Transform& parent, const std::string& name, Rect reference, Colour colour,
                       const char* shape, const char* icon, const std::string& caption, Handler handler,
                       bool tapSound = true) {
  GameObject& object = Node(name, parent, reference);
  Paint(object, colour, shape);
  auto& button = object.AddComponent<lr::Button>();
  button.SetHandlerName(HandlerNameOf(handler));
  const float w = reference.width, h = reference.height;
  if (icon && caption.empty()) {
    const float side = std::min(w, h) * 0.62f;
    Icon(object.GetTransform(), icon, {(w - side) * 0.5f, (h - side) * 0.5f, side, side});
  } else if (icon) {
    const float side = h * 0.56f;
    Icon(object.GetTransform(), icon, {w - side - h * 0.3f, (h - side) * 0.5f, side, side});
    Words(object.GetTransform(), "Caption", {h * 0.3f, h * 0.12f, w - side - h * 0.8f, h * 0.76f}, caption, h * 0.5f);
  } else if (!caption.empty()) {
    Words(object.GetTransform(), "Caption", {h * 0.25f, h * 0.12f, w - h * 0.5f, h * 0.76f}, caption, h * 0.5f);
  }
  button.AddPersistentListener([handler] {
    if (UI_Manager* ui = UI_Manager::Instance()) (ui->*handler)();
  });
  if (tapSound)
    button.AddPersistentListener([] {
      if (UI_Manager* ui = UI_Manager::Instance()) ui->OnButtonTappedEffect();
    });
  return button;
}

// A counter: a dark chip with an icon and a number. Returns the number's label; its parent is the chip.
lr::Label& Counter(Transform& parent, const std::string& name, Rect reference, const char* icon, Colour iconColour) {
  GameObject& chip = Node(name, parent, reference);
  Paint(chip, Chip, icons::Pill);
  const float h = reference.height, side = h * 0.66f;
  Icon(chip.GetTransform(), icon, {h * 0.2f, (h - side) * 0.5f, side, side}, iconColour);
  return Words<lr::Label>(chip.GetTransform(), "Value", {h * 0.2f + side, h * 0.14f, reference.width - side - h * 0.45f, h * 0.72f},
                          "0", h * 0.58f);
}

GameObject& CardNode(Transform& parent, const std::string& name, Rect reference) {
  GameObject& edge = Node(name, parent, reference);
  Paint(edge, CardEdge);
  GameObject& inner = Node("Inner", edge.GetTransform(), {6, 6, reference.width - 12, reference.height - 12});
  Paint(inner, Card);
  return edge;
}

lr::InputField& TextField(Transform& parent, const std::string& name, Rect reference, int limit,
                          const std::string& hint = "") {
  GameObject& object = Node(name, parent, reference);
  Paint(object, Field);
  auto& field = object.AddComponent<lr::InputField>();
  if (!hint.empty()) {
    auto& placeholder = object.AddComponent<Placeholder>();
    placeholder.field = &field;
    placeholder.hint = &Words(object.GetTransform(), "Hint", {30, 12, reference.width - 60, reference.height - 24}, hint,
                              reference.height * 0.42f, {0.55f, 0.58f, 0.70f, 1.0f});
  }
  field.SetCharacterLimit(limit);
  auto& label = Words(object.GetTransform(), "Text", {30, 12, reference.width - 60, reference.height - 24}, "",
                      reference.height * 0.5f, FieldText);
  field.SetTextLabel(&label);
  return field;
}

std::shared_ptr<lr::AnimatorController> Controller() { return std::make_shared<lr::AnimatorController>(); }

// A state that does nothing: where an animator rests until a one-shot is played.
lr::AnimatorState Rest(std::string name) {
  lr::AnimatorState state;
  state.Name = std::move(name);
  state.Pose = [](const lr::PoseContext&) {};
  return state;
}

// --- The row template -----------------------------------------------------------------------------

void BuildLeaderBoardItem(GameObject& root) {
  constexpr float W = 960, H = 112;
  root.AddComponent<lr::UiRect>();
  root.AddComponent<ReferenceRect>().reference = {0, 0, W, H};
  Paint(root, Card);
  auto& item = root.AddComponent<LeaderBoardItem>();
  GameObject& badge = Node("Badge", root.GetTransform(), {W - 128, 16, 96, 80});
  Paint(badge, Accent, icons::Pill);
  item.numberRTL = &Words(badge.GetTransform(), "Number", {8, 6, 80, 68}, "", 46);
  item.nickNameRTL = &Words(root.GetTransform(), "NickName", {250, 14, W - 400, 84}, "", 46, Text, lr::HorizontalAlign::Right);
  // Names come in any script: a Latin one read right to left would show its "..." on the wrong end.
  item.nickNameRTL->SetDirectionFromText(true);
  Icon(root.GetTransform(), icons::Ball, {186, 30, 52, 52}, Gold);
  item.totalScoreRTL = &Words(root.GetTransform(), "Score", {24, 14, 160, 84}, "", 44, Gold, lr::HorizontalAlign::Left);
}

// --- The screen's panels ---------------------------------------------------------------------------

struct Lobby {
  lr::Ref<ReferenceRect> top, side, bottom;
};

GameObject& Panel(UI_Manager& ui, Transform& canvas, const std::string& name, PanelName key, bool backdrop) {
  GameObject& panel = FullScreen(name, canvas);
  if (backdrop) {
    Paint(panel, Backdrop, "");
    panel.GetComponent<lr::UiRect>()->SetBlocksPointer(true);
  }
  ui.panels.push_back({key, &panel});
  return panel;
}

Lobby BuildLobbyPanel(UI_Manager& ui, Transform& canvas) {
  GameObject& panel = Panel(ui, canvas, "Lobby", PanelName::Lobby, false);
  Transform& frame = Frame(panel.GetTransform()).GetTransform();
  Lobby lobby;

  GameObject& top = Anchored(Node("TopBar", frame, {0, 1540, 1080, 360}), kTopLeft);
  lobby.top = top.GetComponent<ReferenceRect>();
  Transform& t = top.GetTransform();
  lr::Label& energy = Counter(t, "Energy", {36, 200, 330, 130}, icons::Energy, Gold);
  ui.playerEnergyLabels.push_back(&energy);
  ui.energyButton = &MakeButton(*energy.GetTransform().Parent(), "EnergyButton",
                                {236, 22, 86, 86}, Go, icons::Disc, icons::Plus, "", &UI_Manager::WatchAdd);
  ui.totalCollectedBallsLabels.push_back(&Counter(t, "Balls", {384, 200, 320, 130}, icons::Ball, Gold));
  ui.totalCollectedTicketsLabels.push_back(&Counter(t, "Tickets", {722, 200, 320, 130}, icons::Ticket, Accent));
  lr::Button& plate = MakeButton(t, "Profile", {36, 40, 1006, 130}, Chip, icons::Pill, nullptr, "",
                                 &UI_Manager::ActivatePlayerIdPanel);
  Icon(plate.GetTransform(), icons::Person, {900, 25, 80, 80});
  ui.nickNameRTLs.push_back(&Words(plate.GetTransform(), "NickName", {40, 18, 840, 94}, "", 60, Text, lr::HorizontalAlign::Right));

  GameObject& side = Anchored(Node("SideButtons", frame, {900, 900, 150, 620}), kRight);
  lobby.side = side.GetComponent<ReferenceRect>();
  Transform& s = side.GetTransform();
  GameObject& music = Node("Music", s, {6, 480, 136, 136});
  Paint(music, Calm, icons::Disc);
  GameObject& musicIcon = Node("Icon", music.GetTransform(), {30, 30, 76, 76});
  auto& toggle = music.AddComponent<MusicButton>();
  toggle.buttonImage = &Paint(musicIcon, Text, icons::MusicOn);
  toggle.musicEnabled = icons::MusicOn;
  toggle.musicDisabled = icons::MusicOff;
  auto& musicButton = music.AddComponent<lr::Button>();
  musicButton.SetHandlerName("EnableOrDisableBackgroundMusic");
  musicButton.AddPersistentListener(toggle, [&toggle] { toggle.EnableOrDisableBackgroundMusic(); });
  musicButton.AddPersistentListener([] {
    if (UI_Manager* u = UI_Manager::Instance()) u->OnButtonTappedEffect();
  });
  MakeButton(s, "LeaderBoardButton", {6, 320, 136, 136}, Gold, icons::Disc, icons::Trophy, "",
             &UI_Manager::ActivateLeaderBoardPanel);
  ui.homePageButton = &MakeButton(s, "HomePageButton", {6, 160, 136, 136}, Calm, icons::Disc, icons::Home, "",
                                  &UI_Manager::GoToWebSite);

  GameObject& bottom = Anchored(Node("BottomBar", frame, {0, 90, 1080, 300}), kBottom);
  lobby.bottom = bottom.GetComponent<ReferenceRect>();
  // "Start"
  MakeButton(bottom.GetTransform(), "PlayButton", {220, 50, 640, 200}, Go, icons::Pill, icons::Play,
             "\u0627\u0628\u062f\u0623", &UI_Manager::PlayGame);
  return lobby;
}

void BuildGamePlayPanel(UI_Manager& ui, Transform& canvas) {
  GameObject& panel = Panel(ui, canvas, "GamePlay", PanelName::GamePlay, false);
  Transform& frame = Frame(panel.GetTransform()).GetTransform();
  lr::Label& balls = Counter(frame, "CurrentBalls", {36, 1750, 300, 124}, icons::Ball, Gold);
  Anchored(balls.GetTransform().Parent()->Owner(), kTopLeft);
  ui.currentCollectedBallsLabels.push_back(&balls);
  lr::Label& tickets = Counter(frame, "CurrentTickets", {356, 1750, 300, 124}, icons::Ticket, Accent);
  Anchored(tickets.GetTransform().Parent()->Owner(), kTopLeft);
  ui.currentCollectedTicketsLabels.push_back(&tickets);
  // The pulse of a collected ticket, on the counter's chip.
  GameObject& chip = tickets.GetTransform().Parent()->Owner();
  lr::Ref<ReferenceRect> chipRect = chip.GetComponent<ReferenceRect>();
  auto pulse = Controller();
  pulse->AddState(Rest("Rest"));
  pulse->AddState(lr::OneShotCurve("TicketCollected", 0.35f,
                                   lr::Curve::Keys({{0, 1}, {0.35f, 1.3f}, {1, 1}}, lr::Ease::OutQuad),
                                   [chipRect](float v, const lr::PoseContext&) {
                                     if (chipRect) chipRect->scale = v;
                                   }));
  chip.AddComponent<lr::Animator>(pulse);

  // The distance run, under the counters.
  lr::Label& distance = Counter(frame, "Distance", {36, 1610, 300, 120}, icons::Flag, Text);
  Anchored(distance.GetTransform().Parent()->Owner(), kTopLeft);
  distance.GetGameObject().AddComponent<DistanceCounter>().label = &distance;

  Anchored(MakeButton(frame, "PauseButton", {914, 1750, 130, 124}, Chip, icons::Pill, icons::Pause, "",
                      &UI_Manager::PauseGame)
               .GetGameObject(),
           kTopRight);

  // The step-jumping gauge: a vertical bar filled from the bottom, its colour following the value, over
  // its safe band (the part outside the band is shaded red).
  GameObject& gauge = Anchored(Node("StepJumping", frame, {920, 520, 120, 820}), kRight);
  Paint(gauge, Chip, icons::Pill);
  GameObject& track = Node("Track", gauge.GetTransform(), {26, 26, 68, 768});
  Paint(track, {0.19f, 0.74f, 0.36f, 0.45f}, icons::Pill);
  auto outside = [&](const char* name, lr::FillOrigin origin) -> lr::Image& {
    GameObject& part = Node(name, gauge.GetTransform(), {26, 26, 68, 768});
    auto& image = Paint(part, {0.89f, 0.26f, 0.27f, 0.55f}, icons::Pill);
    image.SetType(lr::ImageType::Filled);
    image.SetOrigin(origin);
    image.SetFillAmount(0.0f);
    return image;
  };
  lr::Image& below = outside("BelowBand", lr::FillOrigin::Bottom);
  lr::Image& above = outside("AboveBand", lr::FillOrigin::Top);
  GameObject& fill = Node("Fill", gauge.GetTransform(), {40, 26, 40, 768});
  auto& fillImage = Paint(fill, Go, icons::Pill);
  fillImage.SetType(lr::ImageType::Filled);
  fillImage.SetOrigin(lr::FillOrigin::Bottom);
  fillImage.SetFillAmount(0.5f);
  // "Tap!", on a dark chip of its own so it reads over sky and track alike.
  GameObject& hint = Node("HintChip", gauge.GetTransform(), {-110, 836, 240, 100});
  Paint(hint, {0.04f, 0.05f, 0.14f, 0.82f}, icons::Pill);
  Words(hint.GetTransform(), "Hint", {16, 8, 208, 84}, "\u0627\u0636\u063a\u0637!", 64, Gold);
  auto& panelComponent = gauge.AddComponent<StepJumpingPanel>();
  panelComponent.stepJumpingFillImage = &fillImage;
  panelComponent.belowBandImage = &below;
  panelComponent.aboveBandImage = &above;
  panelComponent.stepJumpingGradient = lr::Gradient(
      {{Stop, 0.0f}, {Accent, 0.25f}, {Go, 0.5f}, {Accent, 0.75f}, {Stop, 1.0f}}, {{1.0f, 0.0f}});
  ui._stepJumpingPanel = &panelComponent;
  gauge.SetActive(false);
}

void BuildAndroidLogInPanel(UI_Manager& ui, Transform& canvas) {
  GameObject& panel = Panel(ui, canvas, "AndroidLogIn", PanelName::AndroidLogIn, true);
  Transform& frame = Frame(panel.GetTransform()).GetTransform();
  Transform& card = CardNode(frame, "Card", {80, 620, 920, 720}).GetTransform();
  // "Welcome" / "Choose a name for yourself"
  Words(card, "Title", {60, 560, 800, 120}, "\u0645\u0631\u062d\u0628\u064b\u0627 \u0628\u0643", 84, Gold);
  Words(card, "Prompt", {60, 440, 800, 100},
        "\u0627\u062e\u062a\u0631 \u0627\u0633\u0645\u064b\u0627 \u0644\u0643 \u0641\u064a \u0627\u0644\u0644\u0639\u0628\u0629", 56, SoftText);
  // "Your name here"
  auto& field = TextField(card, "NickNameField", {70, 270, 780, 140}, 20, "\u0627\u0643\u062a\u0628 \u0627\u0633\u0645\u0643 \u0647\u0646\u0627");
  ui.nickNameInputText = &field;
  // "Confirm"
  MakeButton(card, "SignInButton", {190, 70, 540, 150}, Go, icons::Pill, nullptr, "\u062a\u0623\u0643\u064a\u062f",
             &UI_Manager::AndroidSignIn);
}

void BuildWaitingPanel(UI_Manager& ui, Transform& canvas) {
  GameObject& panel = Panel(ui, canvas, "Waiting", PanelName::Waiting, true);
  panel.GetComponent<lr::Image>()->SetColour({0.05f, 0.07f, 0.17f, 1.0f});
  Transform& frame = Frame(panel.GetTransform()).GetTransform();

  GameObject& logo = Node("Logo", frame, {240, 860, 600, 600});
  lr::Ref<ReferenceRect> logoRect = logo.GetComponent<ReferenceRect>();
  Paint(logo, Accent, icons::Emblem);
  auto loop = Controller();
  loop->AddState(lr::LoopCurve("LogoLoop", 1.6f, lr::Curve::Sine(0.06f, 0.0f, 1.0f),
                               [logoRect](float v, const lr::PoseContext&) {
                                 if (logoRect) logoRect->scale = v;
                               }));
  auto& animator = logo.AddComponent<lr::Animator>(loop);
  // The logo moves while the game waits, also at time scale 0.
  animator.SetUpdateMode(lr::UpdateMode::Unscaled);
  logo.AddComponent<Logo>().animator = &animator;

  // "Lane runner"
  Words(frame, "Title", {90, 660, 900, 170}, "\u0639\u062f\u0651\u0627\u0621 \u0627\u0644\u0645\u0633\u0627\u0631\u0627\u062a", 120, Text);
  // "Loading..."
  Words(frame, "Loading", {190, 420, 700, 110}, "\u062c\u0627\u0631\u064d \u0627\u0644\u062a\u062d\u0645\u064a\u0644...", 60, SoftText);
}

void BuildPlayerIdPanel(UI_Manager& ui, Transform& canvas) {
  GameObject& panel = Panel(ui, canvas, "PlayerId", PanelName::PlayerId, true);
  Transform& frame = Frame(panel.GetTransform()).GetTransform();
  Transform& card = CardNode(frame, "Card", {60, 490, 960, 1000}).GetTransform();
  Icon(card, icons::Person, {400, 780, 160, 160}, Gold);
  ui.nickNameRTLs.push_back(&Words(card, "NickName", {60, 660, 840, 110}, "", 80, Text));
  lr::Label& energy = Counter(card, "Energy", {300, 510, 360, 120}, icons::Energy, Gold);
  ui.playerEnergyLabels.push_back(&energy);
  // "Player number"
  Words(card, "IdCaption", {60, 390, 840, 90}, "\u0631\u0642\u0645 \u0627\u0644\u0644\u0627\u0639\u0628", 54, SoftText);
  auto& field = TextField(card, "PlayerIdField", {50, 260, 860, 120}, 0);
  field.AddPersistentChangeListener([](const std::string&) {
    if (UI_Manager* u = UI_Manager::Instance()) u->OnPlayerIdInputFieldValueChanged();
  });
  // The identifier once, in the field a player selects it from to copy it.
  ui.playerIdInputText = &field;
  // "Restart the game"
  MakeButton(card, "RestartButton", {490, 80, 420, 150}, Stop, icons::Pill, icons::Restart,
             "\u0625\u0639\u0627\u062f\u0629 \u0627\u0644\u062a\u0634\u063a\u064a\u0644", &UI_Manager::RestartGame);
  // "Back"
  MakeButton(card, "BackButton", {50, 80, 420, 150}, Calm, icons::Pill, icons::Back, "\u0631\u062c\u0648\u0639",
             &UI_Manager::ActivateLobbyPanel);
}

void BuildAppleLogInPanel(UI_Manager& ui, Transform& canvas) {
  GameObject& panel = Panel(ui, canvas, "AppleLogIn", PanelName::AppleLogIn, true);
  Transform& frame = Frame(panel.GetTransform()).GetTransform();
  Transform& card = CardNode(frame, "Card", {80, 700, 920, 560}).GetTransform();
  // "Sign in" / "Sign in with your account to keep your progress"
  Words(card, "Title", {60, 400, 800, 120}, "\u062a\u0633\u062c\u064a\u0644 \u0627\u0644\u062f\u062e\u0648\u0644", 84, Gold);
  Words(card, "Prompt", {60, 270, 800, 110},
        "\u0633\u062c\u0651\u0644 \u0627\u0644\u062f\u062e\u0648\u0644 \u0628\u062d\u0633\u0627\u0628\u0643 "
        "\u0644\u062d\u0641\u0638 \u062a\u0642\u062f\u0645\u0643",
        52, SoftText);
  lr::Button& signIn =
      MakeButton(card, "AppleLogInButton", {160, 70, 600, 150}, Text, icons::Pill, nullptr, "", &UI_Manager::AppleLogIn);
  // "Sign in"
  Words(signIn.GetTransform(), "Caption", {40, 20, 520, 110},
        "\u062a\u0633\u062c\u064a\u0644 \u0627\u0644\u062f\u062e\u0648\u0644", 60, FieldText);
}

void BuildLeaderBoardPanel(UI_Manager& ui, Transform& canvas) {
  GameObject& panel = Panel(ui, canvas, "LeaderBoard", PanelName::LeaderBoard, true);
  Transform& frame = Frame(panel.GetTransform()).GetTransform();
  Anchored(Icon(frame, icons::Trophy, {470, 1700, 140, 140}, Gold).GetGameObject(), kTop);
  // "Top players"
  Anchored(Words(frame, "Title", {140, 1580, 800, 120}, "\u0627\u0644\u0645\u062a\u0635\u062f\u0631\u0648\u0646", 90, Text)
               .GetGameObject(),
           kTop);
  // The rows take whatever height the screen has between the title and the button.
  GameObject& list = Anchored(Node("Rows", frame, {60, 300, 960, 1250}), kBottom, {0.0f, 1.0f});
  auto& listRect = *list.GetComponent<ReferenceRect>();
  listRect.stackChildren = true;
  listRect.gap = 14;
  list.AddComponent<ScrollArea>();
  auto& board = panel.AddComponent<LeaderBoard>();
  board.leaderBoardItemTemplate = lr::Templates::Load(LeaderBoardItemPath);
  board.container = &list;
  ui.leaderBoard = &board;
  // "Back"
  Anchored(MakeButton(frame, "BackButton", {290, 100, 500, 150}, Calm, icons::Pill, icons::Back,
                      "\u0631\u062c\u0648\u0639", &UI_Manager::ActivateLobbyPanel)
               .GetGameObject(),
           kBottom);
}

// Slides the lobby's bars out ("CloseLobby", before a run) and back in ("Idle").
std::shared_ptr<lr::AnimatorController> LobbyController(const Lobby& lobby) {
  auto apply = [lobby](float out, const lr::PoseContext&) {
    if (lobby.top) lobby.top->offset = {0, 420 * out};
    if (lobby.side) lobby.side->offset = {260 * out, 0};
    if (lobby.bottom) lobby.bottom->offset = {0, -420 * out};
  };
  auto controller = Controller();
  controller->AddState(lr::OneShotCurve("Idle", 0.45f, lr::Curve::Eased(1, 0, lr::Ease::OutCubic), apply));
  controller->AddState(lr::OneShotCurve("CloseLobby", 0.35f, lr::Curve::Eased(0, 1, lr::Ease::InCubic), apply));
  return controller;
}

GameObject& Canvas(const std::string& name, Transform* parent, int sortOrder) {
  GameObject& root = GameObject::Create(name, parent);
  root.AddComponent<lr::Canvas>().SetSortOrder(sortOrder);
  root.AddComponent<ScreenLayout>();
  return root;
}

}  // namespace

lr::GameObject& BuildScreen(lr::Transform* parent) {
  icons::RegisterIcons();
  if (!lr::Templates::Load(LeaderBoardItemPath)) lr::Templates::Register(LeaderBoardItemPath, BuildLeaderBoardItem);
  GameObject& root = Canvas("UI_Manager", parent, 0);
  auto& ui = root.AddComponent<UI_Manager>();
  Transform& canvas = root.GetTransform();
  const Lobby lobby = BuildLobbyPanel(ui, canvas);
  BuildGamePlayPanel(ui, canvas);
  BuildAndroidLogInPanel(ui, canvas);
  BuildPlayerIdPanel(ui, canvas);
  BuildAppleLogInPanel(ui, canvas);
  BuildLeaderBoardPanel(ui, canvas);
  // Last, so it lies above the others whenever it is shown with them.
  BuildWaitingPanel(ui, canvas);
  root.AddComponent<lr::Animator>(LobbyController(lobby));
  ui.DeactivateAllPanels();
  return root;
}

lr::GameObject& BuildMessageBox(lr::Transform* parent) {
  icons::RegisterIcons();
  GameObject& root = Canvas("MassageBoxManager", parent, 10);
  auto& box = root.AddComponent<MassageBoxManager>();

  GameObject& background = FullScreen("Background", root.GetTransform());
  background.GetComponent<lr::UiRect>()->SetBlocksPointer(true);
  lr::Ref<lr::Image> dim = &Paint(background, {0.0f, 0.0f, 0.04f, 0.0f}, "");
  auto fade = Controller();
  fade->AddState(lr::OneShotCurve("FadeIn", 0.25f, lr::Curve::Eased(0.0f, 0.62f, lr::Ease::OutQuad),
                                  [dim](float a, const lr::PoseContext&) {
                                    if (dim) dim->SetColour({0.0f, 0.0f, 0.04f, a});
                                  }));
  auto& backgroundAnimator = background.AddComponent<lr::Animator>(fade);
  // Messages come up over a paused game: their animations run on unscaled time.
  backgroundAnimator.SetUpdateMode(lr::UpdateMode::Unscaled);
  box.backgroundAnimator = &backgroundAnimator;

  Transform& frame = Frame(root.GetTransform()).GetTransform();
  // In the upper part of the screen (to the left on a screen on its side), so a crashed runner lying on
  // the track stays in sight below or beside it.
  GameObject& card = Anchored(CardNode(frame, "Box", {70, 880, 940, 640}), kTopLeft);
  lr::Ref<ReferenceRect> cardRect = card.GetComponent<ReferenceRect>();
  auto bounce = Controller();
  bounce->AddState(lr::OneShotCurve("BounceIn", 0.4f, lr::Curve::Eased(0.55f, 1.0f, lr::Ease::OutBack),
                                    [cardRect](float v, const lr::PoseContext&) {
                                      if (cardRect) cardRect->scale = v;
                                    }));
  auto& boxAnimator = card.AddComponent<lr::Animator>(bounce);
  boxAnimator.SetUpdateMode(lr::UpdateMode::Unscaled);
  box.BoxAnimator = &boxAnimator;
  Transform& c = card.GetTransform();
  box.contentRTL = &Words(c, "Content", {50, 230, 840, 370}, "", 62, Text);

  auto button = [&c](const std::string& name, Rect r, Colour colour, const std::string& caption) -> lr::Button& {
    GameObject& object = Node(name, c, r);
    Paint(object, colour, icons::Pill);
    Words(object.GetTransform(), "Caption", {30, 18, r.width - 60, r.height - 36}, caption, r.height * 0.5f);
    return object.AddComponent<lr::Button>();
  };
  box.acceptButton = &button("AcceptButton", {500, 60, 380, 150}, Go, "\u0646\u0639\u0645");          // "Yes"
  box.rejectButton = &button("RejectButton", {60, 60, 380, 150}, Stop, "\u0644\u0627");                // "No"
  box.okButton = &button("OkButton", {280, 60, 380, 150}, Calm, "\u062d\u0633\u0646\u064b\u0627");  // "OK"
  box.okButton->GetGameObject().SetActive(false);
  box.acceptButton->SetHandlerName("accept");
  box.rejectButton->SetHandlerName("reject");
  box.okButton->SetHandlerName("ok");

  // The red flash of a hit, over everything and gone in a third of a second.
  GameObject& hit = FullScreen("HitFlash", root.GetTransform());
  lr::Ref<lr::Image> hitImage = &Paint(hit, {0.9f, 0.12f, 0.1f, 0.0f}, "");
  hitImage->SetEnabled(false);
  auto flash = Controller();
  flash->AddState(Rest("Rest"));
  flash->AddState(lr::OneShotCurve("Flash", 0.35f, lr::Curve::Keys({{0, 0.55f}, {1, 0.0f}}, lr::Ease::OutQuad),
                                   [hitImage](float a, const lr::PoseContext&) {
                                     if (!hitImage) return;
                                     hitImage->SetColour({0.9f, 0.12f, 0.1f, a});
                                     // Not drawn at all once faded: a whole-screen blend costs every frame.
                                     hitImage->SetEnabled(a > 0.004f);
                                   }));
  auto& flashAnimator = hit.AddComponent<lr::Animator>(flash);
  flashAnimator.SetUpdateMode(lr::UpdateMode::Unscaled);

  // The run's result, above the game-over message.
  GameObject& result = Anchored(Node("RunResult", frame, {70, 1550, 940, 150}), kTopLeft);
  auto& shown = root.AddComponent<RunResult>();
  shown.panel = &result;
  shown.flash = &flashAnimator;
  Transform& r = result.GetTransform();
  GameObject& mark = Node("NewBest", r, {634, 0, 306, 150});
  Paint(mark, Gold, icons::Pill);
  shown.newBestMark = &mark;
  shown.distanceLabel = &Counter(r, "Distance", {0, 10, 300, 130}, icons::Flag, Text);
  shown.ballsLabel = &Counter(r, "Balls", {320, 10, 300, 130}, icons::Ball, Gold);
  shown.bestLabel = &Counter(r, "Best", {640, 10, 294, 130}, icons::Trophy, Gold);
  // The chips are dark and see-through on the game; over the dimmed screen they need more body.
  for (Transform* chip : r.Children())
    if (auto* image = chip->Owner().GetComponent<lr::Image>(); image && chip->Owner().Name() != "NewBest")
      image->SetColour({0.10f, 0.12f, 0.28f, 0.96f});

  background.SetActive(false);
  card.SetActive(false);
  result.SetActive(false);
  return root;
}

AudioManager& BuildAudioManager(std::shared_ptr<lr::AudioDevice> device, lr::Transform* parent) {
  // The clips are shared by every source (and engine) that plays them. The short sounds are made here; the
  // two music loops take far longer, so they are made on the bank's worker, the lobby's first, and a source
  // asked to play before its loop is ready starts it when it is.
  RegisterGameSounds();
  std::vector<std::string> music;
  for (const std::string_view name : GameSoundNames)
    if (IsGameMusic(name)) music.emplace_back(name);
  std::stable_partition(music.begin(), music.end(), [](const std::string& name) { return name == "Lobby"; });
  lr::ClipBank::PrepareInBackground(music);
  GameObject& object = GameObject::Create("AudioManager", parent);
  auto& audio = object.AddComponent<AudioManager>();
  for (std::size_t i = 0; i < GameSoundNames.size(); ++i) {
    const std::string name(GameSoundNames[i]);
    GameObject& holder = GameObject::Create(name, &object.GetTransform());
    if (!lr::ClipBank::Has(name)) lr::Log::Error("AudioManager: no synthesised clip is named " + name);
    auto& source = holder.AddComponent<lr::AudioSource>(device);
    if (IsGameMusic(name)) source.SetClipWhenReady(name);
    else source.SetClip(lr::ClipBank::Clip(name));
    audio.playlist.push_back({static_cast<ClipName>(i), &source});
  }
  return audio;
}

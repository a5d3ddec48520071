// Layout rectangles and the choice of the widget a tap lands on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiHitTest.h"
#include "platform/ui/UiRect.h"

namespace lr::test {
namespace {

std::string NameOf(const Component* c) { return c ? c->GetGameObject().Name() : "none"; }

GameObject& Widget(const std::string& name, GameObject& parent, Rect rect) {
  GameObject& o = GameObject::Create(name, &parent.GetTransform());
  o.AddComponent<UiRect>(rect);
  return o;
}

TEST(UiRect, ScreenRectAddsParentOffsetsAndFillsWhereAsked) {
  Engine engine;
  GameObject& root = GameObject::Create("canvas");
  root.AddComponent<Canvas>(Vec2(800, 600));
  GameObject& panel = Widget("panel", root, {100, 50, 400, 300});
  // No rectangle of its own: it covers its parent's.
  GameObject& group = GameObject::Create("group", &panel.GetTransform());
  GameObject& item = Widget("item", group, {10, 20, 30, 40});
  GameObject& cover = Widget("cover", panel, {5, 5, 5, 5});
  cover.GetComponent<UiRect>()->SetFillsParent(true);

  EXPECT_EQ(UiScreenRect(root), (Rect{0, 0, 800, 600}));
  EXPECT_EQ(UiScreenRect(group), (Rect{100, 50, 400, 300}));
  EXPECT_EQ(item.GetComponent<UiRect>()->ScreenRect(), (Rect{110, 70, 30, 40}));
  EXPECT_EQ(UiScreenRect(cover), (Rect{100, 50, 400, 300}));

  // A new screen size reaches everything that fills its parent.
  GameObject& full = Widget("full", root, {});
  full.GetComponent<UiRect>()->SetFillsParent(true);
  root.GetComponent<Canvas>()->SetScreenSize({1024, 768});
  EXPECT_EQ(UiScreenRect(full), (Rect{0, 0, 1024, 768}));
}

// One canvas, drawn in this order (later on top):
//   back     button (0,0)-(400,400)
//   front    button (200,200)-(600,600), over part of back
//   hidden   button over everything, object inactive
//   inert    button (0,0)-(100,100), not interactable, over back
//   off      button (300,0)-(400,100), component disabled, over back
//   panel    (500,0)-(800,300) holding child button "child" at local (50,50) size 100x100
//   modal    (550,350)-(800,600), blocks the pointer, over front's corner
//   field    input field (0,350)-(100,450), over back
class HitTest : public ::testing::Test {
 protected:
  Engine engine;
  GameObject& root = GameObject::Create("canvas");
  Canvas& canvas = root.AddComponent<Canvas>(Vec2(800, 600));

  void SetUp() override {
    Widget("back", root, {0, 0, 400, 400}).AddComponent<Button>();
    Widget("front", root, {200, 200, 400, 400}).AddComponent<Button>();
    GameObject& hidden = Widget("hidden", root, {0, 0, 800, 600});
    hidden.AddComponent<Button>();
    hidden.SetActive(false);
    Widget("inert", root, {0, 0, 100, 100}).AddComponent<Button>().SetInteractable(false);
    Widget("off", root, {300, 0, 100, 100}).AddComponent<Button>().SetEnabled(false);
    GameObject& panel = Widget("panel", root, {500, 0, 300, 300});
    Widget("child", panel, {50, 50, 100, 100}).AddComponent<Button>();
    Widget("modal", root, {550, 350, 250, 250}).GetComponent<UiRect>()->SetBlocksPointer(true);
    Widget("field", root, {0, 350, 100, 100}).AddComponent<InputField>();
  }
};

TEST_F(HitTest, PicksTheTopMostShownInteractableButton) {
  struct Case {
    Vec2 point;
    const char* button;
  };
  const Case cases[] = {
      {{50, 300}, "back"},
      {{300, 300}, "front"},    // both: front is drawn later
      {{500, 500}, "front"},
      {{50, 50}, "back"},       // under the non-interactable one
      {{350, 50}, "back"},      // under the disabled one
      {{560, 60}, "child"},     // child rectangle placed inside its parent's
      {{520, 20}, "none"},      // inside the panel, outside its child
      {{580, 400}, "none"},     // front lies under the blocking rectangle
      {{50, 380}, "none"},      // the input field over back is a tap target of its own
      {{400, 100}, "none"},     // right edge of back is outside it
      {{399.5f, 100}, "back"},
      {{-1, -1}, "none"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NameOf(UiHitTest(canvas, c.point)), c.button) << "at " << c.point.x << ", " << c.point.y;
  EXPECT_EQ(NameOf(UiHitTestInputField(canvas, {50, 380})), "field");
  EXPECT_EQ(NameOf(UiHitTestInputField(canvas, {50, 300})), "none");
}

TEST_F(HitTest, ChangesOfStateAreSeenAtTheNextTest) {
  Button* front = root.GetTransform().Find("front")->Owner().GetComponent<Button>();
  front->SetInteractable(false);
  EXPECT_EQ(NameOf(UiHitTest(canvas, {300, 300})), "back");
  front->SetInteractable(true);
  root.GetTransform().Find("hidden")->Owner().SetActive(true);
  EXPECT_EQ(NameOf(UiHitTest(canvas, {300, 300})), "hidden");
  root.SetActive(false);
  EXPECT_EQ(NameOf(UiHitTest(canvas, {300, 300})), "none");
}

// Canvases inside canvases, every widget with an image so the renderer draws it (later on top):
//   outer           canvas 800 x 600
//     base          button over the whole screen
//     middle        canvas
//       middleButton  button (200,0)-(400,600)
//       inner         canvas
//         innerButton   button (0,0)-(200,600)
//         innerField    input field (400,0)-(600,600)
//         innerBlocker  blocks the pointer, (600,0)-(800,600)
class NestedCanvases : public ::testing::Test {
 protected:
  Engine engine;
  Canvas* outer = nullptr;
  Canvas* middle = nullptr;
  Canvas* inner = nullptr;
  std::vector<GameObject*> widgets;

  void SetUp() override {
    GameObject& outerObject = GameObject::Create("outer");
    outer = &outerObject.AddComponent<Canvas>(Vec2(800, 600));
    Add("base", outerObject, {0, 0, 800, 600}).AddComponent<Button>();
    GameObject& middleObject = GameObject::Create("middle", &outerObject.GetTransform());
    middle = &middleObject.AddComponent<Canvas>(Vec2(800, 600));
    Add("middleButton", middleObject, {200, 0, 200, 600}).AddComponent<Button>();
    GameObject& innerObject = GameObject::Create("inner", &middleObject.GetTransform());
    inner = &innerObject.AddComponent<Canvas>(Vec2(800, 600));
    Add("innerButton", innerObject, {0, 0, 200, 600}).AddComponent<Button>();
    Add("innerField", innerObject, {400, 0, 200, 600}).AddComponent<InputField>();
    Add("innerBlocker", innerObject, {600, 0, 200, 600}).GetComponent<UiRect>()->SetBlocksPointer(true);
  }

  GameObject& Add(const std::string& name, GameObject& parent, Rect rect) {
    GameObject& o = Widget(name, parent, rect);
    o.AddComponent<Image>();
    widgets.push_back(&o);
    return o;
  }

  // The widget whose image the renderer draws last over the point, or "none".
  std::string DrawnOnTop(Vec2 point) {
    const DrawList list = CollectDrawList(engine, {800, 600}, RenderSettings{});
    std::string top = "none";
    for (const UiDraw& d : list.Ui) {
      if (d.What != UiDraw::Kind::Image || !d.Area.Contains(point)) continue;
      for (const GameObject* w : widgets)
        if (UiScreenRect(*w) == d.Area) top = w->Name();
    }
    return top;
  }
};

TEST_F(NestedCanvases, WidgetsInsideADisabledCanvasAtAnyDepthAreNotTargets) {
  struct Case {
    const char* name;
    bool outerOn, middleOn, innerOn;
    const char* buttons[4];  // at x = 100, 300, 500, 700
    const char* field;       // at x = 500
    const char* innerAlone;  // hit-testing the inner canvas by itself, at x = 100
  };
  const Case cases[] = {
      {"all enabled", true, true, true, {"innerButton", "middleButton", "none", "none"}, "innerField", "innerButton"},
      {"innermost disabled", true, true, false, {"base", "middleButton", "base", "base"}, "none", "none"},
      {"middle disabled, innermost enabled", true, false, true, {"base", "base", "base", "base"}, "none", "none"},
      {"both nested disabled", true, false, false, {"base", "base", "base", "base"}, "none", "none"},
      {"outer disabled, nested enabled", false, true, true, {"none", "none", "none", "none"}, "none", "none"},
  };
  const float xs[4] = {100, 300, 500, 700};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    outer->SetEnabled(c.outerOn);
    middle->SetEnabled(c.middleOn);
    inner->SetEnabled(c.innerOn);
    for (int i = 0; i < 4; ++i) {
      const Vec2 at{xs[i], 300};
      EXPECT_EQ(NameOf(UiHitTest(at)), c.buttons[i]) << "at x " << at.x;
      EXPECT_EQ(NameOf(UiHitTest(*outer, at)), c.buttons[i]) << "at x " << at.x;
      // What the tap lands on is what is drawn on top there: a button, or a field or a blocker that
      // stops it.
      const std::string drawn = DrawnOnTop(at);
      const bool drawnIsButton = drawn == "base" || drawn == "middleButton" || drawn == "innerButton";
      EXPECT_EQ(NameOf(UiHitTest(at)), drawnIsButton ? drawn : "none") << "drawn " << drawn << " at x " << at.x;
    }
    EXPECT_EQ(NameOf(UiHitTestInputField({500, 300})), c.field);
    EXPECT_EQ(NameOf(UiHitTest(*inner, {100, 300})), c.innerAlone);
  }
}

// Widgets on their way into place (later on top):
//   back      button (0,0)-(400,600)
//   bar       no button, drawn at (400,-150)-(800,150), resting at (400,0)-(800,300)
//     sliding   button at local (100,100) 200x100: drawn (500,-50)-(700,50), resting (500,100)-(700,200)
//   bouncing  button drawn (150,425)-(250,475), scaled down from its resting (100,400)-(300,500), over back
TEST(HitTestWhileSettling, AWidgetTakesTapsWhereItIsDrawnAndWhereItComesToRest) {
  Engine engine;
  GameObject& root = GameObject::Create("canvas");
  Canvas& canvas = root.AddComponent<Canvas>(Vec2(800, 600));
  Widget("back", root, {0, 0, 400, 600}).AddComponent<Button>();
  GameObject& bar = Widget("bar", root, {400, -150, 400, 300});
  bar.GetComponent<UiRect>()->SetRestingRect(Rect{400, 0, 400, 300});
  Widget("sliding", bar, {100, 100, 200, 100}).AddComponent<Button>();
  GameObject& bouncing = Widget("bouncing", root, {150, 425, 100, 50});
  bouncing.AddComponent<Button>();
  bouncing.GetComponent<UiRect>()->SetRestingRect(Rect{100, 400, 200, 100});

  struct Case {
    Vec2 point;
    const char* button;
  };
  const Case cases[] = {
      {{600, 20}, "sliding"},    // where it is drawn
      {{600, 150}, "sliding"},   // where its bar brings it: the child rests inside its parent's resting place
      {{600, 250}, "none"},      // the bar's resting place beyond its button
      {{450, 150}, "none"},
      {{120, 410}, "bouncing"},  // resting place only, over back: the later widget is still on top
      {{200, 450}, "bouncing"},
      {{120, 380}, "back"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NameOf(UiHitTest(canvas, c.point)), c.button) << "at " << c.point.x << ", " << c.point.y;

  // Settled (no resting rectangle of its own), the bar is where it is drawn, and so is its button.
  bar.GetComponent<UiRect>()->SetRestingRect(std::nullopt);
  EXPECT_EQ(NameOf(UiHitTest(canvas, {600, 150})), "none");
  EXPECT_EQ(NameOf(UiHitTest(canvas, {600, 20})), "sliding");
}

TEST(HitTestAcrossCanvases, TheTopCanvasTakesTheTapWhereItHasATarget) {
  Engine engine;
  GameObject& screen = GameObject::Create("screen");
  screen.AddComponent<Canvas>(Vec2(800, 600));
  Widget("play", screen, {0, 0, 800, 600}).AddComponent<Button>();
  KeepAcrossSceneLoads(screen);

  GameObject& box = GameObject::Create("box");
  Canvas& boxCanvas = box.AddComponent<Canvas>(Vec2(800, 600));
  Widget("ok", box, {300, 200, 200, 100}).AddComponent<Button>();

  // Same sort order: the later canvas is on top.
  EXPECT_EQ(NameOf(UiHitTest({400, 250})), "ok");
  EXPECT_EQ(NameOf(UiHitTest({100, 100})), "play");

  // A modal background on the box hides the screen's buttons everywhere.
  Widget("background", box, {0, 0, 800, 600}).GetComponent<UiRect>()->SetBlocksPointer(true);
  box.GetTransform().Find("ok")->SetParent(box.GetTransform().Find("background"), false);
  EXPECT_EQ(NameOf(UiHitTest({100, 100})), "none");
  EXPECT_EQ(NameOf(UiHitTest({400, 250})), "ok");

  // A higher sort order puts the screen on top again.
  screen.GetComponent<Canvas>()->SetSortOrder(1);
  EXPECT_EQ(NameOf(UiHitTest({400, 250})), "play");
  boxCanvas.SetEnabled(false);
  screen.GetComponent<Canvas>()->SetSortOrder(0);
  EXPECT_EQ(NameOf(UiHitTest({400, 250})), "play");
}

}  // namespace
}  // namespace lr::test

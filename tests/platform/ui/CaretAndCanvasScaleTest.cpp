// Editing at the caret (typed and pasted text, the character limit, deleting on either side, the arrow
// keys in either direction), the focused field's caret in the draw list, and canvases with a reference
// resolution: their area and scale for each mode, and taps landing where the scaled widgets are drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RtlLabel.h"
#include "platform/ui/UiHitTest.h"
#include "platform/ui/UiRect.h"

namespace lr::test {
namespace {

class CaretEditing : public ::testing::Test {
 protected:
  Engine engine;
  GameObject& object = GameObject::Create("field");
  InputField& field = object.AddComponent<InputField>();
  std::vector<std::string> heard;
  void SetUp() override {
    field.AddChangeListener([this](const std::string& text) { heard.push_back(text); });
  }
};

TEST_F(CaretEditing, TypingGoesInAtTheCaretWhichFollowsIt) {
  field.SetText("Sam");
  EXPECT_EQ(field.CaretPosition(), 3u);  // a text set from code puts the caret at its end
  field.SetCaretPosition(1);
  field.InsertText("ال");
  EXPECT_EQ(field.Text(), "Sالam");
  EXPECT_EQ(field.CaretPosition(), 5u);
  field.DeleteBackward();  // the letter before the caret, both of its bytes
  EXPECT_EQ(field.Text(), "Sاam");
  EXPECT_EQ(field.CaretPosition(), 3u);
  field.DeleteForward();
  EXPECT_EQ(field.Text(), "Sاm");
  EXPECT_EQ(field.CaretPosition(), 3u);
  field.DeleteForward();
  EXPECT_EQ(field.Text(), "Sا");
  field.DeleteForward();  // nothing after the caret
  EXPECT_EQ(field.Text(), "Sا");
  field.SetCaretPosition(0);
  field.DeleteBackward();  // nothing before it
  EXPECT_EQ(field.Text(), "Sا");
  EXPECT_EQ(heard, (std::vector<std::string>{"Sam", "Sالam", "Sاam", "Sاm", "Sا"}));
}

TEST_F(CaretEditing, PastedTextIsCleanedAndCutToTheLimitWithoutLosingTheRest) {
  struct Case {
    std::string Before;
    std::size_t Caret;
    int Limit;
    std::string Pasted;
    std::string After;
    std::size_t CaretAfter;
  };
  const std::vector<Case> cases = {
      {"", 0, 0, "محمد\n😀\t1", "محمد😀1", 13},
      {"ab", 1, 5, "XYZW", "aXYZb", 4},       // room for three of the four characters
      {"abcde", 2, 5, "X", "abcde", 2},       // full: nothing goes in, nothing after the caret is lost
      {"ab", 2, 4, "سامي", "abسا", 6},         // the limit counts characters, not bytes
      {"", 0, 0, std::string("a\xC3(b\xED\xA0\x80" "c"), "a(bc", 4},  // malformed bytes and a surrogate dropped
      {"x", 1, 3, "👍🏽😀", "x👍🏽", 9},         // an emoji with its skin tone is two characters
  };
  for (const Case& c : cases) {
    field.SetCharacterLimit(0);
    field.SetText(c.Before);
    field.SetCharacterLimit(c.Limit);
    field.SetCaretPosition(c.Caret);
    field.InsertText(c.Pasted);
    EXPECT_EQ(field.Text(), c.After) << c.Pasted;
    EXPECT_EQ(field.CaretPosition(), c.CaretAfter) << c.Pasted;
  }
}

TEST_F(CaretEditing, TheCaretStaysOnCharacterBoundariesAndArrowsFollowTheScreen) {
  field.SetText("سام");  // six bytes
  field.SetCaretPosition(3);  // inside the second letter: back to its start
  EXPECT_EQ(field.CaretPosition(), 2u);
  field.SetCaretPosition(100);
  EXPECT_EQ(field.CaretPosition(), 6u);

  // Without a right-to-left label the arrows move in logical order; with one, Left moves towards the end.
  field.SetCaretPosition(2);
  field.MoveCaretLeft();
  EXPECT_EQ(field.CaretPosition(), 0u);
  GameObject& shown = GameObject::Create("shown", &object.GetTransform());
  field.SetTextLabel(&shown.AddComponent<RtlLabel>());
  field.MoveCaretLeft();
  EXPECT_EQ(field.CaretPosition(), 2u);
  field.MoveCaretRight();
  field.MoveCaretRight();
  EXPECT_EQ(field.CaretPosition(), 0u);
  field.MoveCaret(10);
  EXPECT_EQ(field.CaretPosition(), 6u);

  // Every move and edit is seen by a blinking caret.
  const auto version = field.CaretVersion();
  field.MoveCaret(-1);
  EXPECT_NE(field.CaretVersion(), version);
}

TEST_F(CaretEditing, OnlyTheFocusedShownFieldDrawsACaretAfterItsLabel) {
  GameObject& canvas = GameObject::Create("canvas");
  canvas.AddComponent<Canvas>(Vec2(400, 300));
  GameObject& box = GameObject::Create("box", &canvas.GetTransform());
  box.AddComponent<UiRect>(Rect{10, 10, 200, 50});
  InputField& input = box.AddComponent<InputField>();
  GameObject& shown = GameObject::Create("text", &box.GetTransform());
  Label& label = shown.AddComponent<RtlLabel>();
  input.SetTextLabel(&label);

  const auto carets = [&] {
    const DrawList list = CollectDrawList(engine, {400, 300}, RenderSettings{});
    std::vector<UiDraw::Kind> kinds;
    for (const UiDraw& d : list.Ui) kinds.push_back(d.What);
    return kinds;
  };
  using K = UiDraw::Kind;
  EXPECT_EQ(carets(), std::vector<K>{});
  InputField::SetFocused(&input);
  EXPECT_EQ(carets(), std::vector<K>{K::Caret});  // an empty field shows its caret too
  input.SetText("علي");
  EXPECT_EQ(carets(), (std::vector<K>{K::Label, K::Caret}));
  const DrawList list = CollectDrawList(engine, {400, 300}, RenderSettings{});
  EXPECT_EQ(list.Ui[1].Caret, 6u);
  EXPECT_EQ(list.Ui[1].Text, &label);
  input.SetInteractable(false);
  EXPECT_EQ(carets(), std::vector<K>{K::Label});
  input.SetInteractable(true);
  box.SetActive(false);
  EXPECT_EQ(carets(), std::vector<K>{});
  box.SetActive(true);
  Destroy(box);
  engine.Frame(0.016f);
  EXPECT_EQ(InputField::Focused(), nullptr);  // a destroyed field is focused no longer
}

TEST(CanvasScale, AreaAndScaleForEachMode) {
  struct Case {
    CanvasScaleMode Mode;
    Vec2 Screen;
    float Scale;
    Rect Area;
  };
  const std::vector<Case> cases = {
      {CanvasScaleMode::Fit, {720, 1280}, 1.0f, {0, 0, 720, 1280}},
      {CanvasScaleMode::Fit, {1440, 1280}, 1.0f, {360, 0, 720, 1280}},     // wide: bars left and right
      {CanvasScaleMode::Fit, {360, 1280}, 0.5f, {0, 320, 360, 640}},       // narrow: bars above and below
      {CanvasScaleMode::MatchHeight, {360, 1280}, 1.0f, {-180, 0, 720, 1280}},  // the sides are cut
      {CanvasScaleMode::MatchWidth, {1440, 1280}, 2.0f, {0, -640, 1440, 2560}},
      {CanvasScaleMode::ConstantPixelSize, {1000, 500}, 1.0f, {0, 0, 1000, 500}},
  };
  for (const Case& c : cases) {
    Canvas canvas(c.Screen);
    canvas.SetReferenceResolution({720, 1280}, c.Mode);
    EXPECT_FLOAT_EQ(canvas.Scale(), c.Scale) << static_cast<int>(c.Mode);
    EXPECT_EQ(canvas.Area(), c.Area) << static_cast<int>(c.Mode);
    const Vec2 back = canvas.ToCanvas(canvas.ToScreen({100, 200}));
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 200, 1e-3);
  }
  Canvas none({800, 600});
  none.SetReferenceResolution({0, 0});
  EXPECT_EQ(none.ScaleMode(), CanvasScaleMode::ConstantPixelSize);
}

TEST(CanvasScale, WidgetsTapsAndDrawsAllFollowTheScaledRectangles) {
  Engine engine;
  GameObject& root = GameObject::Create("canvas");
  Canvas& canvas = root.AddComponent<Canvas>(Vec2(1080, 960));  // Fit: scale 0.75, 270 pixels of bars each side
  canvas.SetReferenceResolution({720, 1280});
  GameObject& panel = GameObject::Create("panel", &root.GetTransform());
  panel.AddComponent<UiRect>(Rect{100, 200, 400, 400});
  GameObject& button = GameObject::Create("button", &panel.GetTransform());
  button.AddComponent<UiRect>(Rect{40, 40, 80, 80});
  button.AddComponent<Image>();
  Button& tap = button.AddComponent<Button>();

  const Rect expected{270 + 140 * 0.75f, 240 * 0.75f, 60, 60};
  EXPECT_EQ(UiScreenRect(button), expected);
  EXPECT_FLOAT_EQ(UiScale(button), 0.75f);
  const DrawList list = CollectDrawList(engine, {1080, 960}, RenderSettings{});
  ASSERT_EQ(list.Ui.size(), 1u);
  EXPECT_EQ(list.Ui[0].Area, expected);
  EXPECT_FLOAT_EQ(list.Ui[0].Scale, 0.75f);
  EXPECT_EQ(UiHitTest({expected.x + 1, expected.y + 1}), &tap);
  EXPECT_EQ(UiHitTest({expected.x + 59, expected.y + 59}), &tap);
  // Where the unscaled layout would have put it, nothing.
  EXPECT_EQ(UiHitTest({150, 250}), nullptr);
}

}  // namespace
}  // namespace lr::test

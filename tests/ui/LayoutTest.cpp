// Where the screen's controls land on phones of every shape: at the edges of the safe area, large enough
// to tap, and clear of each other; and what the HUD and the game-over result show.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRect.h"
#include "run/RunManager.h"
#include "run/Settings.h"
#include "track/StepJumpingPanel.h"
#include "ui/UiWorld.h"

namespace {

using lr::Rect;
using ui_test::UiWorld;

struct Phone {
  const char* name;
  lr::Vec2 size;
  lr::ScreenInsets safe;
};
const Phone kPhones[] = {
    {"720x1280", {720, 1280}, {}},
    {"1080x2400 with a cut-out", {1080, 2400}, {0, 90, 0, 60}},
    {"1170x2532 with a notch and a home bar", {1170, 2532}, {0, 141, 0, 102}},
    {"1280x720 on its side, cut-out left", {1280, 720}, {90, 0, 0, 40}},
    {"540x1280", {540, 1280}, {}},
};

lr::GameObject* FindUnder(lr::GameObject& root, const std::string& name) {
  for (lr::Transform* child : root.GetTransform().Children()) {
    if (child->Owner().Name() == name) return &child->Owner();
    if (lr::GameObject* found = FindUnder(child->Owner(), name)) return found;
  }
  return nullptr;
}

struct Screen : UiWorld {
  explicit Screen(const Phone& phone) : phone(phone) {
    for (lr::GameObject* root : {&Ui().GetGameObject(), &Box().GetGameObject()}) {
      root->GetComponent<lr::Canvas>()->SetScreenSize(phone.size);
      root->GetComponent<lr::Canvas>()->SetSafeInsets(phone.safe);
    }
  }
  Rect Of(PanelName panel, const std::string& name) {
    lr::GameObject* o = FindUnder(Panel(panel), name);
    if (!o) throw std::runtime_error("no " + name);
    return lr::UiScreenRect(*o);
  }
  Rect SafeArea() const {
    return {phone.safe.left, phone.safe.bottom, phone.size.x - phone.safe.left - phone.safe.right,
            phone.size.y - phone.safe.top - phone.safe.bottom};
  }
  Phone phone;
};

bool Within(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.width <= outer.x + outer.width + 0.5f &&
         inner.y + inner.height <= outer.y + outer.height + 0.5f;
}
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Each control in the safe area, against the edges it belongs to, tall enough for a thumb, and no two of
// them on top of each other.
struct Control {
  std::string name;
  bool top, bottom, left, right;  // the edges it keeps to
};

void ExpectPlaced(Screen& s, PanelName panel, const std::vector<Control>& controls) {
  const Rect safe = s.SafeArea();
  const float shortSide = std::min(s.phone.size.x, s.phone.size.y);
  // Near an edge: within a twentieth of the screen's short side of it.
  const float near = shortSide * 0.05f;
  std::vector<Rect> rects;
  for (const Control& c : controls) {
    const Rect r = s.Of(panel, c.name);
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Within(r, safe)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    EXPECT_GE(std::min(r.width, r.height), shortSide * 0.08f) << "big enough to read and tap";
    if (c.top) {
      EXPECT_LT(safe.y + safe.height - (r.y + r.height), near) << "at the top";
    }
    if (c.bottom) {
      EXPECT_LT(r.y - safe.y, shortSide * 0.15f) << "at the bottom";
    }
    if (c.left) {
      EXPECT_LT(r.x - safe.x, near) << "at the left";
    }
    if (c.right) {
      EXPECT_LT(safe.x + safe.width - (r.x + r.width), near) << "at the right";
    }
    rects.push_back(r);
  }
  for (std::size_t i = 0; i < rects.size(); ++i)
    for (std::size_t j = i + 1; j < rects.size(); ++j)
      EXPECT_FALSE(Overlap(rects[i], rects[j])) << controls[i].name << " and " << controls[j].name;
}

class Phones : public ::testing::TestWithParam<Phone> {};

TEST_P(Phones, TheHudKeepsToTheSafeAreasEdges) {
  Screen s(GetParam());
  s.Ui().ActivatePanel(PanelName::GamePlay);
  s.Ui()._stepJumpingPanel->SetState(true);
  s.Frames(2);
  ExpectPlaced(s, PanelName::GamePlay,
               {{"CurrentBalls", true, false, true, false},
                {"CurrentTickets", true, false, false, false},
                {"Distance", false, false, true, false},
                {"PauseButton", true, false, false, true},
                {"StepJumping", false, false, false, true}});
}

TEST_P(Phones, TheLobbysControlsKeepToTheSafeAreasEdges) {
  Screen s(GetParam());
  s.Ui().ActivatePanel(PanelName::Lobby);
  s.Frames(60);  // the bars have slid in
  ExpectPlaced(s, PanelName::Lobby,
               {{"Energy", true, false, true, false},
                {"Tickets", true, false, false, false},
                {"Profile", false, false, true, false},
                {"Music", false, false, false, true},
                {"HomePageButton", false, false, false, true},
                {"PlayButton", false, true, false, false}});
}

INSTANTIATE_TEST_SUITE_P(Shapes, Phones, ::testing::ValuesIn(kPhones), [](const auto& c) {
  std::string name = c.param.name;
  std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
  return name;
});

// The run's HUD and result on the real screen, with a run manager standing in for the main scene's.
struct RunWorld : UiWorld {
  RunWorld() {
    engine.Construct([this] {
      lr::GameObject::Create("Settings").AddComponent<Settings>();
      run = &lr::GameObject::Create("RunManager").AddComponent<RunManager>();
    });
    Frames(1);
  }
  std::string Text(lr::GameObject& root, const std::string& chip) {
    lr::GameObject* c = FindUnder(root, chip);
    if (!c) throw std::runtime_error("no " + chip);
    return FindUnder(*c, "Value")->GetComponent<lr::Label>()->Text();
  }
  bool Shown(lr::GameObject& root, const std::string& name) { return FindUnder(root, name)->ActiveInHierarchy(); }
  RunManager* run = nullptr;
};

TEST(Hud, TheDistanceShowsTheWholeUnitsRun) {
  RunWorld w;
  w.Ui().ActivatePanel(PanelName::GamePlay);
  for (const auto& [run, shown] : std::vector<std::pair<float, const char*>>{
           {0.0f, "0"}, {12.99f, "12"}, {13.0f, "13"}, {1234.5f, "1234"}}) {
    w.run->SetPassedDistance(run);
    w.Frames(1);
    EXPECT_EQ(w.Text(w.Panel(PanelName::GamePlay), "Distance"), shown) << run;
  }
}

TEST(Hud, TheGaugeShadesWhatLiesOutsideTheTunedBand) {
  RunWorld w;
  Settings::Instance()->SetFloatKey(SettingsKey::StepJumpingMin, 0.2f);
  Settings::Instance()->SetFloatKey(SettingsKey::StepJumpingMax, 0.65f);
  w.Ui().ActivatePanel(PanelName::GamePlay);
  w.Ui()._stepJumpingPanel->SetState(true);
  lr::GameObject& gauge = w.Ui()._stepJumpingPanel->GetGameObject();
  EXPECT_FLOAT_EQ(FindUnder(gauge, "BelowBand")->GetComponent<lr::Image>()->FillAmount(), 0.2f);
  EXPECT_FLOAT_EQ(FindUnder(gauge, "AboveBand")->GetComponent<lr::Image>()->FillAmount(), 0.35f);
}

TEST(GameOver, TheResultShowsTheRunAndTheDevicesBestAndPutsTheHudAway) {
  RunWorld w;
  lr::GameObject& box = w.Box().GetGameObject();
  struct Case {
    float distance;
    int balls;
    const char* best;
    bool newBest;
  };
  // A first run sets the best, a shorter one keeps it, a longer one beats it.
  for (const Case& c : {Case{120.7f, 3, "120", true}, Case{80.0f, 9, "120", false}, Case{300.2f, 1, "300", true}}) {
    w.run->SetState(RunState::Lobby);
    w.Ui().ActivatePanel(PanelName::GamePlay);
    w.run->SetPassedDistance(c.distance);
    w.run->SetCurrentCollectedBalls(c.balls);
    w.Frames(1);
    EXPECT_FALSE(w.Shown(box, "RunResult"));
    w.run->SetState(RunState::Over);
    w.Frames(1);
    ASSERT_TRUE(w.Shown(box, "RunResult"));
    EXPECT_EQ(w.Text(box, "Distance"), std::to_string(static_cast<int>(c.distance)));
    EXPECT_EQ(w.Text(box, "Balls"), std::to_string(c.balls));
    EXPECT_EQ(w.Text(box, "Best"), c.best);
    EXPECT_EQ(w.Shown(box, "NewBest"), c.newBest) << c.distance;
    EXPECT_EQ(lr::Device::Prefs().GetInt("BestDistance", -1), std::stoi(c.best));
    EXPECT_FALSE(w.Shown(w.Panel(PanelName::GamePlay), "CurrentBalls")) << "the HUD is put away";
    // The hit flashes red over the screen for a moment, then nothing more is drawn there.
    const lr::Image& flash = *FindUnder(box, "HitFlash")->GetComponent<lr::Image>();
    w.Frames(1);
    EXPECT_TRUE(flash.Enabled());
    EXPECT_GT(flash.Colour().a, 0.3f);
    w.Frames(30);
    EXPECT_FALSE(flash.Enabled());
    // OK: the message goes, and with it the result; the HUD is back for the next run. Without a session the
    // OK loads the main scene again, which takes this run's manager with it.
    const lr::Ref<RunManager> thisRun(w.run);
    w.Box().okButton->Tap();
    w.Frames(1);
    EXPECT_FALSE(w.Shown(box, "RunResult"));
    EXPECT_TRUE(w.Shown(w.Panel(PanelName::GamePlay), "CurrentBalls"));
    EXPECT_FALSE(thisRun) << "the main scene was not loaded again";
    // Each run has a manager of its own, as each load of the main scene makes one.
    w.engine.Construct([&] { w.run = &lr::GameObject::Create("RunManager").AddComponent<RunManager>(); });
    w.Frames(1);
  }
}

}  // namespace

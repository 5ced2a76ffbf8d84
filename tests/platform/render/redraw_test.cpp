// Drawing only on change: the gate the window asks before it draws lets a
// frame through exactly when something that would be seen changed, and an
// idle wall view of the real game shows one frame a second, the clock's.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "app/game_app.hpp"
#include "app/settings_defs.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/script.hpp"
#include "platform/render/redraw.hpp"
#include "platform/sim/adverts.hpp"
#include "tests/support/temp_dir.hpp"

using namespace platform;

namespace {

Graphic box(double w, double h, Color c) {
  Graphic g;
  g.kind = ShapeKind::Rect;
  g.w = w;
  g.h = h;
  g.fill = c;
  return g;
}

// A quiet scene: a backdrop, a box, a text field, a hidden clip and a clip
// that plays through frames that all look the same.
struct Scene {
  Engine engine{EngineConfig{200, 100, 30}};
  ClipPtr root = Clip::make("root");
  ClipPtr item = Clip::make("item", 3);
  ClipPtr label = Clip::make("label");
  ClipPtr hidden = Clip::make("hidden");
  ClipPtr spinner = Clip::make("spinner", 4);
  std::vector<OverlayItem> overlay;
  RedrawGate gate;

  Scene() {
    root->graphics.push_back(box(200, 100, {20, 20, 20, 255}));
    item->graphics.push_back(box(20, 20, {200, 0, 0, 255}));
    Graphic second = box(20, 20, {0, 200, 0, 255});
    second.firstFrame = second.lastFrame = 2;
    item->graphics.push_back(second);
    item->stop();
    label->setText("0:0");
    hidden->visible = false;
    hidden->graphics.push_back(box(10, 10, {0, 0, 200, 255}));
    spinner->graphics.push_back(box(10, 10, {90, 90, 90, 255}));  // on every frame
    spinner->play();
    for (auto& c : {item, label, hidden, spinner}) root->addChild(c);
    engine.stage.setRoot(root);
    // The first frame is always shown; then nothing changes.
    frame();
  }
  bool frame() {
    engine.frames(1);
    return gate.due(engine.stage, overlay);
  }
};

TEST(RedrawGate, AFrameIsShownExactlyWhenSomethingSeenChanged) {
  struct Row {
    const char* what;
    std::function<void(Scene&)> change;
    bool shown;
  } rows[] = {
      {"nothing", [](Scene&) {}, false},
      {"a position", [](Scene& s) { s.item->x += 1; }, true},
      {"a scale", [](Scene& s) { s.item->scaleY = 2; }, true},
      {"a rotation", [](Scene& s) { s.item->rotation = 10; }, true},
      {"an alpha", [](Scene& s) { s.item->alpha = 0.5; }, true},
      {"a frame", [](Scene& s) { s.item->gotoAndStop(2); }, true},
      {"a frame that looks the same", [](Scene& s) { s.item->gotoAndStop(3); }, false},
      {"a text", [](Scene& s) { s.label->setText("0:1"); }, true},
      {"the same text again", [](Scene& s) { s.label->setText("0:0"); }, false},
      {"a fill colour",
       [](Scene& s) {
         s.item->graphics[0].fill = Color{1, 2, 3, 255};
       },
       true},
      {"showing a clip", [](Scene& s) { s.hidden->visible = true; }, true},
      {"hiding a clip", [](Scene& s) { s.item->visible = false; }, true},
      {"a hidden clip moving", [](Scene& s) { s.hidden->x = 50; }, false},
      {"a filter", [](Scene& s) { s.item->filters.push_back(Filter{}); }, true},
      {"a new child", [](Scene& s) { s.root->addChild(Clip::make("new")); }, true},
      {"the display order", [](Scene& s) { s.root->setChildIndex(s.label.get(), 0); }, true},
      {"a child taken away", [](Scene& s) { s.root->removeChild(s.label.get()); }, true},
      {"an overlay item",
       [](Scene& s) {
         s.overlay.push_back({"banner", {0, 90, 200, 10}, {0, 0, 255, 255}, "", {}});
       },
       true},
      {"a hit area",
       [](Scene& s) {
         Graphic hit = box(30, 30, {});
         hit.drawn = false;
         s.item->graphics.push_back(hit);
       },
       false},
  };
  for (const Row& row : rows) {
    Scene s;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(s.frame()) << row.what << ": the scene is not quiet";
    row.change(s);
    EXPECT_EQ(s.frame(), row.shown) << row.what;
    EXPECT_FALSE(s.frame()) << row.what << ": shown again without a change";
  }
}

TEST(RedrawGate, ARunningTweenShowsEachOfItsFramesAndStopsWithIt) {
  Scene s;
  s.item->tweenTo({{Prop::X, 100}}, Seconds(0.5), {}, Ease::Linear);
  int shown = 0;
  for (int i = 0; i < 30; ++i) shown += s.frame();
  EXPECT_EQ(shown, 15);  // half a second at 30 frames a second
  EXPECT_DOUBLE_EQ(s.item->x, 100);
}

TEST(RedrawGate, AForcedFrameIsShownWithoutAChange) {
  Scene s;
  s.engine.frames(1);
  EXPECT_TRUE(s.gate.due(s.engine.stage, s.overlay, true));
  EXPECT_FALSE(s.gate.due(s.engine.stage, s.overlay));
}

// The real game idling on its first wall view for ten seconds: a frame
// each time the clock's text or the advert countdown's changes, in the frame
// it changes, and no other.
TEST(RedrawGate, AnIdleWallViewShowsOneFrameASecond) {
  testing_support::TempDir tmp("velmoss-redraw");
  ASSERT_TRUE(tmp.ok());
  platform::Settings settings(velmoss::gameSettings());
  velmoss::AppOptions o;
  o.headless = true;
  o.dataDir = tmp.path();
  o.assetsDir = std::string(VELMOSS_SOURCE_DIR) + "/assets";
  velmoss::GameApp app(o, settings);
  std::string error;
  ASSERT_TRUE(app.start(&error)) << error;
  ScriptRunner runner([&]() -> Engine& { return app.engine(); });
  app.game()->addScriptCommands(runner);
  std::ostringstream out;
  runner.runText(std::string(VELMOSS_TEST_DIR) + "/scripts/steps/redraw.play", "include new_game.inc\nwait 1000\n",
                 out);
  Engine& e = app.engine();
  ASSERT_EQ(e.stage.root()->currentLabel(), "main") << out.str();
  ClipPtr clock = e.stage.root()->find("tmt/timer_txt");
  ClipPtr countdown = e.stage.root()->find("txt1");
  ASSERT_TRUE(clock && countdown);

  RedrawGate gate;
  gate.due(e.stage, app.adverts().overlay());
  auto texts = [&] { return clock->text() + "|" + countdown->text(); };
  std::string shownText = texts();
  int shown = 0, changes = 0;
  for (int i = 0; i < 300; ++i) {
    e.frames(1);
    bool due = gate.due(e.stage, app.adverts().overlay());
    bool ticked = texts() != shownText;
    EXPECT_EQ(due, ticked) << "frame " << i << ", " << texts();
    shownText = texts();
    shown += due;
    changes += ticked;
  }
  // The two tick once a second each, not always in the same frame.
  EXPECT_GE(shown, 10);
  EXPECT_LE(shown, 20);
  EXPECT_EQ(shown, changes);
}

}  // namespace

// Touch input: the topmost clip under the point takes it, events bubble,
// the input lock, taps, the stage-wide release, handlers with identity.
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"

using namespace platform;

namespace {

ClipPtr box(const std::string& name, double x, double y, double w = 100, double h = 100) {
  auto c = Clip::make(name);
  Graphic g;
  g.w = w;
  g.h = h;
  c->graphics.push_back(g);
  c->x = x;
  c->y = y;
  return c;
}

struct Input : ::testing::Test {
  Engine engine;
  ClipPtr root = Clip::make("root");
  ClipPtr panel = Clip::make("panel");
  ClipPtr button = box("button", 10, 10);
  ClipPtr cover = box("cover", 0, 0, 960, 640);
  std::vector<std::string> log;

  void SetUp() override {
    panel->addChild(button);
    root->addChild(panel);
    engine.stage.setRoot(root);
    for (auto* c : {root.get(), panel.get(), button.get(), cover.get()})
      for (auto type : {EventType::Press, EventType::Tap})
        c->on(type, "log", [this, c, type](InputEvent& e) {
          log.push_back(std::string(type == EventType::Press ? "press " : "tap ") + c->name() + "<" + e.target->name());
        });
  }
  void tapAt(double x, double y) {
    engine.stage.press({x, y});
    engine.stage.release({x, y});
  }
};

}  // namespace

TEST_F(Input, PressAndTapBubbleFromTheTopmostTarget) {
  tapAt(50, 50);
  EXPECT_EQ(log, (std::vector<std::string>{"press button<button", "press panel<button", "press root<button",
                                           "tap button<button", "tap panel<button", "tap root<button"}));
  log.clear();
  tapAt(500, 500);  // nothing drawn there
  EXPECT_TRUE(log.empty());
}

TEST_F(Input, ATapNeedsTheTouchToEndOnTheControl) {
  engine.stage.press({50, 50});
  engine.stage.release({500, 500});
  EXPECT_EQ(log, (std::vector<std::string>{"press button<button", "press panel<button", "press root<button"}));
}

TEST_F(Input, ATapNeedsItsPressOnTheSameControl) {
  // Dragging rests on this: a press on one control and a release on another
  // taps neither of them.
  auto other = box("other", 300, 10);
  panel->addChild(other);
  other->on(EventType::Tap, "log", [this](InputEvent&) { log.push_back("tap other"); });
  engine.stage.press({50, 50});
  engine.stage.release({350, 50});
  for (const auto& line : log) {
    EXPECT_NE(line, "tap other");
    EXPECT_NE(line, "tap button<button");
  }
}

TEST_F(Input, HiddenOrCoveredControlsGetNothing) {
  button->visible = false;
  tapAt(50, 50);
  EXPECT_TRUE(log.empty());
  button->visible = true;
  root->addChild(cover);  // above the button
  tapAt(50, 50);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "press cover<cover");
  log.clear();
  cover->inputEnabled = false;  // a cover that takes no input lets touches through
  tapAt(50, 50);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "press button<button");
}

TEST_F(Input, SwitchingOffChildrenInputGivesTheirTouchesToTheParent) {
  panel->childrenInput = false;
  engine.stage.press({50, 50});
  EXPECT_EQ(log, (std::vector<std::string>{"press panel<panel", "press root<panel"}));
}

TEST_F(Input, TheLockStopsEverythingButTheStageRelease) {
  int released = 0;
  engine.stage.onRelease("drop", [&](Point) { ++released; });
  engine.stage.onRelease("drop", [&](Point) { released += 100; });  // same key: not added
  root->inputEnabled = root->childrenInput = false;
  tapAt(50, 50);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(released, 1);
  engine.stage.offRelease("drop");
  tapAt(50, 50);
  EXPECT_EQ(released, 1);
}

// While the whole scene is locked a press reaches no clip, but the stage
// still hears it and can say what it would have reached; the pointer over a
// button shows the waiting hand instead of the hand.
TEST_F(Input, ALockedSceneHearsPressesAndKnowsWhatTheyWouldReach) {
  std::vector<Point> heard;
  engine.stage.onPress("busy", [&](Point p) { heard.push_back(p); });
  button->buttonMode = true;
  engine.stage.move({50, 50});
  EXPECT_FALSE(engine.stage.sceneLocked());
  EXPECT_EQ(engine.stage.pointerLook(), Stage::PointerLook::Hand);
  root->inputEnabled = root->childrenInput = false;
  EXPECT_TRUE(engine.stage.sceneLocked());
  EXPECT_EQ(engine.stage.targetAt({50, 50}), nullptr);
  EXPECT_EQ(engine.stage.targetUnlocked({50, 50}), button.get());
  EXPECT_EQ(engine.stage.pointerLook(), Stage::PointerLook::WaitingHand);
  tapAt(50, 50);
  EXPECT_TRUE(log.empty());
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].x, 50);
  // Away from the button: the arrow. A clip below the root that takes no
  // input stays out of reach, lock or no lock.
  engine.stage.move({500, 500});
  EXPECT_EQ(engine.stage.pointerLook(), Stage::PointerLook::Arrow);
  button->inputEnabled = false;
  EXPECT_EQ(engine.stage.targetUnlocked({50, 50}), nullptr);
  // Unlocked, the press reaches the scene first, then the listener.
  button->inputEnabled = true;
  root->inputEnabled = root->childrenInput = true;
  engine.stage.onPress("order", [&](Point) { log.push_back("heard"); });
  engine.stage.offPress("busy");
  engine.stage.press({50, 50});
  EXPECT_EQ(log.back(), "heard");
  EXPECT_EQ(log.front(), "press button<button");
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(Input, AttachingAHandlerTwiceAddsNothingAndOffRemovesIt) {
  int runs = 0;
  button->on(EventType::Press, "go", [&](InputEvent&) { ++runs; });
  button->on(EventType::Press, "go", [&](InputEvent&) { runs += 10; });
  engine.stage.press({50, 50});
  EXPECT_EQ(runs, 1);
  button->off(EventType::Press, "go");
  engine.stage.press({50, 50});
  EXPECT_EQ(runs, 1);
}

TEST_F(Input, TargetsFollowTransformsAndHitTestsUseStageBounds) {
  panel->x = 200;
  panel->scaleX = panel->scaleY = 2;  // button now covers 220..420
  engine.stage.press({300, 100});
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "press button<button");
  auto other = box("other", 400, 30, 50, 50);
  root->addChild(other);
  EXPECT_TRUE(button->hitTestObject(*other));
  other->x = 421;
  EXPECT_FALSE(button->hitTestObject(*other));
}

TEST_F(Input, DraggedClipFollowsThePointer) {
  panel->x = 100;
  engine.stage.startDrag(button);
  engine.stage.move({300, 200});
  EXPECT_DOUBLE_EQ(button->x, 200);  // in its parent's coordinates
  EXPECT_DOUBLE_EQ(button->y, 200);
  engine.stage.stopDrag();
  engine.stage.move({0, 0});
  EXPECT_DOUBLE_EQ(button->x, 200);
}

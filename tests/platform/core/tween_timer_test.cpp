// Tweens and timers on the one virtual clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.hpp"

using namespace platform;
using namespace std::chrono_literals;

TEST(Timers, CallbacksFallingDueTogetherRunInDueThenSetOrder) {
  Engine e;
  std::vector<std::string> log;
  e.timers.after(200ms, [&] { log.push_back("b200"); });
  e.timers.after(100ms, [&] { log.push_back("a100"); });
  e.timers.after(200ms, [&] { log.push_back("c200"); });
  auto rep = e.timers.every(100ms, [&] { log.push_back("tick"); });
  e.advance(200);
  EXPECT_EQ(log, (std::vector<std::string>{"a100", "tick", "b200", "c200", "tick"}));
  e.timers.cancel(rep);
  log.clear();
  e.advance(1000);
  EXPECT_TRUE(log.empty());
}

TEST(Timers, ARepeatingTimerCanBeStoppedFromItsOwnCallbackAndReplaced) {
  Engine e;
  int a = 0, b = 0;
  TimerId id = 0;
  id = e.timers.every(1000ms, [&] {
    if (++a == 3) {
      e.timers.cancel(id);
      id = e.timers.every(500ms, [&] { ++b; });
    }
  });
  e.advance(5000);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);  // 3500, 4000, 4500, 5000
}

TEST(Tweens, EasesStartAndEndWhereTheyShould) {
  for (Ease ease : {Ease::QuadOut, Ease::SineIn, Ease::BackOut, Ease::Linear}) {
    EXPECT_NEAR(applyEase(ease, 0), 0, 1e-9);
    EXPECT_NEAR(applyEase(ease, 1), 1, 1e-9);
  }
  EXPECT_NEAR(applyEase(Ease::QuadOut, 0.5), 0.75, 1e-9);
  EXPECT_NEAR(applyEase(Ease::SineIn, 0.5), 1 - std::cos(M_PI / 4), 1e-9);
  EXPECT_GT(applyEase(Ease::BackOut, 0.8), 1.0);  // overshoots before settling
  EXPECT_NEAR(applyEase(Ease::Linear, 0.3), 0.3, 1e-9);
}

// A wiggle goes both ways about where the clip stood and ends exactly there;
// only the property it moves counts as tweening.
TEST(Tweens, AWiggleShakesAboutTheStartAndEndsOnIt) {
  EXPECT_NEAR(applyEase(Ease::Wiggle, 0), 0, 1e-9);
  EXPECT_NEAR(applyEase(Ease::Wiggle, 1), 0, 1e-9);
  Engine e;
  auto c = Clip::make("c");
  c->x = 200;
  e.tweens.to(c, {{Prop::X, 208}}, 0.3s, {}, Ease::Wiggle);
  EXPECT_TRUE(e.tweens.isTweening(c.get(), Prop::X));
  EXPECT_FALSE(e.tweens.isTweening(c.get(), Prop::Y));
  double lowest = 200, highest = 200;
  for (int f = 0; f < 12; ++f) {
    e.frames(1);
    lowest = std::min(lowest, c->x);
    highest = std::max(highest, c->x);
  }
  EXPECT_GT(highest, 203);
  EXPECT_LT(lowest, 197);
  EXPECT_LE(highest, 208);
  EXPECT_DOUBLE_EQ(c->x, 200);
  EXPECT_FALSE(e.tweens.isTweening(c.get(), Prop::X));
  // A path owns x and y.
  e.tweens.path(c, {480, 100}, {900, 600}, 1s);
  EXPECT_TRUE(e.tweens.isTweening(c.get(), Prop::Y));
  EXPECT_FALSE(e.tweens.isTweening(c.get(), Prop::Rotation));
}

TEST(Tweens, MovesOverItsDurationAndCompletesOnce) {
  Engine e;
  auto c = Clip::make("c");
  int done = 0;
  e.tweens.to(
      c, {{Prop::Y, -650}}, 0.8s, [&] { ++done; }, Ease::Linear);
  e.advance(400);
  EXPECT_NEAR(c->y, -325, 650.0 / 24 + 1e-6);  // within a frame of halfway
  e.advance(400);
  EXPECT_DOUBLE_EQ(c->y, -650);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(e.tweens.running(), 0u);
}

TEST(Tweens, ANewTweenTakesOverItsPropertiesOnly) {
  Engine e;
  auto c = Clip::make("c");
  int firstDone = 0, secondDone = 0;
  e.tweens.to(c, {{Prop::X, 100}, {Prop::Alpha, 0}}, 1s, [&] { ++firstDone; });
  e.advance(100);
  e.tweens.to(c, {{Prop::X, -50}}, 0.5s, [&] { ++secondDone; });
  e.advance(1000);
  EXPECT_DOUBLE_EQ(c->x, -50);    // x belongs to the new tween
  EXPECT_DOUBLE_EQ(c->alpha, 0);  // alpha still ran to its end
  EXPECT_EQ(firstDone, 1);
  EXPECT_EQ(secondDone, 1);
  // A tween whose every property is taken over is gone, completion and all.
  e.tweens.to(c, {{Prop::X, 0}}, 1s, [&] { ++firstDone; });
  e.tweens.to(c, {{Prop::X, 10}}, 1s);
  EXPECT_EQ(e.tweens.running(), 1u);
  e.advance(2000);
  EXPECT_EQ(firstDone, 1);
}

TEST(Tweens, PathPassesThroughItsPointAndStopAllEndsEverything) {
  Engine e;
  auto c = Clip::make("c");
  e.tweens.path(c, {480, 100}, {900, 600}, 1s, {}, Ease::Linear);
  e.advance(500);
  EXPECT_NEAR(c->x, 480, 1e-6);
  EXPECT_NEAR(c->y, 100, 1e-6);
  int done = 0;
  e.tweens.to(Clip::make(), {{Prop::ScaleX, 2}}, 1s, [&] { ++done; });
  e.tweens.stopAll();
  e.advance(2000);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(e.tweens.running(), 0u);
}

TEST(Tweens, ATweenKeepsItsClipAliveAfterItLeftTheStage) {
  Engine e;
  bool flag = false;
  {
    auto parent = Clip::make("p");
    auto c = Clip::make("c");
    parent->addChild(c);
    e.tweens.to(c, {{Prop::Rotation, 90}}, 0.5s, [&] { flag = true; });
  }
  e.advance(1000);
  EXPECT_TRUE(flag);
}

TEST(Engine, FramesRunAtTheFrameRate) {
  Engine e({960, 640, 30});
  e.advance(1000);
  EXPECT_EQ(e.stage.frameCount(), 30u);
  e.frames(3);
  EXPECT_EQ(e.stage.frameCount(), 33u);
  EXPECT_NEAR(e.nowMs(), 1100, 0.01);
}

TEST(Engine, AFrameDueWithATimerRunsFirst) {
  // A clip held on frame 1 that a timer sends on at the time of a frame: what
  // is shown after that moment is the frame it went to, not one past it.
  Engine e({960, 640, 30});
  auto root = Clip::make("root");
  auto splash = Clip::make("splash", 3);
  root->addChild(splash);
  e.stage.setRoot(root);
  splash->stop();
  const Micros firstFrame = e.nextFrameAt();
  e.timers.after(Millis(firstFrame / 1000.0), [&] { splash->gotoAndPlay(2); });
  e.advance(firstFrame / 1000.0);
  EXPECT_EQ(e.stage.frameCount(), 1u);
  EXPECT_EQ(splash->currentFrame(), 2);
  e.frames(1);
  EXPECT_EQ(splash->currentFrame(), 3);
}

TEST(Tweens, StoppingASubtreeLeavesTheRestRunning) {
  Engine e;
  auto root = Clip::make("root");
  auto phone = Clip::make("phone");
  auto spot = Clip::make("spot");
  auto panel = Clip::make("panel");
  phone->addChild(spot);
  root->addChild(phone);
  root->addChild(panel);
  e.stage.setRoot(root);
  int phoneDone = 0, panelDone = 0;
  e.tweens.to(spot, {{Prop::Alpha, 0}}, 1s, [&] { ++phoneDone; });
  e.tweens.to(phone, {{Prop::X, 50}}, 1s, [&] { ++phoneDone; });
  e.tweens.to(panel, {{Prop::Y, 0}}, 1s, [&] { ++panelDone; });
  e.advance(500);
  e.tweens.stopUnder(*phone);
  e.advance(1000);
  EXPECT_EQ(phoneDone, 0);
  EXPECT_EQ(panelDone, 1);
}

TEST(ClipTime, TheDelaysAndTweensOfAClipThatLeftTheStageNeverRun) {
  Engine e;
  auto root = Clip::make("root");
  auto closeUp = Clip::make("m1");
  auto lock = Clip::make("lock", 3);
  closeUp->addChild(lock);
  root->addChild(closeUp);
  e.stage.setRoot(root);
  int ran = 0;
  lock->after(200ms, [&] { ++ran; });
  lock->every(100ms, [&] { ++ran; });
  lock->tweenTo({{Prop::X, 100}}, 1s, [&] { ++ran; });
  e.advance(50);
  const double x = lock->x;
  root->removeChild(closeUp.get());  // the close-up closes, its lock with it
  e.advance(2000);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(lock->x, x);
  EXPECT_EQ(e.timers.count(), 0u);
  EXPECT_EQ(e.tweens.running(), 0u);
  // Put back on the stage, it starts afresh: nothing of the old work returns.
  root->addChild(closeUp);
  e.advance(2000);
  EXPECT_EQ(ran, 0);
  // Off the stage a clip gets no delayed work at all.
  auto loose = Clip::make("loose");
  EXPECT_EQ(loose->after(10ms, [&] { ++ran; }), 0u);
  EXPECT_EQ(loose->tweenTo({{Prop::X, 1}}, 1s), 0u);
  // The root's own work ends when it stops being the root.
  root->after(10ms, [&] { ++ran; });
  e.stage.setRoot(nullptr);
  e.advance(100);
  EXPECT_EQ(ran, 0);
}

// Tweens and timers on the one virtual clock.
#include <gtest/gtest.h>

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

TEST(Tweens, MovesOverItsDurationAndCompletesOnce) {
  Engine e;
  auto c = Clip::make("c");
  int done = 0;
  e.tweens.to(c, {{Prop::Y, -650}}, 0.8s, [&] { ++done; }, Ease::Linear);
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
  EXPECT_DOUBLE_EQ(c->x, -50);      // x belongs to the new tween
  EXPECT_DOUBLE_EQ(c->alpha, 0);    // alpha still ran to its end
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

// Play-script touches land as a player's would, and checks report where they failed.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/script.hpp"

using namespace platform;

namespace {

using namespace std::chrono_literals;

struct Script : ::testing::Test {
  Engine engine;
  ClipPtr root = Clip::make("root", 3);
  ClipPtr button = Clip::make("button");
  ClipPtr cover = Clip::make("cover");
  int presses = 0, taps = 0;
  ScriptRunner runner{[this]() -> Engine& { return engine; }};
  std::ostringstream out;

  void SetUp() override {
    Graphic g;
    g.w = g.h = 100;
    button->graphics.push_back(g);
    button->x = button->y = 100;
    cover->graphics.push_back(g);
    cover->x = cover->y = 150;
    cover->visible = false;
    root->addChild(button);
    root->addChild(cover);
    engine.stage.setRoot(root);
    button->on(EventType::Press, "p", [this](InputEvent&) { ++presses; });
    button->on(EventType::Tap, "t", [this](InputEvent&) { ++taps; });
  }
  int run(const std::string& text) { return runner.runText("t.play", text, out); }
};

}  // namespace

TEST_F(Script, TouchesGoThroughTheStageLikeAPlayersTouch) {
  EXPECT_EQ(run("tap button\npress button\nrelease\n"), 0);
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(taps, 2);
  root->inputEnabled = root->childrenInput = false;  // the input lock
  EXPECT_EQ(run("tap button\nexpect input off\n"), 0);
  EXPECT_EQ(presses, 2);
  root->inputEnabled = root->childrenInput = true;
  cover->visible = true;  // covers the button's centre
  EXPECT_EQ(run("tap button\ntapat 120 120\n"), 0);
  EXPECT_EQ(presses, 3);  // only the uncovered corner reached it
  button->visible = false;
  EXPECT_EQ(run("tapat 120 120\n"), 0);
  EXPECT_EQ(presses, 3);
}

TEST_F(Script, UntilRunsFramesUntilTheCheckHolds) {
  engine.timers.after(500ms, [this] { cover->visible = true; });
  EXPECT_EQ(run("until visible cover true within 1000\n"), 0);
  EXPECT_NEAR(engine.nowMs(), 500, 34);
  EXPECT_EQ(run("until visible cover false within 100\n"), 1);
  EXPECT_EQ(out.str(), "t.play:1: expected false within 100 ms, got true\n");
}

TEST_F(Script, ExtraCommandsAndChecksPlugIn) {
  int pokes = 0;
  runner.addCommand("poke", [&](const ScriptRunner::Args&) { ++pokes; });
  runner.addExpect("pokes", [&](const ScriptRunner::Args& a) { return checkEqual(a[1], std::to_string(pokes)); });
  EXPECT_EQ(run("poke # a comment\n\n  poke\nexpect pokes 2\nexpect pokes 3\n"), 1);
  EXPECT_EQ(out.str(), "t.play:5: expected 3, got 2\n");
  EXPECT_EQ(ScriptRunner::split(R"(text a/b "say \"hi\" # not a comment")"),
            (ScriptRunner::Args{"text", "a/b", "say \"hi\" # not a comment"}));
}

// Play-script touches land as a player's would, and checks report where they failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/script.hpp"
#include "tests/support/temp_dir.hpp"

using namespace platform;

namespace {

using namespace std::chrono_literals;

// Sets up a small stage, feeds play scripts to a ScriptRunner and checks the result code, the
// messages and what became of the clips and the clock. The runner drives the engine its callback
// returns, and touches come back as Press and Tap events that the counters record. The result is 0
// when a script passes, 1 when a check fails and 2 for a script error. Counters, clock and out
// carry over between runs within a test.
struct Script : ::testing::Test {
  Engine engine;
  ClipPtr root = Clip::make("root", 3);
  ClipPtr button = Clip::make("button");
  ClipPtr cover = Clip::make("cover");
  int presses = 0, taps = 0;
  ScriptRunner runner{[this]() -> Engine& { return engine; }};
  std::ostringstream out;

  // The button spans 100 to 200 both ways and the cover 150 to 250, so the cover reaches the
  // button's centre at (150, 150) but not (120, 120). It is added last to lie on top, and starts
  // hidden so that a test chooses when it blocks.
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
  // The lock does not fail the script: tap still returns 0, but the press never reaches the
  // button.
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
  // The change may be noticed up to a frame late, and 1000 / 30 is 33.3 ms, hence the 34.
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

TEST_F(Script, NumbersOutsideTheirRangeAreScriptErrors) {
  struct Case {
    const char* line;
    const char* says;
  };
  const Case cases[] = {
      {"wait 1e19", "'1e19' is outside 0 to 86400000 (milliseconds)"},
      {"wait 86400001", "'86400001' is outside 0 to 86400000 (milliseconds)"},
      {"wait -1", "'-1' is outside 0 to 86400000 (milliseconds)"},
      {"wait nan", "'nan' is not a number (milliseconds)"},
      {"wait 1e400", "'1e400' is not a number (milliseconds)"},
      {"frames 2147483648", "'2147483648' is outside 0 to 1000000 (frame count)"},
      {"frames -1", "'-1' is outside 0 to 1000000 (frame count)"},
      {"frames 1.5", "frames takes a whole number of frames"},
      {"until visible cover true within 1e19", "'1e19' is outside 0 to 86400000 (milliseconds)"},
      {"tapat 1e300 5", "'1e300' is outside -100000 to 100000 (x)"},
      {"pressat 5 -1e6", "'-1e6' is outside -100000 to 100000 (y)"},
      // Numbers are read as settings are: decimal only.
      {"wait 0x10", "'0x10' is not a number (milliseconds)"},
      {"wait 0x1p4", "'0x1p4' is not a number (milliseconds)"},
      {"wait inf", "'inf' is not a number (milliseconds)"},
      {"wait 1e", "'1e' is not a number (milliseconds)"},
  };
  for (const auto& c : cases) {
    out.str("");
    // A bad number must be refused before its command spends any time, even in "until", where the
    // limit comes last on the line.
    const double before = engine.nowMs();
    EXPECT_EQ(run(std::string(c.line) + "\n"), 2) << c.line;
    EXPECT_EQ(out.str(), std::string("t.play:1: ") + c.says + "\n") << c.line;
    EXPECT_EQ(engine.nowMs(), before) << c.line << " moved the clock";
  }
  out.str("");
  EXPECT_EQ(run("wait 0\nframes 0\nwait 2.5\nframes 3\ntapat -100000 100000\n"), 0) << out.str();
  // The frames keep to their own beat: the third falls due at 3 * 1000 / 30 = 100 ms, so the 2.5
  // ms already waited is part of the 100, not added to it.
  EXPECT_EQ(engine.nowMs(), 100);  // 2.5 ms, then three frames at 30 a second
}

TEST_F(Script, AScriptThatCannotBeReadOrHoldsNoCommandIsAScriptError) {
  testing_support::TempDir tmp("velmoss-script");
  ASSERT_TRUE(tmp.ok());
  std::ofstream(tmp / "empty.play").close();
  std::ofstream(tmp / "comments.play") << "# nothing but words\n\n   # and more\n";
  std::ofstream(tmp / "bad-include.play") << "include folder\n";
  std::filesystem::create_directory(tmp / "folder");
  struct Case {
    std::string file;
    std::string says;
  };
  const Case cases[] = {
      {tmp / "folder", tmp / "folder" + ":0: cannot read the play script: is a folder, not a file"},
      {tmp / "none.play", tmp / "none.play" + ":0: cannot read the play script: no such file"},
      {tmp / "empty.play", tmp / "empty.play" + ":1: the play script holds no command"},
      {tmp / "comments.play", tmp / "comments.play" + ":1: the play script holds no command"},
      {tmp / "bad-include.play", tmp / "bad-include.play" + ":1: cannot read the included script " + tmp / "folder" +
                                     ": is a folder, not a file"},
  };
  for (const auto& c : cases) {
    out.str("");
    EXPECT_EQ(runner.runFile(c.file, out), 2) << c.file;
    EXPECT_EQ(out.str(), c.says + "\n");
  }
}

// Files that each include the next forty times come to 40^8 lines: the
// script is refused before anything runs, naming the include that takes it
// past the cap.
TEST_F(Script, AScriptThatIncludesTooMuchIsRefusedBeforeItRuns) {
  testing_support::TempDir tmp("velmoss-script");
  ASSERT_TRUE(tmp.ok());
  // Each file up to s6.inc includes the next one 40 times, and s7.inc holds 40 waits of 1 ms. f
  // closes at the end of each pass, so the text is on disk before the runner reads it.
  for (int i = 0; i < 8; ++i) {
    std::ofstream f(tmp / ("s" + std::to_string(i) + ".inc"));
    for (int k = 0; k < 40; ++k) f << (i < 7 ? "include s" + std::to_string(i + 1) + ".inc\n" : "wait 1\n");
  }
  std::ofstream(tmp / "top.play") << "wait 5\ninclude s0.inc\n";
  std::ofstream(tmp / "fine.play") << "include s5.inc\n";  // 40 + 40^2 + 40^3 lines
  EXPECT_EQ(runner.runFile(tmp / "top.play", out), 2);
  // Said where it goes past, and the includes that lead there.
  EXPECT_EQ(out.str(), tmp / "s4.inc" +
                           ":2: with its includes the script comes to more than 100000 lines, past them "
                           "with the include of s5.inc here (65640 lines)\n" +
                           tmp / "s3.inc" + ":1: in the script included here\n" + tmp / "s2.inc" +
                           ":1: in the script included here\n" + tmp / "s1.inc" + ":1: in the script included here\n" +
                           tmp / "s0.inc" + ":1: in the script included here\n" + tmp / "top.play" +
                           ":2: in the script included here\n");
  // top.play waits 5 ms ahead of its include, so a clock still at 0 shows the size is checked
  // before the first command runs.
  EXPECT_EQ(engine.nowMs(), 0) << "nothing ran";
  out.str("");
  EXPECT_EQ(runner.runFile(tmp / "fine.play", out), 0) << out.str();
  EXPECT_EQ(engine.nowMs(), 64000);
}

TEST_F(Script, WhatAMessageRepeatsOfTheScriptIsEscaped) {
  EXPECT_EQ(run("\x1b]0;owned\x07 now\n"), 2);
  EXPECT_EQ(out.str(), "t.play:1: unknown command '\\x1b]0;owned\\x07'\n");
  out.str("");
  // A NUL byte is shown like any control byte, and the message goes on past it.
  EXPECT_EQ(run(std::string("fr\0ames 2\n", 10)), 2);
  EXPECT_EQ(out.str(), "t.play:1: unknown command 'fr\\x00ames'\n");
  out.str("");
  // The button's graphic becomes a text so that the check has something to read. The line break in
  // it is written as an escape, which keeps the message on one line.
  button->graphics[0].kind = ShapeKind::Text;
  button->setText("two\nlines");
  EXPECT_EQ(run("expect text button \"one\"\n"), 1);
  EXPECT_EQ(out.str(), "t.play:1: expected \"one\", got \"two\\nlines\"\n");
}

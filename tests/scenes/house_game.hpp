#pragma once
// The headless game on the real scenes, started into "main", for the tests of
// the wall views and the props: set the progress record, show a view, look
// at its clips, drive it with play-script lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scenes/wall_view.hpp"
#include "shell/ads.hpp"
#include "tests/support/headless_game.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {

class HouseGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.ok());
    game_ = std::make_unique<testing_support::HeadlessGame>(tmp_.path());
    std::string error;
    ASSERT_TRUE(game_->boot(&error)) << error;
    play("include " + std::string(VELMOSS_TEST_DIR) + "/scripts/steps/new_game.inc\nwait 300\n");
  }
  void TearDown() override { game_.reset(); }

  // Runs play-script lines; fails the test with the runner's message.
  void play(const std::string& lines) {
    std::string out;
    EXPECT_EQ(game_->play(lines, &out), 0) << out;
  }

  GameApp& app() { return game_->app(); }
  Ads& ads() { return game_->ads(); }
  MyVar& var() { return ads().myVar; }
  platform::Clip& root() { return ads().root(); }
  platform::Clip& at(const std::string& path) { return root().at(path); }

  // A new game's record and an empty strip.
  void fresh() {
    var().reset_fun();
    ads().array.clear();
  }
  // Makes a fact named as its field hold: a flag set, a piece field 1.
  void set(const std::string& name) {
    const Field<MyVar>* f = MyVar::field(name);
    ASSERT_NE(f, nullptr) << name;
    if (auto* b = std::get_if<bool MyVar::*>(&f->member)) var().*(*b) = true;
    if (auto* i = std::get_if<int MyVar::*>(&f->member)) var().*(*i) = 1;
  }
  // Shows the view on `label` anew (arriving from another view, as a move
  // would), with close-up `open` open as a continued game has it.
  void show(const std::string& label, int open = 0) {
    var().TopCount = 0;
    root().gotoAndStop(label == "main" ? "f1" : "main");
    var().TopCount = open;
    root().gotoAndStop(label);
  }
  // The wall view of a holder (null when it is not on the stage).
  WallViewClip* wall(const std::string& holder) {
    auto c = root().find(holder + "/dor");
    return c ? c->behaviourAs<WallViewClip>() : nullptr;
  }

  testing_support::TempDir tmp_{"velmoss-house"};
  std::unique_ptr<testing_support::HeadlessGame> game_;
};

}  // namespace velmoss

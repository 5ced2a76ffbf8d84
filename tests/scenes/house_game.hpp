#pragma once
// The headless game on the real scenes, started into "main", for the tests of
// the wall views and the props: set the progress record, show a view, look
// at its clips, drive it with play-script lines.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/game_app.hpp"
#include "app/settings_defs.hpp"
#include "platform/core/script.hpp"
#include "scenes/wall_view.hpp"
#include "shell/ads.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {

class HouseGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.ok());
    AppOptions o;
    o.headless = true;
    o.dataDir = tmp_.path();
    o.assetsDir = std::string(VELMOSS_SOURCE_DIR) + "/assets";
    app_ = std::make_unique<GameApp>(o, settings_);
    std::string error;
    ASSERT_TRUE(app_->start(&error)) << error;
    runner_ = std::make_unique<platform::ScriptRunner>([this]() -> platform::Engine& { return app_->engine(); });
    app_->game()->addScriptCommands(*runner_);
    play("include " + std::string(VELMOSS_TEST_DIR) + "/scripts/steps/new_game.inc\nwait 300\n");
  }
  void TearDown() override {
    runner_.reset();
    app_.reset();
  }

  // Runs play-script lines; fails the test with the runner's message.
  void play(const std::string& lines) {
    std::ostringstream out;
    EXPECT_EQ(runner_->runText("test", lines, out), 0) << out.str();
  }

  Ads& ads() { return *app_->engine().stage.root()->behaviourAs<Ads>(); }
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

  platform::Settings settings_{gameSettings()};
  testing_support::TempDir tmp_{"velmoss-house"};
  std::unique_ptr<GameApp> app_;
  std::unique_ptr<platform::ScriptRunner> runner_;
};

}  // namespace velmoss

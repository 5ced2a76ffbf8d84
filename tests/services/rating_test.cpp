// Rating buttons: every screen shows at most one, and the rating popup,
// which the game places on no screen (each screen that could hold it has
// the root's own rating button already), keeps its behaviour: placed on
// the end screen here as a fixture, its rate button springs and opens the
// store's rating page, yes and no only spring.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless.hpp"
#include "app/settings_defs.hpp"
#include "platform/core/clip.hpp"
#include "platform/core/scene_data.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

using platform::Clip;

class RatingTest : public ::testing::Test {
 protected:
  // The game as play scripts drive it, with every command of theirs.
  void SetUp() override {
    ASSERT_TRUE(tmp_.ok());
    AppOptions o;
    o.headless = true;
    o.dataDir = tmp_.path();
    o.assetsDir = std::string(VELMOSS_SOURCE_DIR) + "/assets";
    game_ = std::make_unique<HeadlessGame>(o, settings_);
    ASSERT_TRUE(game_->boot());
  }
  void play(const std::string& lines) {
    std::ostringstream said;
    EXPECT_EQ(game_->runner().runText("test", lines, said), 0) << said.str();
  }
  platform::Engine& engine() { return game_->app().engine(); }
  Clip& root() { return *engine().stage.root(); }
  // The rating buttons a player sees now: shown (with every clip above
  // them) and lying on the stage, by their path from the root.
  std::vector<std::string> ratingButtonsShown() {
    std::vector<std::string> found;
    const platform::Rect stage{0, 0, double(engine().stage.width()), double(engine().stage.height())};
    auto walk = [&](auto& self, const Clip& c, const std::string& path) -> void {
      if (!c.visible || c.alpha <= 0) return;
      if (c.symbol() && c.symbol()->name == "RateButton" && c.stageBounds().intersects(stage)) found.push_back(path);
      for (const auto& k : c.children())
        if (k) self(self, *k, path.empty() ? k->name() : path + "/" + k->name());
    };
    walk(walk, root(), "");
    return found;
  }

  platform::Settings settings_{gameSettings()};
  testing_support::TempDir tmp_{"velmoss-rating"};
  std::unique_ptr<HeadlessGame> game_;
};

TEST_F(RatingTest, NoScreenShowsTwoRatingButtons) {
  using List = std::vector<std::string>;
  struct Step {
    const char* what;
    const char* lines;
    List shown;
  } steps[] = {
      {"the title", "until label . playpage within 20000\n", {"rateBtn"}},
      {"the introduction", "tap play_btn\nuntil label . instrcutionpage within 1000\nwait 900\n", {"rateBtn"}},
      {"a wall", "tap next_btn\nuntil label . main within 1000\nwait 500\n", {}},
      {"the pause panel", "tap mute_btn\nwait 500\n", {"mute_bg/rateBtn"}},
      {"the pause panel closed", "tap mute_bg/cls\nwait 1000\n", {}},
      {"the end screen", "goto finalpages\nwait 500\n", {"rateBtn"}},
  };
  for (const Step& s : steps) {
    play(s.lines);
    EXPECT_EQ(ratingButtonsShown(), s.shown) << s.what;
  }
}

TEST_F(RatingTest, ThePopupsRateButtonSpringsAndOpensTheRatingPageYesAndNoOnlySpring) {
  play("include " + std::string(VELMOSS_TEST_DIR) + "/scripts/steps/new_game.inc\ngoto finalpages\n");
  ASSERT_EQ(root().child("ratePopup"), nullptr) << "the game places no popup";
  platform::ClipPtr popup = engine().library.create("RatingPopup");
  ASSERT_NE(popup, nullptr);
  popup->setName("ratePopup");
  root().addChild(popup);
  engine().library.runFrameActions(*popup);
  // A press during a spring starts again from the resting scale less 0.3,
  // never from a shrunken one.
  play(
      "press ratePopup/rateBtn\n"
      "expect scale ratePopup/rateBtn 0.7\n"
      "expect browser https://store.example.com/app/velmoss/rate\n"
      "release\n"
      "wait 100\n"
      "press ratePopup/rateBtn\n"
      "expect scale ratePopup/rateBtn 0.7\n"
      "release\n"
      "wait 300\n"
      "expect scale ratePopup/rateBtn 1\n"
      "expect pages 2\n"
      "press ratePopup/yes\n"
      "expect scale ratePopup/yes 0.7\n"
      "release\n"
      "wait 60\n"
      "press ratePopup/yes\n"
      "expect scale ratePopup/yes 0.7\n"
      "release\n"
      "wait 300\n"
      "expect scale ratePopup/yes 1\n"
      "press ratePopup/no\n"
      "expect scale ratePopup/no 0.7\n"
      "release\n"
      "wait 300\n"
      "expect scale ratePopup/no 1\n"
      "expect pages 2\n"
      "expect visible ratePopup true\n"
      "expect label . finalpages\n");
}

}  // namespace
}  // namespace velmoss

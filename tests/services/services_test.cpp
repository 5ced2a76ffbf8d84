// The hint's video events and the second break animation, on the real
// scenes, headless.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/settings_defs.hpp"
#include "platform/os/browser.hpp"
#include "platform/sim/adverts.hpp"
#include "services/services.hpp"
#include "shell/ads.hpp"
#include "tests/support/headless_game.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

using platform::VideoAdEvent;

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.ok());
    game_ = std::make_unique<testing_support::HeadlessGame>(tmp_.path());
    std::string error;
    ASSERT_TRUE(game_->boot(&error)) << error;
    play("include " + std::string(VELMOSS_TEST_DIR) + "/scripts/steps/new_game.inc\n");
  }
  void TearDown() override { game_.reset(); }
  void play(const std::string& lines) {
    std::string out;
    EXPECT_EQ(game_->play(lines, &out), 0) << out;
  }
  Ads& ads() { return game_->ads(); }
  GameApp& app() { return game_->app(); }

  platform::Settings settings_{gameSettings()};  // the game's settings, for the link checks
  testing_support::TempDir tmp_{"velmoss-services"};
  std::unique_ptr<testing_support::HeadlessGame> game_;
};

TEST_F(ServicesTest, TheVideoNetworkIsSetUpFromTheSettings) {
  auto& sim = app().adverts();
  EXPECT_TRUE(sim.videoConfigured());
  EXPECT_EQ(sim.videoAppId(), "app0123456789abcdef01");
  EXPECT_EQ(sim.videoZone(), "vzfedcba987654321001");
  EXPECT_EQ(ads().hint().cur_video_zone, "vzfedcba987654321001");
}

TEST_F(ServicesTest, AnEventForAnotherZoneNeverReplacesTheKeptAdvert) {
  Hint& hint = ads().hint();
  hint.handleInterstitialEvent({VideoAdEvent::Kind::Other, "vzfedcba987654321001", true});
  ASSERT_TRUE(hint.interstitialVideoAd);
  hint.handleInterstitialEvent({VideoAdEvent::Kind::Other, "vz000000000000000099", true});
  EXPECT_EQ(hint.zoneStr, "vz000000000000000099");
  EXPECT_EQ(*hint.interstitialVideoAd, "vzfedcba987654321001");
  // An event with only a zone sets the zone and nothing else.
  hint.handleInterstitialEvent({VideoAdEvent::Kind::Other, "vz1", false});
  EXPECT_EQ(hint.zoneStr, "vz1");
  EXPECT_EQ(*hint.interstitialVideoAd, "vzfedcba987654321001");
  // Other kinds change nothing of the game.
  EXPECT_FALSE(ads().myVar.screenDismiss);
  EXPECT_TRUE(app().recordingBrowser()->opened().empty());
}

TEST_F(ServicesTest, TheSecondBreakAnimationShowsALoadedInterstitial) {
  auto& sim = app().adverts();
  platform::Clip& nMc = ads().root().at("nMc");
  nMc.gotoAndStop(4);
  auto anim = nMc.find("alt/anim");
  ASSERT_TRUE(anim);
  // Nothing loaded ahead: frame 122 shows nothing.
  anim->gotoAndStop(122);
  EXPECT_FALSE(sim.interstitialShown());
  // One loaded earlier (not shown on load) is shown, while the gate is open.
  sim.loadInterstitial("unit", false);
  ads().myVar.monVal = true;
  anim->gotoAndStop(121);
  anim->gotoAndStop(122);
  EXPECT_FALSE(sim.interstitialShown());
  ads().myVar.monVal = false;
  anim->gotoAndStop(121);
  anim->gotoAndStop(122);
  EXPECT_TRUE(sim.interstitialShown());
  // Frame 132 ends the break of its parent's parent.
  anim->gotoAndStop(132);
  EXPECT_EQ(nMc.currentLabel(), "ends");
}

TEST_F(ServicesTest, EveryLinkOpensItsPageThroughTheBrowsersCheck) {
  for (const OutsideLink& link : outsideLinks())
    EXPECT_TRUE(platform::isSafeWebAddress(settings_.get(link.pageSetting))) << link.className;
  // An address the browser refuses opens nothing.
  ASSERT_FALSE(settings_.set("url.escapeGames", "javascript:alert(1)"));
  EXPECT_EQ(settings_.get("url.escapeGames"), "https://games.example.com/escape-games");
}

}  // namespace
}  // namespace velmoss

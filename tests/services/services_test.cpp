// The hint's video events and the second break animation, on the real
// scenes, headless.
#include <gtest/gtest.h>

#include <sstream>

#include "app/game_app.hpp"
#include "app/settings_defs.hpp"
#include "platform/core/script.hpp"
#include "platform/os/browser.hpp"
#include "platform/sim/adverts.hpp"
#include "services/services.hpp"
#include "shell/ads.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

using platform::VideoAdEvent;

class ServicesTest : public ::testing::Test {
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
    play("include " + std::string(VELMOSS_TEST_DIR) + "/scripts/steps/new_game.inc\n");
  }
  void play(const std::string& lines) {
    std::ostringstream out;
    EXPECT_EQ(runner_->runText("test", lines, out), 0) << out.str();
  }
  Ads& ads() { return *app_->engine().stage.root()->behaviourAs<Ads>(); }

  platform::Settings settings_{gameSettings()};
  testing_support::TempDir tmp_{"velmoss-services"};
  std::unique_ptr<GameApp> app_;
  std::unique_ptr<platform::ScriptRunner> runner_;
};

TEST_F(ServicesTest, TheVideoNetworkIsSetUpFromTheSettings) {
  auto& sim = app_->adverts();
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
  EXPECT_TRUE(app_->recordingBrowser()->opened().empty());
}

TEST_F(ServicesTest, TheSecondBreakAnimationShowsALoadedInterstitial) {
  auto& sim = app_->adverts();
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
  ASSERT_FALSE(settings_.set("url.walkthrough", "javascript:alert(1)"));
  EXPECT_EQ(settings_.get("url.walkthrough"), "https://games.example.com/velmoss/walkthrough");
}

}  // namespace
}  // namespace velmoss

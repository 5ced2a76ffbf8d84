// What the host can do decides the controls the game shows: a host that
// cannot be left from within (a page in the browser) has no exit buttons and
// no OK on the no-network notice; one that can go full screen has a menu
// button for it, whose label follows the screen.
#include <gtest/gtest.h>

#include <sstream>

#include "app/game_app.hpp"
#include "app/settings_defs.hpp"
#include "platform/core/script.hpp"
#include "platform/os/network.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

class HostQuit : public testing::TestWithParam<bool> {};

TEST_P(HostQuit, LeavingControlsFollowWhatTheHostCanDo) {
  const bool canQuit = GetParam();
  testing_support::TempDir tmp("velmoss-host");
  ASSERT_TRUE(tmp.ok());
  platform::Settings settings{velmoss::gameSettings()};
  velmoss::AppOptions o;
  o.headless = true;
  o.dataDir = tmp.path();
  o.assetsDir = std::string(VELMOSS_SOURCE_DIR) + "/assets";
  o.canQuit = canQuit;
  velmoss::GameApp app(o, settings);
  std::string error;
  ASSERT_TRUE(app.start(&error)) << error;
  platform::ScriptRunner runner([&app]() -> platform::Engine& { return app.engine(); });
  app.game()->addScriptCommands(runner);
  const std::string want = canQuit ? "true" : "false";
  std::ostringstream said;
  const int rc = runner.runText("host",
                                "until label . playpage within 20000\n"
                                "expect visible exitBtn/dm " +
                                    want +
                                    "\n"
                                    "tap play_btn\n"
                                    "until label . instrcutionpage within 1000\n"
                                    "wait 900\n"
                                    "tap next_btn\n"
                                    "until label . main within 1000\n"
                                    "expect visible mute_bg/exitBtn/dm " +
                                    want +
                                    "\n"
                                    "expect visible popUp/okBtn " +
                                    want + "\n",
                                said);
  EXPECT_EQ(rc, 0) << said.str();
  // Asked to leave all the same, a host that cannot be left stays.
  app.lifecycle().exit();
  EXPECT_EQ(app.lifecycle().exitRequested(), canQuit);
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostQuit, testing::Bool());

TEST(HostFullscreen, TheMenuOffersItOnlyWhereTheHostCan) {
  for (const bool can : {false, true}) {
    testing_support::TempDir tmp("velmoss-host");
    ASSERT_TRUE(tmp.ok());
    platform::Settings settings{velmoss::gameSettings()};
    velmoss::AppOptions o;
    o.headless = true;
    o.dataDir = tmp.path();
    o.assetsDir = std::string(VELMOSS_SOURCE_DIR) + "/assets";
    velmoss::GameApp app(o, settings);
    std::string error;
    ASSERT_TRUE(app.start(&error)) << error;
    bool full = false;
    int toggles = 0;
    if (can) {
      app.lifecycle().onToggleFullscreen = [&] { full = !full, ++toggles; };
      app.lifecycle().isFullscreen = [&] { return full; };
    }
    platform::ScriptRunner runner([&app]() -> platform::Engine& { return app.engine(); });
    app.game()->addScriptCommands(runner);
    std::ostringstream said;
    std::string lines =
        "until label . playpage within 20000\n"
        "tap play_btn\n"
        "until label . instrcutionpage within 1000\n"
        "wait 900\n"
        "tap next_btn\n"
        "until label . main within 1000\n"
        "tap mute_btn\n"
        "wait 300\n"
        "expect visible mute_bg/fullBtn " +
        std::string(can ? "true" : "false") + "\n";
    if (can) lines += "expect frame mute_bg/fullBtn 1\ntap mute_bg/fullBtn\nframes 1\nexpect frame mute_bg/fullBtn 2\n";
    EXPECT_EQ(runner.runText("full", lines, said), 0) << said.str();
    EXPECT_EQ(toggles, can ? 1 : 0);
    if (!can) continue;
    // Left by other means (F11, the browser's keys), the label follows.
    full = false;
    EXPECT_EQ(runner.runText("left", "frames 1\nexpect frame mute_bg/fullBtn 1\n", said), 0) << said.str();
  }
}

}  // namespace

// A host that cannot be left from within (a page in the browser) shows no
// control that would leave: the exit buttons and the no-network notice's OK.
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
      "expect visible exitBtn/dm " + want + "\n"
      "tap play_btn\n"
      "until label . instrcutionpage within 1000\n"
      "wait 900\n"
      "tap next_btn\n"
      "until label . main within 1000\n"
      "expect visible mute_bg/exitBtn/dm " + want + "\n"
      "expect visible popUp/okBtn " + want + "\n", said);
  EXPECT_EQ(rc, 0) << said.str();
  // Asked to leave all the same, a host that cannot be left stays.
  app.lifecycle().exit();
  EXPECT_EQ(app.lifecycle().exitRequested(), canQuit);
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostQuit, testing::Bool());

}  // namespace

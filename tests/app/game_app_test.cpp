// Starting the game: broken assets are refused with a message naming them.
#include "app/game_app.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/settings_defs.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;

TEST(GameStart, RefusesAssetsWhoseNamesClashOrWhoseSoundMapIsBroken) {
  testing_support::TempDir tmp("velmoss-start");
  ASSERT_TRUE(tmp.ok());
  const fs::path assets = fs::path(tmp.path()) / "assets";
  fs::create_directories(assets / "sounds");
  fs::copy(fs::path(VELMOSS_TEST_DIR) / "fixtures/engine/scenes", assets / "scenes");
  std::ofstream(assets / "sounds" / "Button.wav") << "x";
  std::ofstream(assets / "sounds" / "button.wav") << "x";
  std::ofstream(assets / "sounds" / "sounds.json") << R"({"Tap": "tap.wav"})";

  platform::Settings settings{velmoss::gameSettings()};
  velmoss::AppOptions o;
  o.headless = true;
  o.dataDir = tmp.path();
  o.assetsDir = assets.string();
  velmoss::GameApp app(o, settings);
  std::string error;
  ASSERT_FALSE(app.start(&error));
  const std::string sounds = assets.string() + "/sounds";
  EXPECT_NE(error.find(sounds + "/Button.wav and " + sounds + "/button.wav: names that differ only by case"),
            std::string::npos) << error;
  EXPECT_NE(error.find(sounds + "/sounds.json: Tap: no file \"tap.wav\""), std::string::npos) << error;

  // Mended, the same folder starts.
  fs::remove(assets / "sounds" / "button.wav");
  std::ofstream(assets / "sounds" / "tap.wav") << "x";
  velmoss::GameApp mended(o, settings);
  EXPECT_TRUE(mended.start(&error)) << error;
}

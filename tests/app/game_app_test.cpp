// Starting the game: broken assets are refused with a message naming them.
#include "app/game_app.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/settings_defs.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;

// Two faults are planted together and both must be named in the one error, so start may not stop
// at the first. The clash needs a file system that tells Button.wav from button.wav.
TEST(GameStart, RefusesAssetsWhoseNamesClashOrWhoseSoundMapIsBroken) {
  testing_support::TempDir tmp("velmoss-start");
  ASSERT_TRUE(tmp.ok());
  const fs::path assets = fs::path(tmp.path()) / "assets";
  // This creates the assets folder too, which the copies below need as their parent.
  fs::create_directories(assets / "sounds");
  fs::copy(fs::path(VELMOSS_TEST_DIR) / "fixtures/engine/scenes", assets / "scenes");
  fs::copy(fs::path(VELMOSS_TEST_DIR) / "fixtures/engine/house", assets / "house");
  std::ofstream(assets / "sounds" / "Button.wav") << "x";
  std::ofstream(assets / "sounds" / "button.wav") << "x";
  // The map names tap.wav, which does not exist until the mending step further down.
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
            std::string::npos)
      << error;
  EXPECT_NE(error.find(sounds + "/sounds.json: Tap: no file \"tap.wav\""), std::string::npos) << error;

  // Mended, the same folder starts.
  fs::remove(assets / "sounds" / "button.wav");
  // The map itself stays as it was: its entry now finds a file, and with button.wav gone no two
  // names clash.
  std::ofstream(assets / "sounds" / "tap.wav") << "x";
  velmoss::GameApp mended(o, settings);
  EXPECT_TRUE(mended.start(&error)) << error;
}

// Three starts share one set of options: no house at all, a house named through houseDir, and that
// same house with a stray file added.
TEST(GameStart, PlaysTheHouseItIsGivenAndRefusesOneThatIsNotThere) {
  testing_support::TempDir tmp("velmoss-start");
  ASSERT_TRUE(tmp.ok());
  const fs::path assets = fs::path(tmp.path()) / "assets";
  fs::create_directories(assets / "sounds");
  fs::copy(fs::path(VELMOSS_TEST_DIR) / "fixtures/engine/scenes", assets / "scenes");
  platform::Settings settings{velmoss::gameSettings()};
  velmoss::AppOptions o;
  o.headless = true;
  o.dataDir = tmp.path();
  o.assetsDir = assets.string();
  std::string error;
  // The assets hold no house, and none is named.
  {
    // The block ends this game before the next one is built on the same data folder.
    velmoss::GameApp app(o, settings);
    EXPECT_FALSE(app.start(&error));
    EXPECT_NE(error.find(assets.string() + "/house: no house here"), std::string::npos) << error;
  }
  // One named elsewhere is played; a file in it that no house holds is refused.
  const fs::path house = fs::path(tmp.path()) / "elsewhere";
  // The copy lies outside the assets, so a successful start shows that houseDir was used and not
  // the assets' own house folder.
  fs::copy(fs::path(VELMOSS_TEST_DIR) / "fixtures/engine/house", house);
  o.houseDir = house.string();
  {
    velmoss::GameApp app(o, settings);
    EXPECT_TRUE(app.start(&error)) << error;
    EXPECT_EQ(app.houseDir(), house.string());
  }
  // The content is well-formed JSON, and the expected message objects to the file as such, not to
  // what it holds.
  std::ofstream(house / "rule.json") << R"({"rule": []})";
  velmoss::GameApp app(o, settings);
  EXPECT_FALSE(app.start(&error));
  EXPECT_NE(error.find((house / "rule.json").string() + ": not a file of a house"), std::string::npos) << error;
}

// Adds one symbol with an unknown class to a copy of a small house, and expects the error to name
// the file, the symbol and the class.
TEST(GameStart, RefusesASymbolWhoseClassNothingOfTheGameIs) {
  testing_support::TempDir tmp("velmoss-start");
  ASSERT_TRUE(tmp.ok());
  const fs::path house = fs::path(tmp.path()) / "house";
  // The scenes lie in a subfolder, which a copy without the recursive option would leave out.
  fs::copy(fs::path(VELMOSS_TEST_DIR) / "fixtures/small-house", house, fs::copy_options::recursive);
  std::ifstream in(house / "scenes" / "house.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const std::string list = R"("symbols": [)";
  // The new symbol goes in front of the existing ones, and its trailing comma needs at least one
  // to follow. The searched text must match the fixture's spacing exactly: if it is not found,
  // replace throws std::out_of_range.
  text.replace(text.find(list), list.size(), list + R"({"name": "Odd", "class": "CrateProps"},)");
  std::ofstream(house / "scenes" / "house.json") << text;
  platform::Settings settings{velmoss::gameSettings()};
  velmoss::AppOptions o;
  o.headless = true;
  o.dataDir = tmp.path();
  // The assets are the project's own; only the house is the altered copy.
  o.assetsDir = std::string(VELMOSS_SOURCE_DIR) + "/assets";
  o.houseDir = house.string();
  velmoss::GameApp app(o, settings);
  std::string error;
  EXPECT_FALSE(app.start(&error));
  EXPECT_NE(
      error.find("house.json: symbol 'Odd': class: nothing of the game and no row of the house is \"CrateProps\""),
      std::string::npos)
      << error;
}

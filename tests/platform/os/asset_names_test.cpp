// Asset file names stay apart on case-insensitive disks.
#include "platform/os/asset_names.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;

TEST(AssetNames, NamesThatDifferOnlyByCaseAreNamedBoth) {
  testing_support::TempDir tmp("velmoss-assets");
  ASSERT_TRUE(tmp.ok());
  const std::string dir = tmp.path();
  for (const char* f : {"sounds/Button.wav", "sounds/button.wav", "sounds/click.wav", "images/Door.png",
                        "Images/door.png", "scenes/a.json", "scenes/b.json", "scenes/B2.json"}) {
    fs::create_directories((fs::path(dir) / f).parent_path());
    std::ofstream(fs::path(dir) / f) << "x";
  }
  auto clashes = platform::caseClashes(dir);
  // "Images" and "images" clash as folders, and so do the pictures in them.
  ASSERT_EQ(clashes.size(), 3u);
  // The expected order is byte order, where "I" (0x49) comes before "i" (0x69).
  EXPECT_EQ(clashes[0], dir + "/Images and " + dir +
                            "/images: names that differ only by case; a "
                            "case-insensitive disk keeps only one of them");
  // rfind from position 0 can match only at the start, so a result of 0 means the message begins
  // with this text.
  EXPECT_EQ(clashes[1].rfind(dir + "/Images/door.png and " + dir + "/images/Door.png: ", 0), 0u) << clashes[1];
  EXPECT_EQ(clashes[2].rfind(dir + "/sounds/Button.wav and " + dir + "/sounds/button.wav: ", 0), 0u) << clashes[2];
}

TEST(AssetNames, TheGamesAssetsAreApartAndAMissingFolderHasNone) {
  auto clashes = platform::caseClashes(std::string(VELMOSS_SOURCE_DIR) + "/assets");
  EXPECT_TRUE(clashes.empty()) << clashes.front();
  EXPECT_TRUE(platform::caseClashes("/nonexistent/assets").empty());
}

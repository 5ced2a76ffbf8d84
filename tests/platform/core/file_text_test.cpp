// The game's own files are read whole only when they are regular files of at
// most 16 MB; anything else is refused with a reason, never read for ever.
#include "platform/core/file_text.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;
using platform::FileRead;
using platform::kFileCap;
using platform::readTextFile;

TEST(ReadTextFile, ReadsOnlyRegularFilesUpToTheCap) {
  testing_support::TempDir tmp("velmoss-files");
  ASSERT_TRUE(tmp.ok());
  std::ofstream(tmp / "small") << "fps = 30\n";
  ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);  // opened, it would wait for a writer for ever
  fs::create_symlink("/dev/zero", tmp / "zeros");        // read, it would never end
  fs::create_symlink(tmp / "small", tmp / "link");
  fs::create_directory(tmp / "folder");
  // Sparse: as large as asked for without taking the disk.
  std::ofstream(tmp / "huge").close();
  fs::resize_file(tmp / "huge", std::uintmax_t(1) << 30);
  std::ofstream(tmp / "over").close();
  fs::resize_file(tmp / "over", kFileCap + 1);
  std::ofstream(tmp / "full").close();
  fs::resize_file(tmp / "full", kFileCap);

  struct Case {
    const char* name;
    FileRead result;
    const char* why;
    std::uintmax_t size;
  };
  const Case cases[] = {
      {"small", FileRead::Read, "", 9},
      {"link", FileRead::Read, "", 9},
      {"full", FileRead::Read, "", kFileCap},
      {"none", FileRead::Missing, "", 0},
      {"folder/none", FileRead::Missing, "", 0},
      {"small/none", FileRead::Missing, "", 0},
      {"folder", FileRead::Refused, "is a folder, not a file", 0},
      {"pipe", FileRead::Refused, "is a pipe, not a regular file", 0},
      {"zeros", FileRead::Refused, "is a character device, not a regular file", 0},
      {"over", FileRead::Refused, "is larger than 16 MB, the most the game reads of such a file", 0},
      {"huge", FileRead::Refused, "is larger than 16 MB, the most the game reads of such a file", 0},
  };
  for (const auto& c : cases) {
    std::string text = "old", why;
    EXPECT_EQ(readTextFile(tmp / c.name, text, why), c.result) << c.name;
    EXPECT_EQ(why, c.why) << c.name;
    EXPECT_EQ(text.size(), c.size) << c.name;
  }
  // A smaller cap, as a caller may ask for.
  std::string text, why;
  EXPECT_EQ(readTextFile(tmp / "small", text, why, 8), FileRead::Refused);
  EXPECT_EQ(why, "is larger than 8 bytes, the most the game reads of such a file");
}

// Every reader of the game's own files refuses what never ends: a pipe, a
// link to a device, a file of a gigabyte. Each says which file and why, and
// none of them waits or reads it whole.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "house/house.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/script.hpp"
#include "platform/os/audio.hpp"
#include "platform/os/settings.hpp"
#include "platform/os/store.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace {

// Puts something that never ends at `path`.
using Plant = std::function<void(const fs::path&)>;

struct Reader {
  const char* what;
  const char* file;  // where the reader looks, inside the folder it is given
  // Reads from `dir` and returns everything it said.
  std::function<std::string(const fs::path& dir)> read;
};

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Runs DIR/run.play, which must end in a script error; what it said.
std::string runScript(const fs::path& dir) {
  platform::Engine engine;
  platform::ScriptRunner runner([&]() -> platform::Engine& { return engine; });
  std::ostringstream out;
  EXPECT_EQ(runner.runFile((dir / "run.play").string(), out), 2);
  return out.str();
}

}  // namespace

TEST(BoundedReads, EveryReaderRefusesFilesThatNeverEnd) {
  const std::pair<const char*, Plant> plants[] = {
      {"is a pipe, not a regular file", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"is a character device, not a regular file", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"is larger than 16 MB",
       [](const fs::path& p) {
         std::ofstream(p).close();
         fs::resize_file(p, std::uintmax_t(1) << 30);
       }},
  };
  const Reader readers[] = {
      {"save store", "velmoss.json",
       [](const fs::path& dir) {
         ::testing::internal::CaptureStderr();
         platform::Store store(dir.string(), "velmoss");
         std::string said = ::testing::internal::GetCapturedStderr();
         EXPECT_FALSE(store.holdsData());
         EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "velmoss.json"))) << "not set aside";
         return said;
       }},
      {"settings", "settings.ini",
       [](const fs::path& dir) {
         platform::Settings settings({{"fps", "30", "frames a second", platform::SettingDef::Type::Number, 1, 240}});
         return joined(settings.loadFile((dir / "settings.ini").string()));
       }},
      {"play script", "run.play", runScript},
      {"included play script", "steps.inc",
       [](const fs::path& dir) {
         std::ofstream(dir / "run.play") << "include steps.inc\n";
         return runScript(dir);
       }},
      {"scene folder", "scenes/room.json",
       [](const fs::path& dir) {
         platform::Library library;
         return joined(library.loadDirectory((dir / "scenes").string()).errors);
       }},
      {"house file", "house/items.json",
       [](const fs::path& dir) {
         std::vector<std::string> problems;
         velmoss::House::load((dir / "house").string(), problems);
         return joined(problems);
       }},
      {"sound map", "sounds/sounds.json",
       [](const fs::path& dir) {
         std::vector<std::string> errors;
         platform::SoundFiles::read(dir.string(), &errors);
         return joined(errors);
       }},
  };
  for (const auto& [why, plant] : plants) {
    for (const auto& reader : readers) {
      testing_support::TempDir tmp("velmoss-bounded");
      ASSERT_TRUE(tmp.ok());
      const fs::path dir = tmp.path();
      fs::create_directories(dir / "scenes");
      fs::create_directories(dir / "sounds");
      fs::create_directories(dir / "house");
      const fs::path file = dir / reader.file;
      plant(file);
      const std::string said = reader.read(dir);
      EXPECT_NE(said.find(file.string()), std::string::npos) << reader.what << " said:\n" << said;
      EXPECT_NE(said.find(why), std::string::npos) << reader.what << " given a file that " << why << " said:\n" << said;
    }
  }
}

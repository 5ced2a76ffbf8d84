/*
 * Tests a key-value store that keeps typed values in memory and saves them as one JSON file in a
 * folder. The usual path is to open a Store, write(), flush(), then open another Store or call
 * Store::readFile() to see what reached the disk. Opening takes hold of the folder until the Store
 * is destroyed, so the order in which stores are opened and released decides which of them can
 * save. Failures are provoked with blocked paths, file size limits, permissions and killed child
 * processes; those children report through their exit status, since their test results do not
 * reach the parent.
 */
#include "platform/os/store.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;
using platform::Store;
using platform::StoreValue;

namespace {

// Gives each test an empty folder and names the save file of a store called "velmoss" in it. put()
// and damaged() go round the store, to plant a file and to see what was set aside.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tmp.ok()); }

  std::string file() const { return (fs::path(dir) / "velmoss.json").string(); }
  void put(const std::string& text) const { std::ofstream(file()) << text; }
  // Finds the files that were renamed because they could not be read. Directory order is
  // unspecified, so callers rely on the number of entries, or on there being just one.
  std::vector<std::string> damaged() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("velmoss.json.damaged-", 0) == 0) out.push_back(e.path().string());
    return out;
  }
  // Declared ahead of dir, whose initialiser calls tmp.path().
  testing_support::TempDir tmp{"velmoss-store"};
  const std::string dir = tmp.path();
};

// Reads a file whole, for comparing its exact text. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string slurp(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(StoreTest, EveryTypeReadsBackInANewStore) {
  // The texts are wrapped in std::string because a bare literal is a pointer, which can convert to
  // bool when the value is built. Infinity has no literal in JSON, and the empty key and empty
  // list are edge cases of the format.
  const std::vector<std::pair<std::string, StoreValue>> values = {
      {"HitClip", true},
      {"off", false},
      {"lastFrame", 4.0},
      {"timeCnt", 479.25},
      {"tiny", 1e-300},
      {"negative", -17.0},
      {"third", 1.0 / 3.0},
      {"inf", INFINITY},
      {"min", std::string("02")},
      {"empty", std::string("")},
      {"odd text", std::string("quote \" back\\slash \n newline \xc3\xa9")},
      {"array", std::vector<double>{9, 6, 2}},
      {"none", std::vector<double>{}},
      {"", 1.0},
  };
  {
    // The block ends this store before the next one opens, so the second can take the folder and
    // can have its values from nowhere but the file.
    Store s(dir, "velmoss");
    EXPECT_FALSE(s.holdsData());
    for (auto& [k, v] : values) s.write(k, v);
    ASSERT_TRUE(s.flush());
  }
  Store again(dir, "velmoss");
  EXPECT_TRUE(again.holdsData());
  EXPECT_EQ(again.data().size(), values.size());
  for (auto& [k, v] : values) {
    auto got = again.read(k);
    ASSERT_TRUE(got) << k;
    // A wrong type gets its own message here, such as true coming back as the number 1.
    EXPECT_EQ(got->index(), v.index()) << k;
    EXPECT_EQ(*got, v) << k << ": " << platform::describe(*got);
  }
  EXPECT_FALSE(again.read("never written"));
  // Starts out non-empty, so the test fails unless a successful read clears it.
  std::string error = "x";
  EXPECT_EQ(Store::readFile(file(), &error), again.data());
  EXPECT_EQ(error, "");
}

TEST_F(StoreTest, NanKeepsItsType) {
  {
    Store s(dir, "velmoss");
    s.write("n", NAN);
    s.write("l", std::vector<double>{1, NAN});
    ASSERT_TRUE(s.flush());
  }
  Store again(dir, "velmoss");
  ASSERT_TRUE(again.read("n"));
  // NaN is unequal to itself, so the values cannot be compared with == as in the test above.
  EXPECT_TRUE(std::isnan(std::get<double>(*again.read("n"))));
  auto l = std::get<std::vector<double>>(*again.read("l"));
  ASSERT_EQ(l.size(), 2u);
  EXPECT_TRUE(std::isnan(l[1]));
}

TEST_F(StoreTest, WritesWithoutFlushStayInMemory) {
  Store s(dir, "velmoss");
  s.write("lastFrame", 5.0);
  EXPECT_EQ(*s.read("lastFrame"), StoreValue(5.0));
  // Without a flush there is no file yet; readFile() gives an empty result for that and accepts a
  // null error pointer.
  EXPECT_TRUE(Store::readFile(file(), nullptr).empty());
  s.write("lastFrame", std::string("now a text"));
  EXPECT_EQ(*s.read("lastFrame"), StoreValue(std::string("now a text")));
}

TEST(StoreDescribe, RendersEachType) {
  // Whole numbers lose their decimal point, negative zero loses its sign, and 0.1 is written short
  // rather than with all the digits of the double. Quotes inside a text are escaped.
  const std::vector<std::pair<StoreValue, std::string>> cases = {
      {true, "true"},
      {false, "false"},
      {12.0, "12"},
      {-0.0, "0"},
      {1.5, "1.5"},
      {0.1, "0.1"},
      {std::string("text"), "\"text\""},
      {std::string("say \"hi\""), "\"say \\\"hi\\\"\""},
      {std::vector<double>{9, 6, 2}, "[9,6,2]"},
      {std::vector<double>{}, "[]"},
      {-INFINITY, "-inf"},
  };
  for (auto& [v, text] : cases) EXPECT_EQ(platform::describe(v), text);
}

TEST_F(StoreTest, ClearEmptiesMemoryAndStorage) {
  Store s(dir, "velmoss");
  s.write("a", 1.0);
  ASSERT_TRUE(s.flush());
  ASSERT_TRUE(fs::exists(file()));
  s.clear();
  EXPECT_FALSE(s.holdsData());
  EXPECT_FALSE(s.read("a"));
  EXPECT_TRUE(Store::readFile(file(), nullptr).empty());
  // s still holds the folder, so this second store cannot save, but it reads the disk all the
  // same. That is enough to show that nothing would come back in a later run.
  EXPECT_FALSE(Store(dir, "velmoss").holdsData());
  s.clear();  // clearing an empty store is harmless
  EXPECT_FALSE(s.holdsData());
}

TEST_F(StoreTest, DamagedFileIsSetAsideAndStoreStartsEmpty) {
  // Each text breaks one layer: the JSON itself, the outer object, the format name, the version,
  // the values. The second field is a part of the reason that must be given.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"format\":\"velmoss-store\",\"version\":1,\"values\":{\"a\":", "not valid JSON"},
      {"[1,2]", "not a JSON object"},
      {"{\"format\":\"other\",\"version\":1,\"values\":{}}", "format"},
      {"{\"version\":1,\"values\":{}}", "format"},
      {"{\"format\":\"velmoss-store\",\"version\":2,\"values\":{}}", "version 2"},
      {"{\"format\":\"velmoss-store\",\"version\":1}", "values"},
      {"", "not valid JSON"},
  };
  for (auto& [text, why] : cases) {
    SCOPED_TRACE(text);
    // The cases share one fixture, so the folder is made anew; otherwise the files set aside by
    // earlier cases would spoil the count of one below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    put(text);
    std::string error;
    // readFile() reports the damage but leaves the file in place. The Store opened next still
    // finds it and is the one that moves it aside.
    EXPECT_TRUE(Store::readFile(file(), &error).empty());
    EXPECT_NE(error.find(why), std::string::npos) << error;

    ::testing::internal::CaptureStderr();
    Store s(dir, "velmoss");
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s.holdsData());
    EXPECT_FALSE(fs::exists(file()));
    auto aside = damaged();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(slurp(aside[0]), text);  // kept as it was
    EXPECT_NE(said.find(file()), std::string::npos) << said;
    EXPECT_NE(said.find(why), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    // The store works on: a new save replaces nothing that was set aside.
    s.write("a", true);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(Store(dir, "velmoss").data().size(), 1u);
    EXPECT_EQ(damaged().size(), 1u);
  }
}

// A value the store cannot hold costs only its key: it reads as absent, the
// rest of the file is read, and it is written back as it stood.
TEST_F(StoreTest, AValueTheStoreCannotHoldCostsOnlyItsKey) {
  // The foreign values are a null, an object, a list with a text in it and a list nested 100
  // levels deep. "n" comes last, which shows that reading goes on after them.
  put("{\"format\":\"velmoss-store\",\"version\":1,\"values\":{\"a\":null,\"b\":{\"c\":[1,2]},"
      "\"l\":[1,\"x\"],\"deep\":" +
      std::string(100, '[') + std::string(100, ']') + ",\"n\":3}}");
  ::testing::internal::CaptureStderr();
  Store s(dir, "velmoss");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(damaged().empty());
  EXPECT_EQ(*s.read("n"), StoreValue(3.0));
  for (const char* key : {"a", "b", "l", "deep"}) EXPECT_FALSE(s.read(key)) << key;
  EXPECT_NE(said.find("key \"a\" holds null"), std::string::npos) << said;
  // Writing to a key whose old value could not be held replaces that value, so "l" is an ordinary
  // list below and no longer among the foreign ones.
  s.write("l", std::vector<double>{4});
  s.write("m", true);
  ASSERT_TRUE(s.flush());
  // The fourth argument of readFile() receives the values the store cannot hold, as JSON text by
  // key.
  std::map<std::string, std::string> foreign;
  const auto back = Store::readFile(file(), nullptr, &foreign);
  EXPECT_EQ(back.at("l"), StoreValue(std::vector<double>{4}));
  EXPECT_EQ(back.at("m"), StoreValue(true));
  EXPECT_EQ(foreign, (std::map<std::string, std::string>{{"a", "null"}, {"b", "{\"c\":[1,2]}"}}))
      << "kept as they were; one nested beyond any save is dropped";
  s.clear();
  EXPECT_FALSE(s.holdsData());
}

TEST_F(StoreTest, SecondDamagedFileGetsItsOwnName) {
  for (int i = 0; i < 2; ++i) {
    // The contents differ and both files must remain: the second damaged file may not take the
    // name of the first and overwrite it.
    put("garbage " + std::to_string(i));
    ::testing::internal::CaptureStderr();
    Store s(dir, "velmoss");
    ::testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(damaged().size(), 2u);
}

TEST_F(StoreTest, FailedFlushKeepsTheOldFile) {
  {
    // This store has to be gone before the child opens its own. A store that does not hold the
    // folder fails to flush as well, and the child would then pass for the wrong reason.
    Store s(dir, "velmoss");
    s.write("v", 1.0);
    ASSERT_TRUE(s.flush());
  }
  // A child that may not write files larger than 4 KiB tries to save more.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit binds the child alone. With SIGXFSZ ignored, a write past 4096 bytes returns an
    // error instead of killing the process, so flush() gets to handle it; the 100000 characters
    // below are far beyond the limit.
    rlimit lim{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    Store s(dir, "velmoss");
    s.write("v", 2.0);
    s.write("big", std::string(100000, 'x'));
    ::_exit(s.flush() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "flush should have failed";
  Store again(dir, "velmoss");
  // Neither of the child's writes may show: "big" is absent and "v" is still 1, not 2.
  EXPECT_EQ(again.data().size(), 1u);
  EXPECT_EQ(*again.read("v"), StoreValue(1.0));
  // The lock file is expected to stay behind after the stores are gone; its presence alone does
  // not mean that the folder is in use.
  for (auto& e : fs::directory_iterator(dir))  // no temporary file left behind
    EXPECT_TRUE(e.path().filename() == "velmoss.json" || e.path().filename() == "velmoss.lock") << e.path();
}

TEST_F(StoreTest, FlushFailsWhenTheDirectoryCannotBeMade) {
  // A plain file stands where a parent folder would be needed, so creating "sub" under it fails
  // whatever the user's rights are.
  std::string blocker = (fs::path(dir) / "file").string();
  std::ofstream(blocker) << "x";
  Store s(blocker + "/sub", "velmoss");
  s.write("v", 1.0);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(s.flush());
  ::testing::internal::GetCapturedStderr();
}

TEST_F(StoreTest, FlushCreatesMissingDirectories) {
  std::string deep = (fs::path(dir) / "a" / "b").string();
  Store s(deep, "velmoss");
  s.write("v", 1.0);
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(Store(deep, "velmoss").data().size(), 1u);
}

// A version of the save that the child below writes: every key derives from n,
// so a file mixing two versions, or a cut-off one, is caught.
void writeVersion(Store& s, int n) {
  s.write("n", static_cast<double>(n));
  // For n = 1000 the text is (1000 % 997) * 37 = 111 times the letter 'm', the list holds 1000 %
  // 503 = 497 entries of 1000, and odd is false. The remainders keep a save small however far n
  // grows: at most 36852 characters and 502 entries.
  s.write("text", std::string(static_cast<std::size_t>(n % 997) * 37, 'a' + n % 26));
  s.write("list", std::vector<double>(static_cast<std::size_t>(n % 503), n));
  s.write("odd", n % 2 == 1);
}

TEST_F(StoreTest, KilledWhileFlushingLeavesOneCompleteVersion) {
  // A fixed seed repeats the same delays, from 0 to 30 ms, though where in a flush the kill lands
  // still depends on scheduling.
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayUs(0, 30000);
  constexpr int kRounds = 25, kFlushes = 400;
  int last = 0;  // versions only grow from round to round
  for (int round = 0; round < kRounds; ++round) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Store s(dir, "velmoss");
      // Goes on from the number in the save, so versions rise across rounds; with no save yet it
      // starts from 0. Each child can only save if the folder was released by the killed one
      // before it, or flush() fails and the child exits with 3.
      int from = s.read("n") ? static_cast<int>(std::get<double>(*s.read("n"))) : 0;
      for (int i = 1; i <= kFlushes; ++i) {
        writeVersion(s, from + i);
        if (!s.flush()) ::_exit(3);
      }
      ::_exit(0);
    }
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child may finish its 400 flushes before the signal comes, so a normal exit with 0 is fine
    // too. Exit code 3, a failed flush, is not.
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));

    std::string error;
    // Read without opening a Store, which would set a damaged file aside and so change what the
    // round has left.
    auto data = Store::readFile(file(), &error);
    ASSERT_EQ(error, "") << "round " << round;
    // An early kill can come before the first save. Once a version has been seen, an empty result
    // means that a save was lost.
    if (data.empty()) {
      ASSERT_EQ(last, 0) << "an earlier save vanished";
      continue;
    }
    int n = static_cast<int>(std::get<double>(data.at("n")));
    // Equal is allowed: a child killed before its first flush leaves the version of the round
    // before.
    ASSERT_GE(n, last);
    last = n;
    // Never flushed; it serves to build in memory the values that version n must have. Its own
    // folder keeps it from loading the save under test.
    Store expected(dir + "/expected", "velmoss");
    writeVersion(expected, n);
    EXPECT_EQ(data, expected.data()) << "round " << round << ", version " << n;
  }
  EXPECT_TRUE(damaged().empty());
}

TEST_F(StoreTest, AWriteThatFailsIsToldWithItsReason) {
  // A folder that cannot be made: every write fails.
  std::ofstream(fs::path(dir) / "blocker") << "x";
  Store s(dir + "/blocker/velmoss", "velmoss");
  EXPECT_EQ(s.folder(), dir + "/blocker/velmoss");
  std::vector<std::string> told;
  // The callback runs once for each failed write to disk, here the two flushes. It refers to told,
  // which therefore has to outlive its use by s.
  s.onWriteFailed([&](const std::string& why) { told.push_back(why); });
  s.write("v", 1.0);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(s.flush());
  EXPECT_FALSE(s.flush());
  s.clear();  // nothing there to clear: no failure
  std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_NE(told[0].find("cannot create " + dir + "/blocker/velmoss"), std::string::npos) << told[0];
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  // Counts successful flushes; the two failed ones leave it at 0.
  EXPECT_EQ(s.flushes(), 0u);
  Store fine(dir, "velmoss");
  fine.write("v", 1.0);
  EXPECT_TRUE(fine.flush());
  EXPECT_EQ(fine.flushes(), 1u);
}

// Runs `body` in a child process without root's right to write anywhere
// (as user nobody when the test runs as root); its exit status is the result.
int withoutRoot(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // The group goes first: once the user is no longer root, the process may not change its group
    // any more.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(StoreTest, ClearInAReadOnlyFolderLeavesNoOldGameBehind) {
  // The folder may not be written; the save in it may (case 0) or may not
  // (case 1). Either way the run that clears holds nothing any more; only
  // a save that can be neither removed nor emptied comes back in a later run.
  for (int writableFile = 1; writableFile >= 0; --writableFile) {
    SCOPED_TRACE(writableFile ? "the save can be written" : "the save cannot be written");
    // The round before left the folder to its owner alone; it is opened up again so that this
    // round can start with a fresh save.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all);
    {
      Store s(dir, "velmoss");
      s.write("lastFrame", 4.0);
      ASSERT_TRUE(s.flush());
    }
    // When the child has changed its user, mode 0666 lets it write the save and 0644 does not. The
    // folder's 0555 then forbids creating, renaming or removing files in it.
    fs::permissions(file(), writableFile ? fs::perms(0666) : fs::perms(0644));
    fs::permissions(dir, fs::perms(0555));
    // Codes 10 to 14 each name the step that went wrong, since a failed check in the child could
    // not be seen by the parent.
    const int rc = withoutRoot([&] {
      Store s(dir, "velmoss");
      if (!s.holdsData()) return 10;
      int failures = 0;
      s.onWriteFailed([&](const std::string&) { ++failures; });
      ::testing::internal::CaptureStderr();
      s.clear();
      if (s.holdsData()) return 11;
      // A save that can be written is emptied in place, which is no failure. One that cannot be
      // written makes clear() report one failure, although memory is empty either way.
      if (failures != (writableFile ? 0 : 1)) return 12;
      s.write("lastFrame", 5.0);
      // The flush fails in both cases and adds one to the count: 0 becomes 1, or 1 becomes 2.
      if (s.flush() || failures != (writableFile ? 1 : 2)) return 13;  // the folder takes no new file
      ::testing::internal::GetCapturedStderr();
      // Opens the folder as a later run would. The old save must be gone if it could be emptied
      // and must be found again if it could not.
      return Store(dir, "velmoss").holdsData() == !writableFile ? 0 : 14;
    });
    // Gives the owner back the right to write, without which the next round could not save and the
    // folder's contents could not be removed.
    fs::permissions(dir, fs::perms::owner_all);
    ASSERT_NE(rc, 99) << "could not leave root";
    EXPECT_EQ(rc, 0);
    if (writableFile) {
      EXPECT_TRUE(Store::readFile(file(), nullptr).empty());
      EXPECT_FALSE(Store(dir, "velmoss").holdsData());
    }
  }
}

// Two games on one save folder: the second reads the save but never writes,
// renames or removes anything there, and says why; the folder is free again
// once the first one's store is gone (as across an in-process restart).
TEST_F(StoreTest, ASecondGameOnTheFolderRunsWithoutSaving) {
  // Held by pointer so that the test can end this store, and with it the hold on the folder, while
  // the others live on.
  auto first = std::make_unique<Store>(dir, "velmoss");
  first->write("v", 1.0);
  ASSERT_TRUE(first->flush());
  EXPECT_TRUE(first->saving());
  const std::string saved = slurp(file());
  // Named like the temporary file of a flush. A second game that tidied it away could break a save
  // the first one is making.
  const std::string leftover = file() + ".tmp-abcdef";
  std::ofstream(leftover) << "a flush under way";

  ::testing::internal::CaptureStderr();
  Store second(dir, "velmoss");
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(second.saving());
  // Both stores live in this process, so the process named as the holder is the test itself.
  EXPECT_NE(second.notSaving().find("another velmoss (process " + std::to_string(::getpid()) +
                                    ") is using the save folder " + dir),
            std::string::npos)
      << second.notSaving();
  EXPECT_NE(said.find("this game runs without saving"), std::string::npos) << said;
  EXPECT_EQ(*second.read("v"), StoreValue(1.0));  // it reads the save
  int told = 0;
  second.onWriteFailed([&](const std::string& why) {
    ++told;
    EXPECT_EQ(why, second.notSaving());
  });
  second.write("v", 2.0);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(second.flush());
  EXPECT_FALSE(second.flush());
  second.clear();
  said = ::testing::internal::GetCapturedStderr();
  // Two flushes and one clear() are three failed attempts, and each calls the callback; write()
  // changes memory and reports nothing. The message on stderr appears once however many attempts
  // follow.
  EXPECT_EQ(told, 3);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;  // said once
  EXPECT_EQ(slurp(file()), saved);
  EXPECT_TRUE(fs::exists(leftover)) << "only the game holding the folder removes leftovers";

  // A damaged save is left where it is by the game that does not hold the folder.
  put("{ not json");
  ::testing::internal::CaptureStderr();
  Store third(dir, "velmoss");
  said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(third.data().empty());
  EXPECT_TRUE(damaged().empty()) << said;
  // Puts the good save back, so that the store opened next does not find a damaged one.
  put(saved);

  // Frees the folder although second and third still exist: they never held it, so they do not
  // stand in the way. The next store can then save, and opening it removes the leftover.
  first.reset();
  Store again(dir, "velmoss");
  EXPECT_TRUE(again.saving()) << again.notSaving();
  EXPECT_FALSE(fs::exists(leftover));
  again.write("v", 3.0);
  EXPECT_TRUE(again.flush());
}

// The lock is not handed to what the game starts: a program started while
// it holds the folder does not keep it once the game lets it go.
TEST_F(StoreTest, WhatTheGameStartsDoesNotKeepTheFolder) {
  auto holder = std::make_unique<Store>(dir, "velmoss");
  int started[2];
  // The pipe tells when the child has started its program: O_CLOEXEC closes the child's write end
  // at that moment, and the read below then meets the end of the file.
  ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The pipe closes in the child when it starts the program.
  ::close(started[1]);
  char c;
  // read() returns 0 once no write end is left, which ends the loop; only an interrupted call is
  // repeated. Until the program starts, the child has copies of the parent's open descriptors, so
  // releasing the holder earlier would test the fork rather than the started program.
  while (::read(started[0], &c, 1) < 0 && errno == EINTR) {
  }
  ::close(started[0]);
  holder.reset();
  Store next(dir, "velmoss");
  // The program sleeps for 30 seconds and so is still running here; a lock passed on to it would
  // make this store unable to save.
  EXPECT_TRUE(next.saving()) << next.notSaving();
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

// A new save folder lasts once the folders it was made in are synced; a
// save whose folder cannot be synced after its rename is in place, and no
// failed save.
TEST_F(StoreTest, FoldersAreSyncedAndASaveIsToldAsItWent) {
  std::vector<std::string> synced;
  bool syncFails = false;
  // Stands in for the store's folder sync through the third constructor argument. It records each
  // folder and, on demand, fails the way a system call does, with errno set.
  auto sync = [&](const std::string& d) {
    synced.push_back(fs::path(d).lexically_normal().string());
    if (syncFails) errno = EIO;
    return !syncFails;
  };
  const std::string deep = (fs::path(dir) / "a" / "b").string();
  Store s(deep, "velmoss", sync);
  // Making a/b adds an entry to two folders, "a" to the outer one and "b" to "a", and both have to
  // be synced for the new path to last. Opening the store does this, before any flush.
  EXPECT_NE(std::find(synced.begin(), synced.end(), fs::path(dir).lexically_normal().string()), synced.end());
  EXPECT_NE(std::find(synced.begin(), synced.end(), (fs::path(dir) / "a").string()), synced.end());
  int failures = 0;
  s.onWriteFailed([&](const std::string&) { ++failures; });
  s.write("v", 1.0);
  // Switched on after opening, so the failure falls on the sync that belongs to the flush.
  syncFails = true;
  ::testing::internal::CaptureStderr();
  // By then the rename has put the new save in place, so it counts as a flush and the callback
  // stays silent; a line on stderr is the one sign of the failed sync.
  EXPECT_TRUE(s.flush());
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(s.flushes(), 1u);
  EXPECT_NE(said.find("velmoss: saved " + deep + "/velmoss.json, but cannot sync the folder " + deep),
            std::string::npos)
      << said;
  EXPECT_EQ(Store::readFile(deep + "/velmoss.json", nullptr).at("v"), StoreValue(1.0));
}

TEST(DefaultDataDir, FollowsXdgDataHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Taken as copies because setenv() may invalidate the old pointers, which afterwards serve just
  // to tell an unset variable from an empty one.
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(platform::defaultDataDir("velmoss"), "/data/home/velmoss");
  ::setenv("XDG_DATA_HOME", "", 1);
  ::setenv("HOME", "/home/player", 1);
  // An empty variable counts as unset, so the path falls back to the one under HOME.
  EXPECT_EQ(platform::defaultDataDir("velmoss"), "/home/player/.local/share/velmoss");
  ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  // A relative path is passed over in the same way; used as it stands, the save folder would
  // depend on where the game was started.
  EXPECT_EQ(platform::defaultDataDir("velmoss"), "/home/player/.local/share/velmoss");

  if (oldXdg)
    ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  if (oldHome)
    ::setenv("HOME", savedHome.c_str(), 1);
  else
    ::unsetenv("HOME");
}

}  // namespace

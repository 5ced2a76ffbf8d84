// The monkey's invariants each catch what they guard, its runs repeat from
// their seed, and a failure shrinks to the few lines that show it.
#include "app/monkey.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/settings_defs.hpp"
#include "house/house.hpp"
#include "platform/core/clip.hpp"
#include "shell/ads.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

// Plays the game headless through Monkey, feeding it events, each a list of script lines, and
// takes the optional failure that run returns as the verdict. The fixture starts a monkey and
// plays into a new game, so its tests can set the Ads state directly and then let time pass to see
// which invariant objects. The last two tests work without the fixture: one compares the events
// drawn from equal and different seeds, the other replays a script file through runMonkey and
// reads the shortened script back.
AppOptions gameOptions() {
  AppOptions o;
  o.headless = true;
  o.assetsDir = std::string(VELMOSS_SOURCE_DIR) + "/assets";
  return o;
}

// The title has to be reached before play_btn can be tapped, so the script waits for its label, up
// to 20000 ms, rather than for a fixed time.
const MonkeyEvent kNewGame = {
    "wait 6000", "until label . playpage within 20000", "tap play_btn", "wait 1000", "tap next_btn", "wait 1500"};

class MonkeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(monkey_.start());
    ASSERT_FALSE(monkey_.run(kNewGame)) << monkey_.run({})->message;
    ASSERT_EQ(root().currentLabel(), "main");
  }
  // Looked up on each call, so a test that loads another game gets the root now on the stage.
  platform::Clip& root() { return *monkey_.app().engine().stage.root(); }
  Ads& ads() { return *root().behaviourAs<Ads>(); }

  // Declared before monkey_, because members are built in this order and monkey_ is handed these
  // settings.
  platform::Settings settings_{gameSettings()};
  Monkey monkey_{gameOptions(), settings_};
};

TEST_F(MonkeyTest, EachInvariantCatchesWhatItGuards) {
  // The kind must match exactly, while says need only occur somewhere in the message.
  struct Case {
    const char* what;
    std::function<void(Ads&)> breakIt;
    const char* kind;
    const char* says;
  };
  const Case cases[] = {
      {"an id twice",
       [](Ads& a) {
         a.array = {5, 5};
         // With the flag set, the repeated id is what fails, not an item held without being taken.
         a.myVar.key_taken = true;
       },
       "held", "holds 5 twice"},
      {"an id past 46", [](Ads& a) { a.array = {47}; }, "held", "holds 47"},
      {"an id of 0", [](Ads& a) { a.array = {0}; }, "held", "holds 0"},
      {"held, not taken", [](Ads& a) { a.array = {1}; }, "taken", "item 1 is held but its taken flag pencil_taken"},
      {"a counted kind with no piece", [](Ads& a) { a.array = {9}; }, "taken", "item 9 is held"},
      {"the lock left on", [](Ads& a) { a.DisabledFunc(); }, "lock", "the input lock has been on for 50"},
      {"a clip that is not there",
       [](Ads& a) {
         // Delayed by 100 ms so that the lookup happens during the wait below and not before the
         // run begins.
         a.root().after(std::chrono::milliseconds(100), [&a] {
           platform::MissingPaths::instance().setQuiet(true);
           a.root().at("no/such/clip");
           platform::MissingPaths::instance().setQuiet(false);
         });
       },
       "missing", "\"no/such/clip\""},
  };
  for (const auto& c : cases) {
    // A new game for each case, as the state broken by one would still be broken in the next.
    Monkey monkey(gameOptions(), settings_);
    ASSERT_TRUE(monkey.start());
    ASSERT_FALSE(monkey.run(kNewGame));
    Ads& a = *monkey.app().engine().stage.root()->behaviourAs<Ads>();
    c.breakIt(a);
    auto failure = monkey.run({"wait 6000"});
    ASSERT_TRUE(failure) << c.what;
    EXPECT_EQ(failure->kind, c.kind) << c.what << ": " << failure->message;
    EXPECT_NE(failure->message.find(c.says), std::string::npos) << c.what << ": " << failure->message;
  }
}

TEST_F(MonkeyTest, HeldItemsWithTheirFlagsAndAShortLockPass) {
  // Items 1 and 6 are backed by flags, item 9 by a count of one piece in stick2.
  ads().array = {1, 9, 6};
  ads().myVar.pencil_taken = true;
  ads().myVar.stick2 = 1;
  ads().myVar.pipe_taken = true;
  ads().DisabledFunc();
  // Just short of the lock's limit: 4900 ms passes here, while the 6000 ms of the test above
  // fails.
  EXPECT_FALSE(monkey_.run({"wait 4900"}));
  ads().EnabledFunc();
  EXPECT_FALSE(monkey_.run({"wait 6000", "deactivate", "wait 100", "activate"}));
  // In the background the lock may stay on.
  ads().DisabledFunc();
  // Far longer than the wait that fails in the foreground, with the lock on throughout.
  EXPECT_FALSE(monkey_.run({"deactivate", "wait 20000"}));
}

// A saved game along the way out: the game killed and continued where the
// escape's step left it, later in the house than a new game starts.
TEST_F(MonkeyTest, StartsFromAGameSavedAlongTheWayOut) {
  // Loads saved game n in the same monkey and returns how many items have their taken flag set.
  auto continued = [&](int n) {
    const MonkeyEvent e = {"savedgame " + std::to_string(n), "until label . playpage within 20000", "tap loadbtn",
                           "wait 1500"};
    auto failure = monkey_.run(e);
    EXPECT_FALSE(failure) << failure->message;
    int taken = 0;
    // The taken member is a pointer to a field of myVar; items where it is null have no flag and
    // count as nothing.
    for (const Item& it : ads().house().items()) taken += it.taken && ads().myVar.*(it.taken);
    return taken;
  };
  const int early = continued(1);
  EXPECT_TRUE(ads().myVar.pipe_hit);
  EXPECT_NE(ads().house().view(root().currentLabel()), nullptr) << root().currentLabel();
  const int late = continued(18);
  EXPECT_NE(ads().house().view(root().currentLabel()), nullptr) << root().currentLabel();
  // The later save must have at least 11 more items taken than the early one.
  EXPECT_GT(late, early + 10);
  EXPECT_GT(monkey_.views().size(), 1u);
}

TEST(MonkeyRun, TheSameSeedPlaysTheSameEvents) {
  platform::Settings settings{gameSettings()};
  // Each call has its own game and dice, so two calls share only the seed and the settings.
  auto events = [&](std::uint64_t seed) {
    Monkey monkey(gameOptions(), settings);
    EXPECT_TRUE(monkey.start());
    MonkeyDice dice(seed);
    std::vector<MonkeyEvent> out;
    for (int i = 0; i < 300; ++i) {
      out.push_back(monkey.next(dice));
      // Each event is run before the next is drawn, so the choice is made in the game as the
      // earlier events left it.
      EXPECT_FALSE(monkey.run(out.back())) << "seed " << seed << ", event " << i;
    }
    return out;
  };
  EXPECT_EQ(events(7), events(7));
  EXPECT_NE(events(7), events(8));
}

TEST(MonkeyRun, AFailureShrinksToTheLinesThatShowIt) {
  testing_support::TempDir tmp("velmoss-monkey-test");
  ASSERT_TRUE(tmp.ok());
  // The bad line is the seventh, with harmless lines before and after it that shrinking has to
  // drop. The temporary stream closes at the end of the statement, so the file is complete before
  // it is replayed.
  std::ofstream(tmp / "long.play") << "wait 100\ntapat 10 10\nwait 2000\nnetwork off\nwait 3000\n"
                                      "network on\nframes 1.5\ntapat 500 300\nwait 100\n";
  platform::Settings settings{gameSettings()};
  MonkeyOptions options;
  options.replay = tmp / "long.play";
  options.failureScript = tmp / "short.play";
  options.shrinkSeconds = 60;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(runMonkey(gameOptions(), settings, options), 1);
  const std::string said = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("FAILED at event 7: script: frames 1.5"), std::string::npos) << said;
  std::ifstream in(tmp / "short.play");
  std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The report must print the shortened script word for word as it was saved.
  EXPECT_NE(said.find(script), std::string::npos) << said;
  // The comments, and the one line that fails.
  EXPECT_EQ(script.substr(script.find("\nframes")), "\nframes 1.5\n") << script;
  // Three line ends: two lines ahead of the failing one, and its own.
  EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 3) << script;
}

}  // namespace
}  // namespace velmoss

/*
 * Checks how a game under way is saved to a store and restored from it, and what happens when the
 * stored data is incomplete or wrong. Records are filled with values unlike a new game's, written
 * or read through a store in a temporary folder, then compared field by field as text. A stored
 * value that is missing, of the wrong type or out of range must give what a new game has, not what
 * the record held before. The ranges depend on the shape of the real house, so each read is given
 * its savedShape(). The last test covers the two resets of GameValues, which need no store.
 */
#include "state/save_game.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <span>
#include <string>

#include "inventory/counters.hpp"
#include "platform/os/store.hpp"
#include "tests/support/real_house.hpp"
#include "tests/support/records.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

namespace fs = std::filesystem;

// A store holding one key: what the field comes back as.
struct RestoreCase {
  // The key written need not be the field looked at: storing "timerunss" and checking "min" shows
  // what is derived from the seconds.
  const char* key;
  platform::StoreValue stored;
  const char* field;  // "var:NAME" for the progress record, else a game-wide value
  std::string expected;
};

class SaveGameTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without a folder.
  void SetUp() override { ASSERT_TRUE(tmp_.ok()); }
  // Each call opens the same folder anew, so a second store stands in for a later run of the game.
  // The fixture, and with it the folder, is made afresh for each test.
  platform::Store openStore() const { return platform::Store(tmp_.path(), "velmoss"); }

  // Each case restored over a record whose every field differs from a new game's.
  void expectRestores(std::span<const RestoreCase> cases) const;

  testing_support::TempDir tmp_{"velmoss-save"};
};

using testing_support::disturb;

void SaveGameTest::expectRestores(std::span<const RestoreCase> cases) const {
  for (const auto& c : cases) {
    platform::Store store = openStore();
    // Clears the keys of the case before, or they would be restored along with this one.
    store.clear();
    store.write(c.key, c.stored);
    MyVar var;
    GameValues values;
    // Without this a reader that skipped a bad value would pass, as the fields of a new record
    // already hold the expected defaults.
    disturb(var);
    disturb(values);
    readSavedGame(var, values, store, testing_support::realHouse().savedShape());
    const std::string name = c.field;
    // Drops the four characters of "var:", so "var:TopCount" looks up "TopCount". The lookup is
    // dereferenced unchecked, so a case must name a field that exists.
    const std::string got = name.starts_with("var:") ? describeField(var, *MyVar::field(name.substr(4)))
                                                     : describeField(values, *GameValues::field(name));
    EXPECT_EQ(got, c.expected) << c.key << " holding " << platform::describe(c.stored) << ", " << c.field;
  }
}

// Brings every saved number that `disturb` took past its range back to the
// top of it, so that it still differs from a new game's.
template <class R>
void keepInRange(R& r) {
  const SavedShape shape = testing_support::realHouse().savedShape();
  for (const auto& f : R::fields()) {
    // Fields without a range, such as flags, texts and unsaved numbers, stay as disturb left them.
    const SavedRange* range = savedRange(f.name, shape);
    if (!range) continue;
    std::visit(
        [&](auto m) {
          using T = std::remove_cvref_t<decltype(r.*m)>;
          // bool counts as arithmetic in C++ and has to be shut out by name. Only the top needs a
          // limit, because disturb counts up from 3: a piece whose range ends at 1 becomes 1,
          // which still differs from 0.
          if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
            r.*m = static_cast<T>(std::min<double>(r.*m, range->max));
        },
        f.member);
  }
}

template <class R>
void expectSavedFieldsEqual(const R& got, const R& want) {
  for (const auto& f : R::fields()) {
    if (f.saved) {
      EXPECT_EQ(describeField(got, f), describeField(want, f)) << f.name;
    }
  }
}

TEST_F(SaveGameTest, EverySavedFieldComesBackFromStorage) {
  MyVar var;
  GameValues values;
  disturb(var);
  disturb(values);
  // Must come after disturb and before the save: a number past its range would be read back as its
  // default and fail the comparison.
  keepInRange(var);
  keepInRange(values);
  {
    // The block ends this store's life before the next one opens, so the values can only arrive by
    // way of the folder.
    platform::Store store = openStore();
    writeSavedGame(var, values, store);
  }
  // A new process reads what the flush wrote.
  platform::Store store = openStore();
  MyVar var2;
  GameValues values2;
  readSavedGame(var2, values2, store, testing_support::realHouse().savedShape());
  expectSavedFieldsEqual(var2, var);
  expectSavedFieldsEqual(values2, values);
  // What is not saved stays as it was.
  EXPECT_EQ(var2.bgf, 0);
  EXPECT_FALSE(var2.monopen);
  EXPECT_FALSE(values2.once);
  EXPECT_FALSE(values2.bg_mut);
  EXPECT_EQ(values2.total, 51);
}

TEST_F(SaveGameTest, KeysAndTypes) {
  MyVar var;
  GameValues values;
  // Whole numbers are stored as doubles, so the int 7 is expected back as 7.0.
  var.lastFrame = 7;
  var.HitClip = true;
  var.StickCount = 2;
  values.array = {9, 6, 2};
  values.min = "02";
  values.timeCnt = 355;
  platform::Store store = openStore();
  writeSavedGame(var, values, store);
  EXPECT_EQ(store.read("lastFrame"), platform::StoreValue(7.0));
  EXPECT_EQ(store.read("HitClip"), platform::StoreValue(true));
  EXPECT_EQ(store.read("StickCount"), platform::StoreValue(2.0));
  EXPECT_EQ(store.read("array"), platform::StoreValue(std::vector<double>{9, 6, 2}));
  EXPECT_EQ(store.read("min"), platform::StoreValue(std::string("02")));
  EXPECT_EQ(store.read("timeCnt"), platform::StoreValue(355.0));
  // Never set above, yet present: a full save also writes fields that are still at their start
  // value.
  EXPECT_EQ(store.read("pipe_hit"), platform::StoreValue(false));
  for (const char* unsaved : {"bgf", "monVal", "once", "total", "gametimeStart", "bg_mut"})
    EXPECT_FALSE(store.read(unsaved).has_value()) << unsaved;
}

TEST_F(SaveGameTest, MissingKeysRestoreWhatANewGameHas) {
  // A store flushed only by a pick-up: the view and the held items.
  platform::Store store = openStore();
  store.write("lastFrame", 5.0);
  store.write("array", std::vector<double>{14});
  MyVar var;
  GameValues values;
  disturb(var);
  disturb(values);
  readSavedGame(var, values, store, testing_support::realHouse().savedShape());
  EXPECT_EQ(var.lastFrame, 5);
  EXPECT_EQ(values.array, std::vector<int>{14});
  EXPECT_FALSE(var.pipe_hit);
  EXPECT_FALSE(var.HitClip);
  EXPECT_EQ(var.TopCount, 0);
  EXPECT_EQ(var.BlueCount, 0);
  EXPECT_EQ(var.blue1, 0);
  EXPECT_EQ(values.score, 0);
  EXPECT_EQ(values.timerunss, 0);
  EXPECT_EQ(values.min, "0");
  EXPECT_EQ(values.sec, "0");
  // The one number here whose new-game value is not zero, so filling missing keys with zeros would
  // fail.
  EXPECT_EQ(values.timeCnt, kAdvertBreakSeconds);
}

TEST_F(SaveGameTest, MissingClockTextsFollowTheSecondsPlayed) {
  platform::Store store = openStore();
  // 125 seconds are 2 minutes and 5 seconds, each padded to two digits. With no seconds stored
  // either, both texts are a plain "0".
  store.write("timerunss", 125.0);
  GameValues values;
  MyVar var;
  readSavedGame(var, values, store, testing_support::realHouse().savedShape());
  EXPECT_EQ(values.min, "02");
  EXPECT_EQ(values.sec, "05");
  EXPECT_TRUE(values.array.empty());
}

TEST_F(SaveGameTest, AValueOfTheWrongTypeCountsAsMissing) {
  // Nothing is converted: 1.0 is no true, 2.5 is not cut to 2 for a whole-number field, and the
  // text "875" is no score. The default is the field's own, hence 480 for timeCnt.
  const RestoreCase cases[] = {
      {"pipe_hit", std::string("yes"), "var:pipe_hit", "false"},
      {"pipe_hit", 1.0, "var:pipe_hit", "false"},
      {"TopCount", true, "var:TopCount", "0"},
      {"TopCount", 2.5, "var:TopCount", "0"},
      {"StickCount", std::vector<double>{2}, "var:StickCount", "0"},
      {"score", std::string("875"), "score", "0"},
      {"timeCnt", false, "timeCnt", "480"},
      {"min", 2.0, "min", "0"},
      {"sec", std::vector<double>{}, "sec", "0"},
      {"array", std::string("9,6"), "array", "-"},
      {"array", 9.0, "array", "-"},
  };
  expectRestores(cases);
}

TEST_F(SaveGameTest, ANumberOutsideItsRangeRestoresWhatANewGameHas) {
  // The limits are inclusive, and a value beyond them is dropped, not moved to the nearest limit:
  // TopCount keeps 8, but 9 gives 0. Clock texts follow the seconds that were accepted: 300000000
  // / 60 gives "5000000" minutes, while 300000001 is refused and leaves "0". A stored clock text
  // is also refused when it is empty, too long or holds control characters.
  const RestoreCase cases[] = {
      {"timeCnt", 1e308, "timeCnt", "480"},
      {"timeCnt", -1e308, "timeCnt", "480"},
      {"timeCnt", 480.5, "timeCnt", "480"},
      {"timeCnt", 0.25, "timeCnt", "0.25"},
      {"timerunss", 300000001.0, "timerunss", "0"},
      {"timerunss", 300000001.0, "min", "0"},
      {"timerunss", -1.0, "timerunss", "0"},
      {"timerunss", 1e300, "timerunss", "0"},
      {"timerunss", 300000000.0, "min", "5000000"},
      {"score", -7.0, "score", "0"},
      {"score", 2100000007.0, "score", "0"},
      {"score", 2100000000.0, "score", "2100000000"},
      {"TopCount", 9.0, "var:TopCount", "0"},
      {"TopCount", 8.0, "var:TopCount", "8"},
      {"lastFrame", -1.0, "var:lastFrame", "0"},
      {"StickCount", 4.0, "var:StickCount", "0"},
      {"StickCount", 3.0, "var:StickCount", "3"},
      {"BatteryCount", 5.0, "var:BatteryCount", "0"},
      {"blue1", 2.0, "var:blue1", "0"},
      {"battery4", -1.0, "var:battery4", "0"},
      {"min", std::string("\x1b[2J"), "min", "0"},
      {"sec", std::string("123456789"), "sec", "0"},
      {"sec", std::string(""), "sec", "0"},
      {"sec", std::string("07"), "sec", "07"},
  };
  expectRestores(cases);
}

TEST(SavedRanges, EverySavedNumberHasOneAndTheCountsFollowTheirSets) {
  const SavedShape shape = testing_support::realHouse().savedShape();
  // Generic because the two tables are passed to it in turn. The comparison works both ways: a
  // saved number without a range fails, and so does a range on a flag, a text or an unsaved
  // number.
  auto check = [&](const auto& fields) {
    for (const auto& f : fields) {
      const bool number = f.kind == FieldKind::Integer || f.kind == FieldKind::Number;
      EXPECT_EQ(savedRange(f.name, shape) != nullptr, f.saved && number) << f.name;
    }
  };
  check(MyVar::fields());
  check(GameValues::fields());
  for (const auto& r : savedRanges())
    EXPECT_TRUE(MyVar::field(r.name) || GameValues::field(r.name)) << r.name << " is no field";
  // A kind's count goes up to the pieces of its set; each piece is 0 or 1.
  auto nameOf = [](int MyVar::*member) {
    for (const auto& f : MyVar::fields())
      if (auto* m = std::get_if<int MyVar::*>(&f.member); m && *m == member) return f.name;
    return std::string_view();
  };
  for (const auto& kind : testing_support::realHouse().countedKinds()) {
    const SavedRange* count = savedRange(nameOf(kind.count), shape);
    ASSERT_TRUE(count) << kind.name;
    EXPECT_EQ(count->min, 0) << kind.name;
    // Ties the limit to the house data: a set of three pieces allows a count of 3 and refuses 4.
    EXPECT_EQ(count->max, kind.pieces()) << kind.name;
    for (int i = 0; i < kind.pieces(); ++i) {
      const SavedRange* piece = savedRange(nameOf(kind.piece[i]), shape);
      ASSERT_TRUE(piece) << kind.name << " " << i;
      EXPECT_EQ(piece->max, 1) << piece->name;
    }
  }
  // The score of the longest game still counts.
  EXPECT_LE(savedRange("score")->max, double(INT_MAX));
  // Multiplied as doubles, so raising either constant cannot overflow an int here before the check
  // against INT_MAX has its say.
  EXPECT_EQ(savedRange("score")->max, double(kMostSecondsPlayed) * kScorePerSecond);
}

TEST_F(SaveGameTest, HeldItemsKeepOnlyItemsThatCanBeHeld) {
  platform::Store store = openStore();
  // Bad entries are dropped one by one and the rest keep their order: the second 9 is a repeat,
  // 3.5 is not whole, and 0, -2, 47 and 51 are no items that can be held. That leaves 9, 46, 6.
  store.write("array", std::vector<double>{9, 47, 9, 0, 3.5, -2, 46, 6, 51});
  MyVar var;
  GameValues values;
  readSavedGame(var, values, store, testing_support::realHouse().savedShape());
  EXPECT_EQ(values.array, (std::vector<int>{9, 46, 6}));
}

TEST_F(SaveGameTest, ContinueNeedsALastFrameOfOneOrMore) {
  struct Case {
    const char* what;
    // nullopt leaves the key unwritten, which differs from storing 0, though neither offers a
    // continue.
    std::optional<platform::StoreValue> lastFrame;
    bool otherKey;
    bool offered;
  };
  const Case cases[] = {
      {"empty store", std::nullopt, false, false}, {"data without lastFrame", std::nullopt, true, false},
      {"lastFrame 0", 0.0, false, false},          {"lastFrame 4", 4.0, false, true},
      {"lastFrame 1", 1.0, false, true},           {"lastFrame as text", std::string("4"), false, false},
      {"lastFrame as flag", true, false, false},
  };
  for (const auto& c : cases) {
    platform::Store store = openStore();
    store.clear();
    if (c.otherKey) store.write("array", std::vector<double>{3});
    if (c.lastFrame) store.write("lastFrame", *c.lastFrame);
    EXPECT_EQ(canContinue(store), c.offered) << c.what;
  }
}

TEST_F(SaveGameTest, ArrivalWritesLastFrameWithoutFlushing) {
  platform::Store store = openStore();
  writeArrivalFrame(store, 6);
  EXPECT_EQ(storedLastFrame(store), 6);
  std::string error;
  // Reads the file itself, past the open store. The frame is already visible through the store but
  // must not have reached the disk.
  EXPECT_EQ(platform::Store::readFile(store.path(), &error).count("lastFrame"), 0u);
}

TEST(GameValuesReset, AgainKeepsWhatItShouldAndStartUpKeepsNothing) {
  GameValues values;
  disturb(values);
  values.resetvaribl();
  const GameValues start;
  for (const auto& f : GameValues::fields()) {
    const bool kept = f.onReset == OnReset::Kept;
    // Checks both directions at once: a kept field must still differ from the start and any other
    // must equal it. This relies on disturb giving each kept field a value other than its start
    // one.
    EXPECT_EQ(describeField(values, f) == describeField(start, f), !kept) << f.name;
  }
  for (const char* name : {"timeCnt", "timedeactive", "adStatus", "menustart", "gametimePause", "hasWifi"})
    EXPECT_EQ(GameValues::field(name)->onReset, OnReset::Kept) << name;
  // A game that ended with the examine panel open does not start the next
  // one with the wall views refusing drops.
  EXPECT_FALSE(values.DragClip);
  EXPECT_EQ(values.min, "0");
  EXPECT_EQ(values.sec, "0");
  EXPECT_EQ(values.total, 51);

  // Disturbed again because the reset has put most fields back, and start-up must be seen to clear
  // the kept ones too.
  disturb(values);
  values.startUpValues();
  for (const auto& f : GameValues::fields()) EXPECT_EQ(describeField(values, f), describeField(start, f)) << f.name;
}

}  // namespace
}  // namespace velmoss

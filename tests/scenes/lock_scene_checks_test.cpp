// What the locks, the keypad and door, the step spots, the mirrors and the
// passage expect of their symbols: a scene that does not fit is refused,
// naming the file, the symbol and the place.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/library.hpp"
#include "scenes/locks_and_spots.hpp"
#include "scenes/reveal_prop.hpp"
#include "tests/support/real_house.hpp"

namespace velmoss {
namespace {

// One scene to check and the verdict it must get. The text of `symbols` is put between the
// brackets of a JSON array as it stands, so several symbols need commas between them and none
// after the last.
struct Case {
  const char* what;
  std::string symbols;  // the scene file's symbols
  std::string says;     // "" for none; else the first problem
  // The exact total from both checks, not a minimum. A fault in a shared symbol counts once for
  // each child that uses it: the self-playing wheel W9 sits in d1, d2 and d3 and gives 3, the
  // plain key sits in c0 to c9 and gives 10.
  std::size_t problems = 1;
};

// Builds the keypad's key children c0 to c9, all on frame 3, leaving out the digit `skip`; the
// default -1 matches no digit, so all ten are there. Every entry ends in a comma, so the caller
// has to put another child after them, as the cases do with txt.
std::string keys(int skip = -1, const std::string& keySymbol = "Key") {
  std::string s;
  for (int d = 0; d <= 9; ++d)
    if (d != skip) s += R"({"name": "c)" + std::to_string(d) + R"(", "symbol": ")" + keySymbol + R"(", "frames": 3},)";
  return s;
}

// Builds the symbol L, a HandleLock of 10 frames. `labels` is a JSON object pasted in as it is,
// and `wheel` is only the name of a symbol, which the case has to define next to the lock.
std::string lock(const std::string& labels, const std::string& wheel, int wheels = 3, bool cc = true) {
  std::string s = R"({"name": "L", "class": "HandleLock", "frames": 10, "labels": )" + labels + R"(, "children": [
      {"name": "handle", "frames": 10})";
  // The handle before this has no trailing comma, so each optional child brings its own leading
  // one and the list stays valid JSON whichever are left out.
  if (cc) s += R"(, {"name": "cc", "frames": 1})";
  // Wheels are numbered from 1 and stand on frame 2; with `wheels` at 2 the lock has d1 and d2 but
  // no d3.
  for (int k = 1; k <= wheels; ++k)
    s += R"(, {"name": "d)" + std::to_string(k) + R"(", "symbol": ")" + wheel + R"(", "frames": 2})";
  return s + "]}";
}

// A wheel that fits: nine frames cover the 6 that d3 needs, and autoplay is off. It has to stay
// above kCases, whose entries copy it while they are being initialised in order of definition.
const std::string kWheel = R"({"name": "W", "frames": 9, "autoplay": false})";

// Cases that fit sit beside variants that break a rule, so a check that refuses everything fails
// too. With the five-frame wheel W5 in all three places only d3 is reported, because the digits
// wanted of d1 and d2 lie within 5.
const Case kCases[] = {
    {"a lock that fits", lock(R"({"a3": 10})", "W") + "," + kWheel, ""},
    {"a lock open before its last frame", lock(R"({"a3": 9})", "W") + "," + kWheel,
     "s.json: symbol 'L': labels: \"a3\" is on frame 9, the lock HandleLock rests open on frame 10"},
    {"a lock without its cover's tap spot", lock(R"({"a3": 10})", "W", 3, false) + "," + kWheel,
     "s.json: symbol 'L': children: no cc on frame 1, where the lock HandleLock waits for a tap"},
    {"a lock short of a wheel", lock(R"({"a3": 10})", "W", 2) + "," + kWheel,
     "s.json: symbol 'L': children: no d3 on frame 2, where the lock HandleLock turns a wheel"},
    {"a wheel short of the code's digit",
     lock(R"({"a3": 10})", "W5") + R"(, {"name": "W5", "frames": 5, "autoplay": false})",
     "s.json: symbol 'L': children: d3 shows 5 digits, the lock needs 6"},
    {"a wheel that plays by itself", lock(R"({"a3": 10})", "W9") + R"(, {"name": "W9", "frames": 9})",
     "s.json: symbol 'L': children: d1: its symbol 'W9' must not play by itself", 3},
    {"a keypad that fits",
     R"({"name": "K", "class": "KeypadCloseUp", "frames": 3, "children": [{"name": "box", "frames": 2}, )" + keys() +
         R"({"name": "txt", "frames": 3}]}, {"name": "Key", "class": "KeypadKey", "frames": 2})",
     ""},
    {"a keypad without its 7",
     R"({"name": "K", "class": "KeypadCloseUp", "frames": 3, "children": [{"name": "box", "frames": 2}, )" + keys(7) +
         R"({"name": "txt", "frames": 3}]}, {"name": "Key", "class": "KeypadKey", "frames": 2})",
     "s.json: symbol 'K': children: no c7 on frame 3, where the keypad offers a key"},
    {"a keypad of plain keys",
     R"({"name": "K", "class": "KeypadCloseUp", "frames": 3, "children": [{"name": "box", "frames": 2}, )" +
         keys(-1, "Plain") + R"({"name": "txt", "frames": 3}]}, {"name": "Plain", "frames": 2})",
     "s.json: symbol 'K': children: c0: a key is a \"KeypadKey\" of two frames, at rest and pressed", 10},
    {"a keypad in a wall with no door",
     R"({"name": "Wall", "children": [{"name": "m2", "symbol": "K"}]},
        {"name": "K", "class": "KeypadCloseUp", "frames": 3, "children": [{"name": "box", "frames": 2}, )" +
         keys() + R"({"name": "txt", "frames": 3}]}, {"name": "Key", "class": "KeypadKey", "frames": 2})",
     "s.json: symbol 'Wall': children: no front door dd (an \"ExitDoor\") for the keypad m2 to open"},
    {"a door open before its last frame",
     R"({"name": "D", "class": "ExitDoor", "frames": 40, "labels": {"spends": 8, "a3": 20}})",
     "s.json: symbol 'D': labels: \"a3\" is on frame 20, the front door rests open on frame 40"},
    {"a cover without its drop area", R"({"name": "C", "class": "KeypadCover", "frames": 35})",
     "s.json: symbol 'C': children: no hit on frame 1, where the keypad's cover takes the brush"},
    {"a music stand that offers no sheet on frame 2",
     R"({"name": "M", "class": "Click6Spot", "frames": 18, "labels": {"a3": 18}, "children": [
        {"name": "hit", "frames": 1}, {"name": "cc", "frames": 3}]})",
     "s.json: symbol 'M': children: no mm on frame 2, where Click6Spot waits for a tap"},
    {"a spot without the label it rests on",
     R"({"name": "T", "class": "Click4Spot", "frames": 20, "labels": {"a2": 20}, "children": [
        {"name": "cc", "frames": 1}, {"name": "cc1", "frames": 2}]})",
     "s.json: symbol 'T': labels: no \"a3\", where Click4Spot rests after frame 2"},
    {"a hatch whose way up cannot open",
     R"({"name": "H", "class": "Click15Spot", "frames": 2, "children": [
        {"name": "cc", "frames": 1}, {"name": "up", "symbol": "Way", "frames": 2}]}, {"name": "Way"})",
     "s.json: symbol 'H': children: up needs a frame 2 to be opened to"},
    {"a mirror with one look",
     R"({"name": "R", "class": "KeyDoorMirror", "children": [{"name": "mm", "symbol": "One"}]}, {"name": "One"})",
     "s.json: symbol 'R': children: mm needs its closed look on frame 1 and its open look on 2"},
    {"a mirror whose open look lacks its item",
     R"({"name": "R", "class": "PipeMirror", "children": [{"name": "mm", "symbol": "Two"}]},
        {"name": "Two", "frames": 2, "autoplay": false})",
     "s.json: symbol 'Two': children: no pipe on frame 2, where the mirror PipeMirror shows it open"},
    // The little copy of the bookcase is itself the mirror, placed in its
    // close-up as `mm`.
    {"a mirror that is its own copy",
     R"({"name": "B", "class": "BookMirror", "frames": 2, "autoplay": false, "children": [
        {"name": "book", "frames": 2}]})",
     ""},
    {"a mirror that is its own copy with one look", R"({"name": "B", "class": "BookMirror"})",
     "s.json: symbol 'B': frames: the mirror BookMirror is its own copy: its closed look on frame 1 and its open look "
     "on 2"},
    {"a mirror that is its own copy and plays",
     R"({"name": "B", "class": "BookMirror", "frames": 2, "children": [{"name": "book", "frames": 2}]})",
     "s.json: symbol 'B': frames: the mirror BookMirror is its own copy and must not play by itself"},
    {"a coin box copy short of a battery",
     R"({"name": "C", "class": "CoinBoxMirror", "frames": 2, "autoplay": false, "children": [
        {"name": "battery_1", "frames": 2}, {"name": "battery_2", "frames": 2}, {"name": "battery_3", "frames": 1},
        {"name": "battery_4", "frames": 2}]})",
     "s.json: symbol 'C': children: no battery_3 on frame 2, where the mirror CoinBoxMirror shows it open"},
    {"a passage with nothing to tap", R"({"name": "P", "class": "PassageClip", "frames": 2})",
     "s.json: symbol 'P': children: no cc on frame 2, where the passage takes the player through"},
};

// Each case is loaded as a small scene file, run through both checks against the real house, and
// judged by the number of problems and the full text of the first.
TEST(LockSceneChecks, ASymbolThatDoesNotFitItsBehaviourIsRefusedNamingThePlace) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new library for each case, since the cases reuse symbol names such as L, K and Key.
    platform::Library lib;
    // The name given here is the file name that the expected messages begin with.
    auto loaded = lib.loadText("s.json", R"({"symbols": [)" + c.symbols + "]}");
    // The text has to load without errors, so that a refusal comes from the checks below and not
    // from a slip in the case's JSON. A failure here ends the whole test, and later cases are not
    // tried.
    ASSERT_TRUE(loaded.ok()) << loaded.errors.front();
    // The spots are props: their checks are the props'.
    auto problems = checkLocksAndSpots(lib, testing_support::realHouse());
    // Appended after the lock problems, so the first problem is a prop's only when the lock check
    // found none.
    for (auto& p : checkRevealProps(lib, testing_support::realHouse())) problems.push_back(p);
    if (c.says.empty()) {
      // The message is built only on failure, when the list has a first element to show.
      EXPECT_TRUE(problems.empty()) << problems.front();
      continue;
    }
    // This has to stop the test on a mismatch: with no problems found, the front() below would
    // read an empty vector. The message shows the last problem found, which is likely the surplus
    // one, or the expected text if there was none.
    ASSERT_EQ(problems.size(), c.problems) << (problems.empty() ? c.says : problems.back());
    EXPECT_EQ(problems.front(), c.says);
  }
}

}  // namespace
}  // namespace velmoss

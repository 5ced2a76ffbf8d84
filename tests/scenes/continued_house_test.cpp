// A game continued near its end: every progress flag of the saved game set
// and every piece picked up, only the keypad still to solve. Each of the 39
// close-ups, reopened as a continued game reopens it, shows what its flags
// give: every prop, lock and puzzle at rest, open, with nothing left in it
// to take, and input on.
#include <algorithm>
#include <string>
#include <vector>

#include "services/spots.hpp"
#include "tests/scenes/house_game.hpp"

namespace velmoss {
namespace {

using platform::Clip;

constexpr const char* kPieces[] = {"stick1", "stick2", "stick3",   "blue1",    "blue2",    "yellow1", "yellow2",
                                   "green1", "green2", "battery1", "battery2", "battery3", "battery4"};

struct CloseUpCase {
  const char* label;
  int closeUp;
  // The clip that holds the close-up's content, from the close-up ("" for
  // the close-up itself; null for a close-up with nothing in it).
  const char* content;
  const char* restLabel;            // where it rests ("" when it has no label there)
  int restFrame;                    // and on which frame
  std::vector<const char*> hidden;  // children of the content hidden there
  std::vector<const char*> shown;   // and shown
  bool closesItself = false;        // its content sends the view back to the wall
};

const CloseUpCase kCases[] = {
    {"main", 1, "box", "a3", 23, {"stick_1"}, {}},
    // The hatch rests open on the frame that closes its close-up.
    {"main", 2, nullptr, "", 0, {}, {}, true},
    {"main", 3, "box", "a3", 8, {"net"}, {}},
    {"main", 4, "box", "a3", 15, {}, {}},
    {"main", 5, "box", "a3", 22, {"pipe"}, {}},
    {"main", 6, "box", "a3", 21, {"coin1"}, {}},
    {"main", 7, "box", "", 1, {"key", "bottle"}, {}},
    {"main", 8, "box", "a3", 8, {"pencil"}, {}},
    {"f1", 1, nullptr, "", 0, {}, {}},
    // The keypad's cover is shut again each time its close-up opens.
    {"f1", 2, "box", "", 1, {}, {}},
    {"f1", 3, "box", "a3", 4, {"chese"}, {}},
    {"f1", 4, "box", "a3", 5, {"book"}, {}},
    {"f1", 5, "box", "a3", 13, {"paper1"}, {}},
    {"f2", 1, "box", "a3", 2, {"stick_2"}, {}},
    {"f2", 2, "box", "a3", 35, {}, {"digits"}},
    {"f2", 3, "box", "a5", 35, {"coin2"}, {}},
    {"f2", 4, nullptr, "", 0, {}, {}},
    {"f2", 5, "box", "", 1, {"paper"}, {}},
    {"f3", 1, "box", "", 1, {"coin3"}, {}},
    {"f3", 2, "box", "", 1, {"photo"}, {}},
    {"f3", 3, "box", "a3", 10, {"hammer"}, {}},
    {"f3", 4, "box", "a3", 25, {"pasi"}, {}},
    {"f3", 5, "box", "a3", 13, {"magnet"}, {}},
    {"f4", 1, "box", "a3", 27, {"sclo"}, {}},
    {"f4", 2, "box", "a3", 12, {"ball"}, {}},
    {"f4", 3, "box", "a3", 10, {"handle"}, {}},
    {"f4", 4, "box", "", 3, {}, {"sealed"}},
    {"f4", 5, "box", "a3", 13, {"stick_3"}, {}},
    {"f4", 6, "box", "", 2, {"phone"}, {}},
    {"f4", 7, "box", "a3", 24, {}, {}},
    {"f4", 7, "sim", "", 1, {"sim"}, {}},
    {"f5", 1, "box", "a3", 8, {"coin4"}, {}},
    {"f5", 2, "box", "a3", 9, {"battery_1", "battery_2", "battery_3", "battery_4"}, {}},
    {"f5", 3, "box", "a3", 12, {"opens"}, {}},
    {"f5", 4, "box", "a3", 10, {"opener"}, {}},
    {"f5", 5, "box", "a3", 18, {}, {"code"}},
    {"f5", 6, "box", "a3", 11, {"box"}, {}},
    {"f5", 7, "", "", 2, {"sissor"}, {}},
    {"f6", 1, "", "a3", 11, {"coin5"}, {}},
    {"f6", 2, "", "a3", 12, {"key1"}, {"ss"}},
};

class ContinuedHouse : public HouseGame {
 protected:
  // The record of a game with everything done but the keypad.
  void nearTheEnd() {
    fresh();
    for (const auto& f : MyVar::fields())
      if (f.saved && f.kind == FieldKind::Flag && f.name != "HitClip" && f.name != "numdone") set(std::string(f.name));
    for (const char* p : kPieces) set(p);
    ads().array = {42};
  }
  static std::string holderOf(const std::string& label) {
    return "dor" + std::to_string(label == "main" ? 1 : label[1] - '0' + 1);
  }
};

TEST_F(ContinuedHouse, EveryCloseUpComesBackOpenAndEmptied) {
  for (const CloseUpCase& c : kCases) {
    SCOPED_TRACE(std::string(c.label) + " m" + std::to_string(c.closeUp) + " " + (c.content ? c.content : "-"));
    nearTheEnd();
    show(c.label, c.closeUp);
    const std::string path = holderOf(c.label) + "/dor/" + "m" + std::to_string(c.closeUp);
    Clip& closeUp = at(path);
    EXPECT_FALSE(ads().inputLocked());
    if (c.closesItself) {
      EXPECT_EQ(closeUp.currentFrame(), 1);
      EXPECT_EQ(var().TopCount, 0);
      continue;
    }
    EXPECT_GE(closeUp.currentFrame(), 2);
    EXPECT_EQ(var().TopCount, c.closeUp);
    // Nothing in it takes a touch any more: all it held is done.
    for (const auto& t : tappableClips(app().engine().stage))
      EXPECT_FALSE(t->path().starts_with(path + "/")) << t->path();
    if (!c.content) continue;
    Clip& content = *c.content ? closeUp.at(c.content) : closeUp;
    EXPECT_EQ(content.currentFrame(), c.restFrame);
    if (*c.restLabel) {
      EXPECT_EQ(content.currentLabel(), c.restLabel);
    }
    for (const char* h : c.hidden) EXPECT_FALSE(content.at(h).visible) << h;
    for (const char* s : c.shown) EXPECT_TRUE(content.at(s).visible) << s;
  }
}

// Every close-up of the house is in the table above.
TEST_F(ContinuedHouse, TheTableVisitsEveryCloseUp) {
  int closeUps = 0;
  for (const auto& w : ads().house().views()) closeUps += static_cast<int>(w.closeUps.size());
  std::vector<std::string> seen;
  for (const CloseUpCase& c : kCases) {
    const std::string key = std::string(c.label) + "/" + std::to_string(c.closeUp);
    if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
  }
  EXPECT_EQ(static_cast<int>(seen.size()), closeUps);
}

}  // namespace
}  // namespace velmoss

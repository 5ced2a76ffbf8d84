// A try that does not work gives a short, gentle sign: a wrong code on the
// keypad, a wrong pair on the dial, a whole tap sequence the chest does not
// take, an item dropped where it does nothing. The sign is a shake and the
// knock "Miss", and nothing else: the record, the held list and the scene's
// frames are as they would be without it, input is never switched off for
// it, and what the game does next comes as soon as before.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "effects/sign.hpp"
#include "platform/os/audio.hpp"
#include "tests/scenes/house_game.hpp"

namespace velmoss {
namespace {

using platform::Clip;
using platform::Prop;

class Signs : public HouseGame {
 protected:
  int knocks() {
    auto* rec = dynamic_cast<platform::RecordingAudio*>(&app().audio());
    if (!rec) return -1;
    return static_cast<int>(std::count_if(rec->plays().begin(), rec->plays().end(),
                                          [](const platform::AudioPlay& p) { return p.name == kMissSound; }));
  }
  // The progress record and the held list as text, to see that a sign
  // changes none of it.
  std::string record() {
    std::string all;
    for (const auto& f : MyVar::fields()) all += std::string(f.name) + "=" + describeField(var(), f) + ";";
    return all + "held=" + describeList(ads().array);
  }

  struct Try {
    const char* what;
    std::function<void()> setUp;  // the scene shown, one step before the try
    std::string tryLine;          // the try, as a play-script line
    std::string shakes;           // the clip that shakes
    Prop prop;
  };
  void expectSign(const Try& t) {
    SCOPED_TRACE(t.what);
    t.setUp();
    play("wait 1000\n");
    Clip& c = at(t.shakes);
    const double rest = c.prop(t.prop);
    const std::string before = record();
    const int knocked = knocks();
    play(t.tryLine + "\n");
    EXPECT_EQ(knocks(), knocked + 1);
    double widest = 0;
    for (int f = 0; f < 12; ++f) {
      EXPECT_FALSE(ads().inputLocked()) << "frame " << f;
      widest = std::max(widest, std::abs(c.prop(t.prop) - rest));
      play("frames 1\n");
    }
    EXPECT_GT(widest, 2);
    EXPECT_DOUBLE_EQ(c.prop(t.prop), rest);
    EXPECT_FALSE(ads().inputLocked());
    EXPECT_EQ(record(), before);
  }
};

TEST_F(Signs, EachFailedTryShakesAndKnocksAndChangesNothing) {
  const Try tries[] = {
      {"four wrong digits on the keypad",
       [this] {
         fresh();
         show("f1", 2);
         at("dor2/dor/m2").gotoAndStop(3);
         play("tap dor2/dor/m2/c1\ntap dor2/dor/m2/c2\ntap dor2/dor/m2/c3\n");
       },
       "tap dor2/dor/m2/c4", "dor2/dor/m2/txt", Prop::X},
      {"the dial set on a pair that is not the step's",
       [this] {
         fresh();
         show("f2", 1);
       },
       "tap dor3/dor/m1/box/dial/install", "dor3/dor/m1/box/dial/ss", Prop::X},
      {"a whole tap sequence the chest does not take",
       [this] {
         fresh();
         set("clue1");
         show("f3", 3);
         play("tap dor4/dor/m3/box/cc\n");
         for (int k = 0; k < 7; ++k) play("tap dor4/dor/m3/box/d1\n");
       },
       "tap dor4/dor/m3/box/d1", "dor4/dor/m3/box", Prop::X},
  };
  for (const Try& t : tries) expectSign(t);
  // Nothing before the try is complete: three digits, seven taps.
  fresh();
  show("f1", 2);
  at("dor2/dor/m2").gotoAndStop(3);
  const int knocked = knocks();
  play("tap dor2/dor/m2/c1\ntap dor2/dor/m2/c2\ntap dor2/dor/m2/c3\n");
  EXPECT_EQ(knocks(), knocked);
  // The keypad's fifth digit empties the field, as ever.
  play("tap dor2/dor/m2/c4\ntap dor2/dor/m2/c5\nexpect text dor2/dor/m2/txt \"\"\n");
}

TEST_F(Signs, ADropThatDoesNothingWobblesHomeInTheSameTimeAndPuttingBackIsQuiet) {
  fresh();
  set("crowbar_taken");
  ads().array = {2};
  ads().strip().layOutAtOnce();
  show("f3");
  play("wait 1000\n");
  const std::string before = record();
  int knocked = knocks();
  play("use 2 700 130\n");
  EXPECT_EQ(knocks(), knocked + 1);
  EXPECT_TRUE(ads().inputLocked());
  double widest = 0;
  Clip& copy = at("called");
  for (int f = 0; f < 8 && ads().inputLocked(); ++f) {
    widest = std::max(widest, std::abs(copy.rotation));
    play("frames 1\n");
  }
  EXPECT_GT(widest, 3);
  // Home after the same 0.3 s as a quiet return: still, and put away.
  play("frames 1\n");
  EXPECT_FALSE(ads().inputLocked());
  EXPECT_DOUBLE_EQ(copy.rotation, 0);
  EXPECT_DOUBLE_EQ(copy.x, 1500);
  EXPECT_EQ(record(), before);
  // A tap on the slot lets go over the strip: the item is put back, no sign.
  knocked = knocks();
  play("use 2\nwait 400\nexpect held 2\n");
  EXPECT_EQ(knocks(), knocked);
  EXPECT_DOUBLE_EQ(copy.rotation, 0);
}

}  // namespace
}  // namespace velmoss

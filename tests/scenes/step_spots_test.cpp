// The tap spots and the step-by-step drop targets on the real scenes: each
// waits for its flag or its tap, and shown again it goes straight to the
// state its flags give.
#include <string>
#include <vector>

#include "scenes/reveal_prop.hpp"
#include "scenes/symbol_check.hpp"
#include "tests/scenes/house_game.hpp"

namespace velmoss {
namespace {

using platform::Clip;
using platform::EventType;

constexpr const char* kTap = "ccFun";

struct SpotCase {
  const char* name;
  const char* label;
  int closeUp;  // 0: it lies in the wall
  const char* path;
  std::vector<const char*> flags;  // every flag it records, in order
  int rest;
};

const SpotCase kSpots[] = {
    {"Click1Spot", "main", 4, "dor1/dor/m4/box", {"tape_hit", "click1"}, 15},
    {"Click6Spot", "f5", 5, "dor6/dor/m5/box", {"note_hit", "click6", "mouseclick"}, 18},
    {"Click4Spot", "f4", 7, "dor5/dor/m7/box", {"click4"}, 24},
    {"Click15Spot", "f6", 0, "dor7/dor/hatch", {"click15"}, 2},
    {"RoundScloTarget", "f4", 4, "dor5/dor/m4/box", {"round_hit", "sclo_hit"}, 3},
    {"MainHatch", "main", 2, "dor1/dor/m2/box", {"key_hit"}, 18},
};

class StepSpots : public HouseGame {
 protected:
  bool tappable(const std::string& path) {
    auto c = root().find(path);
    return c && c->buttonMode && c->hasHandler(EventType::Tap, kTap);
  }
  // The opening a tap has just started: input off until frame `inputOn`,
  // then at rest on "a3".
  void opens(const std::string& path, int inputOn) {
    EXPECT_TRUE(ads().inputLocked());
    play("until frame " + path + " " + std::to_string(inputOn) + " within 2000\n");
    EXPECT_FALSE(ads().inputLocked());
    play("until label " + path + " a3 within 1000\n");
  }
  // Gives the player item `id` and drops it on `path`.
  void drop(int id, const std::string& path) {
    for (int held : std::vector<int>(ads().array)) ads().strip().takeOut(held);
    ads().array = {id};
    ads().strip().layOutAtOnce();
    play("use " + std::to_string(id) + " " + path + "\n");
  }
};

TEST_F(StepSpots, TheRowsAreTheFamily) {
  for (const SpotCase& c : kSpots) {
    const PropRow* m = ads().house().prop(c.name);
    ASSERT_NE(m, nullptr) << c.name;
    EXPECT_TRUE(m->offers.empty()) << c.name;
    const auto symbols = symbolsOfClass(app().engine().library, c.name);
    ASSERT_EQ(symbols.size(), 1u) << c.name;
    const PropFrames f = propFrames(*m, [&](std::string_view l) { return labelFrame(*symbols[0], l); });
    EXPECT_EQ(f.lastRest(), c.rest) << c.name;
    // Each stage waits on a later frame than the one before and rests after
    // it: its tap or its flag leads on, never back.
    int frame = 0;
    for (const StageFrames& st : f.stages) {
      EXPECT_GT(st.begin, frame) << c.name;
      EXPECT_GT(st.rest, st.begin) << c.name;
      frame = st.begin;
    }
  }
}

TEST_F(StepSpots, ShownWithItsFlagsSetEachRestsAtOnce) {
  for (const SpotCase& c : kSpots) {
    if (std::string(c.name) == "MainHatch") continue;  // it leaves its close-up at rest
    SCOPED_TRACE(c.name);
    fresh();
    for (const char* f : c.flags) set(f);
    show(c.label, c.closeUp);
    Clip& spot = at(c.path);
    EXPECT_EQ(spot.currentFrame(), c.rest);
    EXPECT_FALSE(spot.isPlaying());
    EXPECT_FALSE(ads().inputLocked());
  }
}

TEST_F(StepSpots, TheCrankWaitsForItsHandleThenOneTurnOpensIt) {
  fresh();
  show("main", 4);
  Clip& crank = at("dor1/dor/m4/box");
  // Before item 26: closed, nothing to tap.
  EXPECT_EQ(crank.currentFrame(), 1);
  EXPECT_FALSE(crank.find("cc"));
  drop(26, "dor1/dor/m4/box");
  EXPECT_TRUE(var().tape_hit);
  EXPECT_EQ(crank.currentFrame(), 2);
  EXPECT_FALSE(crank.isPlaying());
  play("until input on within 1000\n");
  EXPECT_TRUE(tappable("dor1/dor/m4/box/cc"));
  play("tap dor1/dor/m4/box/cc\n");
  EXPECT_TRUE(var().click1);
  opens("dor1/dor/m4/box", 14);
  EXPECT_EQ(crank.currentFrame(), 15);
  // Its close-up is no longer offered once the wall is shown again.
  show("main");
  EXPECT_FALSE(wall("dor1")->offeredNow(4));
}

TEST_F(StepSpots, TheMusicStandTakesTheNotesThenTwoTaps) {
  fresh();
  show("f5", 5);
  Clip& stand = at("dor6/dor/m5/box");
  drop(43, "dor6/dor/m5/box");
  EXPECT_TRUE(var().note_hit);
  EXPECT_EQ(stand.currentFrame(), 2);
  EXPECT_FALSE(ads().inputLocked());
  EXPECT_TRUE(tappable("dor6/dor/m5/box/mm"));
  play("tap dor6/dor/m5/box/mm\n");
  EXPECT_TRUE(var().click6);
  EXPECT_FALSE(var().mouseclick);
  EXPECT_EQ(stand.currentFrame(), 3);
  EXPECT_FALSE(stand.isPlaying());
  // Shown again at this point it rests on frame 3 offering cc.
  show("f5", 5);
  EXPECT_EQ(at("dor6/dor/m5/box").currentFrame(), 3);
  EXPECT_TRUE(tappable("dor6/dor/m5/box/cc"));
  play("tap dor6/dor/m5/box/cc\n");
  EXPECT_TRUE(var().mouseclick);
  opens("dor6/dor/m5/box", 17);
  // The toolbox's code behind it stays offered until that lock is solved.
  show("f5");
  EXPECT_TRUE(wall("dor6")->offeredNow(5));
  // The wall shows the little door open on the code.
  EXPECT_TRUE(at("dor6/dor/m5/mirror/open").visible);
  EXPECT_FALSE(at("dor6/dor/m5/mirror/door").visible);
  set("smily");
  show("f5");
  EXPECT_FALSE(wall("dor6")->offeredNow(5));
}

TEST_F(StepSpots, TheToyBoxForgetsItsFirstTapWhenLeft) {
  fresh();
  show("f4", 7);
  Clip& box = at("dor5/dor/m7/box");
  EXPECT_TRUE(tappable("dor5/dor/m7/box/cc"));
  play("tap dor5/dor/m7/box/cc\n");
  EXPECT_EQ(box.currentFrame(), 2);
  EXPECT_FALSE(var().click4);
  play("tap dor5/Down_btn\nwait 1000\ntap dor5/dor/m7\nwait 1000\n");
  EXPECT_EQ(at("dor5/dor/m7/box").currentFrame(), 1);
  play("tap dor5/dor/m7/box/cc\n");
  EXPECT_TRUE(tappable("dor5/dor/m7/box/cc1"));
  play("tap dor5/dor/m7/box/cc1\n");
  EXPECT_TRUE(var().click4);
  opens("dor5/dor/m7/box", 23);
  // The SIM card it uncovered is there to take.
  play("tap dor5/dor/m7/sim/sim\nwait 1500\n");
  EXPECT_TRUE(var().sim_taken);
}

TEST_F(StepSpots, TheRoundSocketTakesTheRoundPieceThenTheGum) {
  fresh();
  show("f4", 4);
  Clip& socket = at("dor5/dor/m4/box");
  EXPECT_EQ(socket.currentFrame(), 1);
  drop(40, "dor5/dor/m4/box");  // the gum first: no rule takes it yet
  play("wait 1000\n");
  EXPECT_FALSE(var().sclo_hit);
  EXPECT_FALSE(ads().inputLocked());
  drop(36, "dor5/dor/m4/box");
  EXPECT_TRUE(var().round_hit);
  EXPECT_EQ(socket.currentFrame(), 2);
  EXPECT_FALSE(ads().inputLocked());
  play("wait 500\n");
  drop(40, "dor5/dor/m4/box");
  EXPECT_TRUE(var().sclo_hit);
  EXPECT_EQ(socket.currentFrame(), 3);
  EXPECT_FALSE(ads().inputLocked());
}

TEST_F(StepSpots, TheHallHatchOpensAndClosesItsCloseUpWithoutTheCover) {
  fresh();
  show("main", 2);
  drop(5, "dor1/dor/m2/box");
  EXPECT_TRUE(var().key_hit);
  EXPECT_TRUE(ads().inputLocked());
  play("until frame dor1/dor/m2/box 17 within 2000\n");
  EXPECT_FALSE(ads().inputLocked());
  play("until frame dor1/dor/m2 1 within 500\n");
  EXPECT_FALSE(at("BlackTween").visible);
  EXPECT_EQ(var().TopCount, 0);
  EXPECT_FALSE(var().HitClip);
  EXPECT_FALSE(at("dor1/Down_btn").visible);
  EXPECT_TRUE(at("Right_btn").visible);
  EXPECT_FALSE(wall("dor1")->offeredNow(2));
  EXPECT_EQ(at("dor1/dor/m2/mirror/mm").currentFrame(), 2);
  // A game saved while it opened, continued with its close-up open, is back
  // at the wall at once.
  show("main", 2);
  EXPECT_EQ(at("dor1/dor/m2").currentFrame(), 1);
  EXPECT_EQ(var().TopCount, 0);
  EXPECT_TRUE(at("Right_btn").visible);
}

TEST_F(StepSpots, TheCellarHatchOpensTheWayUpToTheFrontDoor) {
  fresh();
  show("f6");
  Clip& hatch = at("dor7/dor/hatch");
  EXPECT_EQ(hatch.currentFrame(), 1);
  EXPECT_FALSE(hatch.find("up"));
  play("tap dor7/dor/hatch/cc\n");
  EXPECT_TRUE(var().click15);
  EXPECT_EQ(hatch.currentFrame(), 2);
  EXPECT_EQ(at("dor7/dor/hatch/up").currentFrame(), 2);
  play("tap dor7/dor/hatch/up/cc\n");
  EXPECT_EQ(root().currentLabel(), "f1");
  EXPECT_FALSE(ads().inputLocked());
  // From above, the hatch in the floor now shows open.
  EXPECT_EQ(at("dor2/dor/hatchLook/mm").currentFrame(), 2);
  // And back in the cellar the way up is open at once.
  play("tap dor2/dor/ss\n");
  EXPECT_EQ(at("dor7/dor/hatch").currentFrame(), 2);
  EXPECT_EQ(at("dor7/dor/hatch/up").currentFrame(), 2);
}

TEST_F(StepSpots, ATapTargetTakesOneTapOnly) {
  fresh();
  show("f6");
  platform::ClipPtr cc = root().find("dor7/dor/hatch/cc");
  ASSERT_TRUE(cc);
  play("tap dor7/dor/hatch/cc\n");
  EXPECT_FALSE(cc->hasHandler(EventType::Tap, kTap));
  EXPECT_FALSE(root().find("dor7/dor/hatch/cc"));
}

}  // namespace
}  // namespace velmoss

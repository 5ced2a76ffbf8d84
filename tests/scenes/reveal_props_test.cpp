// The reveal props in the close-ups, on the real scenes: each opens once,
// offers what it holds, and on every later showing rests open without
// touching input.
#include <algorithm>
#include <vector>

#include "scenes/offer.hpp"
#include "scenes/reveal_prop.hpp"
#include "tests/scenes/house_game.hpp"

namespace velmoss {
namespace {

using platform::Clip;

enum class Opening {
  Spot,  // open from the start
  Rule,  // a drop rule sets the flag and plays it from `from` (0: moves it to rest)
  Tap,   // a tap on its `cc`
};

struct Offer {
  const char* child;
  int id;
  bool piece = false;  // a counted piece, taken by a press
};

struct PropCase {
  const char* label;
  int closeUp;       // opened as a continued game opens it; 0: the prop is in the wall
  const char* prop;  // path from the root
  Opening opening;
  const char* flag;  // set by what opens it
  int from;
  int rest;
  std::vector<Offer> offers;
};

const PropCase kProps[] = {
    {"main", 1, "dor1/dor/m1/box", Opening::Rule, "pipe_hit", 2, 23, {{"stick_1", 9, true}}},
    {"main", 3, "dor1/dor/m3/box", Opening::Rule, "key1_hit", 2, 8, {{"net", 3}}},
    {"main", 5, "dor1/dor/m5/box", Opening::Rule, "crowbar_hit", 2, 22, {{"pipe", 6}}},
    {"main", 7, "dor1/dor/m7/box", Opening::Spot, "", 0, 1, {{"key", 5}, {"bottle", 7}}},
    {"main", 8, "dor1/dor/m8/box", Opening::Rule, "open_hit", 2, 8, {{"pencil", 1}}},
    {"f1", 3, "dor2/dor/m3/box", Opening::Tap, "click2", 0, 4, {{"chese", 13}}},
    {"f1", 5, "dor2/dor/m5/box", Opening::Rule, "paper_hit", 2, 13, {{"paper1", 10}}},
    {"f2", 1, "dor3/dor/m1/box", Opening::Rule, "puzzle", 0, 2, {{"stick_2", 9, true}}},
    {"f2", 2, "dor3/dor/m2/box", Opening::Rule, "pencil_hit", 2, 35, {}},
    {"f2", 5, "dor3/dor/m5/box", Opening::Spot, "", 0, 1, {{"paper", 16}}},
    {"f2", 0, "dor3/dor/ground", Opening::Rule, "ball_hit", 2, 37, {{"blue_1", 14, true}, {"blue_2", 14, true}}},
    {"f3", 1, "dor4/dor/m1/box", Opening::Spot, "", 0, 1, {{"coin3", 18}}},
    {"f3", 2, "dor4/dor/m2/box", Opening::Spot, "", 0, 1, {{"photo", 19}}},
    {"f3", 4, "dor4/dor/m4/box", Opening::Rule, "net_hit", 2, 25, {{"pasi", 21}}},
    {"f3", 5, "dor4/dor/m5/box", Opening::Rule, "wood_hit", 2, 13, {{"magnet", 22}}},
    {"f4", 2, "dor5/dor/m2/box", Opening::Rule, "bottle_hit", 2, 12, {{"ball", 25}}},
    {"f4", 5, "dor5/dor/m5/box", Opening::Rule, "balls_hit", 2, 13, {{"stick_3", 9, true}}},
    {"f5", 1, "dor6/dor/m1/box", Opening::Rule, "knife_hit", 2, 8, {{"coin4", 29}}},
    {"f5", 6, "dor6/dor/m6/box", Opening::Rule, "stick_hit", 2, 11, {{"box", 34}}},
    {"f5", 7, "dor6/dor/m7", Opening::Spot, "", 0, 2, {{"sissor", 33}}},
    {"f6", 1, "dor7/dor/m1", Opening::Rule, "chese_hit", 3, 11, {{"coin5", 45}}},
    {"f6", 2, "dor7/dor/m2", Opening::Rule, "magnet_hit", 3, 12, {{"key1", 46}}},
};

// The banner advert covers 640 x 60 at the bottom centre of the stage.
constexpr platform::Rect kBanner{160, 580, 640, 60};

class RevealProps : public HouseGame {
 protected:
  // Shows the prop again as its close-up (or its view) does, with input
  // switched off just before.
  void reshowLocked(const PropCase& c) {
    if (!c.closeUp) {
      show(c.label);
      root().gotoAndStop(c.label == std::string("main") ? "f1" : "main");
      ads().DisabledFunc();
      root().gotoAndStop(c.label);
      return;
    }
    ads().DisabledFunc();
    Clip& up = at(std::string(ads().house().view(c.label)->holder) + "/dor/m" + std::to_string(c.closeUp));
    up.gotoAndStop(1);
    up.gotoAndStop(2);
  }
  bool offeredNow(Clip& child, bool piece) {
    return child.visible && child.buttonMode &&
           (piece ? child.hasHandler(platform::EventType::Press, "takePiece") : offered(child, "take"));
  }
  // The strip's count texts are not part of these scenes.
  void take(const std::string& path, bool piece) {
    play(std::string("missing pannals/content/md9/gtxt\nmissing pannals/content/md14/gtxt\n") +
         (piece ? "press " + path + "\nrelease\n" : "tap " + path + "\n") + "wait 1500\n");
  }
};

TEST_F(RevealProps, EachOpensOnceOffersItsItemsAndThenRestsOpen) {
  for (const PropCase& c : kProps) {
    SCOPED_TRACE(c.prop);
    fresh();
    show(c.label, c.closeUp);
    Clip& prop = at(c.prop);
    if (c.opening != Opening::Spot) {
      EXPECT_NE(prop.currentFrame(), c.rest);
      for (const Offer& o : c.offers)
        if (auto child = prop.find(o.child)) {
          EXPECT_FALSE(offeredNow(*child, o.piece)) << o.child;
        }
    }
    switch (c.opening) {
      case Opening::Spot: break;
      case Opening::Rule:
        set(c.flag);
        if (c.from) {
          prop.gotoAndPlay(c.from);
          EXPECT_TRUE(ads().inputLocked());
        } else {
          prop.gotoAndStop(c.rest);
        }
        break;
      case Opening::Tap:
        play("tap " + std::string(c.prop) + "/cc\n");
        EXPECT_TRUE(MyVar::field(c.flag) && var().flag(c.flag));
        break;
    }
    play("until frame " + std::string(c.prop) + " " + std::to_string(c.rest) + " within 3000\nframes 2\n");
    EXPECT_EQ(prop.currentFrame(), c.rest);
    EXPECT_FALSE(ads().inputLocked());
    for (const Offer& o : c.offers) {
      Clip& child = prop.at(o.child);
      EXPECT_TRUE(offeredNow(child, o.piece)) << o.child;
      // In reach: clear of the strip, the banner and the back button.
      const platform::Rect b = child.stageBounds();
      EXPECT_GE(b.x, 100) << o.child;
      EXPECT_FALSE(b.intersects(kBanner)) << o.child;
      EXPECT_FALSE(b.intersects(at(std::string(ads().house().view(c.label)->holder) + "/Down_btn").stageBounds()))
          << o.child;
      take(std::string(c.prop) + "/" + o.child, o.piece);
      EXPECT_FALSE(child.visible) << o.child;
      EXPECT_TRUE(std::find(ads().array.begin(), ads().array.end(), o.id) != ads().array.end()) << o.child;
      if (!o.piece) {
        EXPECT_TRUE(var().flag(std::string(o.child) + "_taken")) << o.child;
      }
    }
    // Every later showing: straight to rest, the items gone, input untouched.
    reshowLocked(c);
    Clip& again = at(c.prop);
    EXPECT_EQ(again.currentFrame(), c.rest);
    EXPECT_FALSE(again.isPlaying());
    EXPECT_TRUE(ads().inputLocked());
    for (const Offer& o : c.offers) EXPECT_FALSE(offeredNow(again.at(o.child), o.piece)) << o.child;
    ads().EnabledFunc();
  }
}

TEST_F(RevealProps, ShownWithItsFlagSetItRestsOpenAndOffersWhatIsLeft) {
  for (const PropCase& c : kProps) {
    if (c.opening == Opening::Spot) continue;
    SCOPED_TRACE(c.prop);
    fresh();
    set(c.flag);
    show(c.label, c.closeUp);
    reshowLocked(c);
    Clip& prop = at(c.prop);
    EXPECT_EQ(prop.currentFrame(), c.rest);
    EXPECT_TRUE(ads().inputLocked());
    for (const Offer& o : c.offers) EXPECT_TRUE(offeredNow(prop.at(o.child), o.piece)) << o.child;
    ads().EnabledFunc();
  }
}

TEST_F(RevealProps, TheCoinSackOpensInTwoStagesAndTheSecondWaitsForATap) {
  fresh();
  show("f2", 3);
  Clip& sack = at("dor3/dor/m3/box");
  var().sissor_hit = true;
  sack.gotoAndPlay(2);
  play("until frame dor3/dor/m3/box 17 within 2000\nframes 2\n");
  EXPECT_EQ(sack.currentLabel(), "a3");
  EXPECT_FALSE(ads().inputLocked());
  EXPECT_FALSE(sack.find("coin2"));
  play("tap dor3/dor/m3/box/cc\n");
  EXPECT_TRUE(var().click3);
  EXPECT_TRUE(ads().inputLocked());
  EXPECT_EQ(sack.currentLabel(), "a4");
  play("until frame dor3/dor/m3/box 35 within 2000\n");
  EXPECT_EQ(sack.currentLabel(), "a5");
  EXPECT_FALSE(ads().inputLocked());
  EXPECT_TRUE(offeredNow(sack.at("coin2"), false));
  // With both stages open it comes up at "a5".
  ads().DisabledFunc();
  at("dor3/dor/m3").gotoAndStop(1);
  at("dor3/dor/m3").gotoAndStop(2);
  EXPECT_EQ(at("dor3/dor/m3/box").currentLabel(), "a5");
  EXPECT_TRUE(ads().inputLocked());
}

TEST_F(RevealProps, TheTruckIsTakenFirstAndTheGarageThenWaitsForTheCar) {
  fresh();
  show("f4", 1);
  Clip& garage = at("dor5/dor/m1/box");
  EXPECT_EQ(garage.currentFrame(), 1);
  play("tap dor5/dor/m1/box/truck\nwait 1500\n");
  EXPECT_TRUE(var().truck_taken);
  EXPECT_EQ(garage.currentFrame(), 2);
  EXPECT_EQ(ads().array, std::vector<int>({23}));
  // Shown again before the car: the empty garage.
  at("dor5/dor/m1").gotoAndStop(1);
  at("dor5/dor/m1").gotoAndStop(2);
  EXPECT_EQ(at("dor5/dor/m1/box").currentFrame(), 2);
  var().truck_hit = true;
  at("dor5/dor/m1/box").gotoAndPlay(3);
  EXPECT_TRUE(ads().inputLocked());
  play("until frame dor5/dor/m1/box 27 within 2000\nframes 2\n");
  EXPECT_FALSE(ads().inputLocked());
  play("tap dor5/dor/m1/box/sclo\nwait 1500\n");
  EXPECT_EQ(ads().array, std::vector<int>({24, 23}));
}

TEST_F(RevealProps, TheCoinBankOpensItselfOnceTheCrankHasTurned) {
  fresh();
  show("main", 6);
  Clip& bank = at("dor1/dor/m6/box");
  EXPECT_EQ(bank.currentFrame(), 1);
  EXPECT_FALSE(var().tape1_hit);
  var().click1 = true;
  at("dor1/dor/m6").gotoAndStop(1);
  at("dor1/dor/m6").gotoAndStop(2);
  EXPECT_TRUE(var().tape1_hit);
  EXPECT_TRUE(ads().inputLocked());
  play("until frame dor1/dor/m6/box 21 within 2000\nframes 2\n");
  EXPECT_FALSE(ads().inputLocked());
  EXPECT_TRUE(offeredNow(at("dor1/dor/m6/box/coin1"), false));
  ads().DisabledFunc();
  at("dor1/dor/m6").gotoAndStop(1);
  at("dor1/dor/m6").gotoAndStop(2);
  EXPECT_EQ(at("dor1/dor/m6/box").currentFrame(), 21);
  EXPECT_TRUE(ads().inputLocked());
}

TEST_F(RevealProps, TheKeyFromTheGratingLeavesItsStringBehind) {
  fresh();
  var().magnet_hit = true;
  show("f6", 2);
  Clip& up = at("dor7/dor/m2");
  EXPECT_EQ(up.currentFrame(), 12);
  EXPECT_TRUE(up.at("ss").visible);
  play("tap dor7/dor/m2/key1\nwait 1500\n");
  EXPECT_FALSE(up.at("key1").visible);
  EXPECT_FALSE(up.at("ss").visible);
  up.gotoAndStop(1);
  up.gotoAndStop(2);
  EXPECT_FALSE(up.at("key1").visible);
  EXPECT_TRUE(up.at("ss").visible);
}

// The placed pieces show on the target while it waits; the last one placed
// completes it, and a target shown with all of them placed completes itself
// (a game saved before the completion check ran can still be finished).
TEST_F(RevealProps, TargetsOfPiecesShowThemAndCompleteThemselves) {
  struct Case {
    const char* label;
    int closeUp;
    const char* prop;
    std::vector<const char*> markers;  // child, in the order of the placed flags
    std::vector<const char*> placed;
    const char* completion;
    int rest;
  };
  const Case cases[] = {
      {"f5", 6, "dor6/dor/m6/box", {"d1", "d2", "d3"}, {"stick1_hit", "stick2_hit", "stick3_hit"}, "stick_hit", 11},
      {"f4",
       5,
       "dor5/dor/m5/box",
       {"b1", "b2", "y1", "y2", "g1", "g2"},
       {"blue1_hit", "blue2_hit", "yellow1_hit", "yellow2_hit", "green1_hit", "green2_hit"},
       "balls_hit",
       13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prop);
    // Some placed: exactly their markers show, and it waits.
    fresh();
    for (std::size_t i = 0; i < c.placed.size(); i += 2) set(c.placed[i]);
    show(c.label, c.closeUp);
    Clip& prop = at(c.prop);
    EXPECT_EQ(prop.currentFrame(), 1);
    for (std::size_t i = 0; i < c.markers.size(); ++i)
      EXPECT_EQ(prop.at(c.markers[i]).visible, i % 2 == 0) << c.markers[i];
    EXPECT_FALSE(var().flag(c.completion));
    // All placed, the check not yet run: it completes itself, once.
    fresh();
    for (const char* f : c.placed) set(f);
    show(c.label, c.closeUp);
    EXPECT_TRUE(var().flag(c.completion));
    EXPECT_TRUE(ads().inputLocked());
    play("until frame " + std::string(c.prop) + " " + std::to_string(c.rest) + " within 3000\nframes 2\n");
    EXPECT_FALSE(ads().inputLocked());
  }
}

TEST_F(RevealProps, TheSimLiesUnderTheToyBoxAndIsTakenOnce) {
  fresh();
  show("f4", 7);
  Clip& spot = at("dor5/dor/m7/sim");
  EXPECT_TRUE(offeredNow(spot.at("sim"), false));
  // The toy box over it opens with the taps of the next stage of the house;
  // moved away, the sim can be taken.
  at("dor5/dor/m7/box").visible = false;
  play("tap dor5/dor/m7/sim/sim\nwait 1500\n");
  EXPECT_TRUE(var().sim_taken);
  EXPECT_EQ(ads().array, std::vector<int>({28}));
  at("dor5/dor/m7").gotoAndStop(1);
  at("dor5/dor/m7").gotoAndStop(2);
  EXPECT_FALSE(at("dor5/dor/m7/sim/sim").visible);
}

// A prop played by its holder: it waits nowhere and takes no touch, and its
// opening holds input off until its last frame.
TEST_F(RevealProps, APropPlayedByItsHolderNeverTakesATouch) {
  static PropRow row;
  row.name = "PlainRevealProp";
  row.passThrough = true;
  PropStage opening;
  opening.rest = "a3";
  row.stages = {opening};
  app().engine().library.registerBehaviour(row.name, [](Clip& c) { return std::make_unique<RevealProp>(c, row); });
  platform::Symbol s;
  s.name = "Plain";
  s.className = "PlainRevealProp";
  s.frames = 10;
  s.labels["a3"] = 10;
  s.autoplay = false;
  platform::Graphic g;
  g.w = g.h = 100;
  g.fill = platform::Color{255, 0, 0, 255};
  s.graphics.push_back(g);
  app().engine().library.addSymbol(s);
  auto plain = app().engine().library.create("Plain");
  ASSERT_TRUE(plain);
  root().addChild(plain);
  platform::Library::runFrameActions(*plain);
  EXPECT_FALSE(plain->inputEnabled);
  EXPECT_FALSE(plain->childrenInput);
  EXPECT_NE(app().engine().stage.targetAt({50, 50}), plain.get());
  plain->gotoAndPlay(2);
  EXPECT_TRUE(ads().inputLocked());
  for (int i = 0; i < 10; ++i) app().engine().stage.frame();
  EXPECT_EQ(plain->currentFrame(), 10);
  EXPECT_FALSE(plain->isPlaying());
  EXPECT_FALSE(ads().inputLocked());
}

}  // namespace
}  // namespace velmoss

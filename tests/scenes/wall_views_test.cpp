// The wall views on the real scenes: which close-ups each offers, opening and
// leaving them, a close-up reopened by a continued game, the display order.
#include <algorithm>
#include <vector>

#include "scenes/scenes.hpp"
#include "tests/scenes/house_game.hpp"

namespace velmoss {
namespace {

using platform::Clip;

// Every close-up of the house and the progress that retires it.
struct Retiring {
  const char* label;
  const char* holder;
  // Counted from 1. The same number names the clip ("m" + k under the holder's "dor") and is what
  // TopCount holds while that close-up is open, so 0 is free to mean that none is.
  int k;
  std::vector<const char*> facts;  // none: never retired
};
// Several facts in a row must hold together: "f5" close-up 2 stays until all four batteries are
// recorded. Two rows may share a fact, as 1 and 2 of "f1" do with numdone.
const Retiring kCloseUps[] = {
    {"main", "dor1", 1, {"stick1"}},
    {"main", "dor1", 2, {"key_hit"}},
    {"main", "dor1", 3, {"net_taken"}},
    {"main", "dor1", 4, {"click1"}},
    {"main", "dor1", 5, {"pipe_taken"}},
    {"main", "dor1", 6, {"coin1_taken"}},
    {"main", "dor1", 7, {"bottle_taken", "key_taken"}},
    {"main", "dor1", 8, {"pencil_taken"}},
    {"f1", "dor2", 1, {"numdone"}},
    {"f1", "dor2", 2, {"numdone"}},
    {"f1", "dor2", 3, {"chese_taken"}},
    {"f1", "dor2", 4, {"book_taken"}},
    {"f1", "dor2", 5, {"paper1_taken"}},
    {"f2", "dor3", 1, {"stick2"}},
    {"f2", "dor3", 2, {"deer"}},
    {"f2", "dor3", 3, {"coin2_taken"}},
    {"f2", "dor3", 4, {}},
    {"f2", "dor3", 5, {"paper_taken"}},
    {"f3", "dor4", 1, {"coin3_taken"}},
    {"f3", "dor4", 2, {"photo_taken"}},
    {"f3", "dor4", 3, {"hammer_taken"}},
    {"f3", "dor4", 4, {"pasi_taken"}},
    {"f3", "dor4", 5, {"magnet_taken"}},
    {"f4", "dor5", 1, {"sclo_taken"}},
    {"f4", "dor5", 2, {"ball_taken"}},
    {"f4", "dor5", 3, {"handle_taken"}},
    {"f4", "dor5", 4, {"swap"}},
    {"f4", "dor5", 5, {"stick3"}},
    {"f4", "dor5", 6, {"phone_taken"}},
    {"f4", "dor5", 7, {"sim_taken"}},
    {"f5", "dor6", 1, {"coin4_taken"}},
    {"f5", "dor6", 2, {"battery1", "battery2", "battery3", "battery4"}},
    {"f5", "dor6", 3, {"opens_taken"}},
    {"f5", "dor6", 4, {"opener_taken"}},
    {"f5", "dor6", 5, {"smily"}},
    {"f5", "dor6", 6, {"box_taken"}},
    {"f5", "dor6", 7, {"sissor_taken"}},
    {"f6", "dor7", 1, {"coin5_taken"}},
    {"f6", "dor7", 2, {"key1_taken"}},
};

class WallViews : public HouseGame {
 protected:
  // True only if the view offers the close-up and its clip takes taps as well. A wall or close-up
  // that is not there also gives false, so a test expecting false should first have seen true.
  bool offered(const std::string& holder, int k) {
    WallViewClip* w = wall(holder);
    if (!w || !w->closeUp(k)) return false;
    return w->offeredNow(k) && w->closeUp(k)->buttonMode;
  }
  // Names in child order, the last one being drawn on top. The whole list is compared, so a clip
  // that is not a close-up, such as the crowbar, must come back to its place too.
  std::vector<std::string> order(const std::string& holder) {
    std::vector<std::string> names;
    for (const auto& c : at(holder + "/dor").children()) names.push_back(c->name());
    return names;
  }
  void arrowsShown(bool right, bool left, bool up) {
    EXPECT_EQ(at("Right_btn").visible, right);
    EXPECT_EQ(at("Left_btn").visible, left);
    EXPECT_EQ(at("Up_btn").visible, up);
  }
};

// Ties the table above to the real scenes: a close-up added to a view without a row here, or a row
// without a close-up, makes one of the two counts differ.
TEST_F(WallViews, EachViewHasItsCloseUps) {
  const std::pair<const char*, int> counts[] = {{"main", 8}, {"f1", 5}, {"f2", 5}, {"f3", 5},
                                                {"f4", 7},   {"f5", 7}, {"f6", 2}};
  for (const auto& [label, n] : counts) {
    show(label);
    const WallView* v = ads().house().view(label);
    ASSERT_NE(v, nullptr);
    WallViewClip* w = wall(std::string(v->holder));
    ASSERT_NE(w, nullptr) << label;
    EXPECT_EQ(w->closeUps(), n) << label;
    int rows = 0;
    // Each matching row adds 1. The std::string makes this compare the text and not the two
    // pointers.
    for (const auto& r : kCloseUps) rows += std::string(r.label) == label;
    EXPECT_EQ(rows, n) << label;
  }
}

TEST_F(WallViews, EveryCloseUpIsRetiredByItsConditionAndOnlyByAllOfIt) {
  for (const auto& r : kCloseUps) {
    SCOPED_TRACE(std::string(r.holder) + "/dor/m" + std::to_string(r.k));
    fresh();
    show(r.label);
    EXPECT_TRUE(offered(r.holder, r.k));
    EXPECT_EQ(wall(r.holder)->closeUp(r.k)->currentFrame(), 1);
    // A row without facts needs its own branch, since below it would set nothing and then expect
    // the offer to be gone.
    if (r.facts.empty()) {
      // Never retired, whatever has happened.
      for (const auto& f : MyVar::fields())
        if (std::holds_alternative<bool MyVar::*>(f.member)) set(std::string(f.name));
      show(r.label);
      EXPECT_TRUE(offered(r.holder, r.k));
      continue;
    }
    for (const char* f : r.facts) set(f);
    // Setting a flag does not withdraw an offer by itself; the view has to be shown again to judge
    // its conditions anew.
    show(r.label);
    EXPECT_FALSE(offered(r.holder, r.k));
    // With any one of its facts missing it is still offered.
    for (std::size_t skip = 0; r.facts.size() > 1 && skip < r.facts.size(); ++skip) {
      // Each pass starts over, or the fact skipped now would still be set from the pass before.
      // With bottle_taken and key_taken that makes two passes, each with one of them alone.
      fresh();
      for (std::size_t i = 0; i < r.facts.size(); ++i)
        if (i != skip) set(r.facts[i]);
      show(r.label);
      EXPECT_TRUE(offered(r.holder, r.k)) << "without " << r.facts[skip];
    }
  }
}

TEST_F(WallViews, ATappedCloseUpOpensOnTopAndLeavingRestoresTheOrderExactly) {
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(k);
    fresh();
    show("main");
    const auto before = order("dor1");
    play("tap dor1/dor/m" + std::to_string(k) + "\nwait 250\n");
    Clip& c = at("dor1/dor/m" + std::to_string(k));
    EXPECT_EQ(c.currentFrame(), 2);
    EXPECT_EQ(c.index(), static_cast<int>(at("dor1/dor").children().size()) - 1);
    EXPECT_EQ(var().TopCount, k);
    // An open close-up is not on offer itself, so a second tap cannot open it again.
    EXPECT_FALSE(wall("dor1")->offeredNow(k));
    // The close-up is already on frame 2 while input may still be off, so the tap on the back
    // button waits for input first.
    play("until input on within 1000\ntap dor1/Down_btn\nwait 250\n");
    EXPECT_EQ(order("dor1"), before);
    EXPECT_EQ(c.currentFrame(), 1);
    EXPECT_EQ(var().TopCount, 0);
  }
}

TEST_F(WallViews, TheOrderComesBackAlsoWhenTheCloseUpsAreNotDrawnInTheirOrder) {
  show("main");
  WallViewClip* w = wall("dor1");
  ASSERT_NE(w, nullptr);
  // Lay them out m2, m6, m1, crowbar, m3, ... and let the view take that order.
  Clip& dor = at("dor1/dor");
  // The order of these calls matters: m6 goes to the bottom first, then m2 goes below it and
  // pushes it up to 1. The other way round would give m6, m2.
  dor.setChildIndex(&at("dor1/dor/m6"), 0);
  dor.setChildIndex(&at("dor1/dor/m2"), 0);
  dor.setChildIndex(&at("dor1/dor/crowbar"), 3);
  w->MoveFun1();
  const auto before = order("dor1");
  for (int k : {2, 6, 1, 8}) {
    w->openFun(k);
    play("wait 250\n");
    // Had it not opened, the order would never have changed and the comparison after endFun would
    // prove nothing.
    ASSERT_EQ(w->closeUp(k)->currentFrame(), 2) << k;
    w->endFun();
    EXPECT_EQ(order("dor1"), before) << k;
    // endFun is called directly and needs no input, but the next opening starts only once input is
    // on again.
    play("until input on within 1000\n");
  }
}

TEST_F(WallViews, AContinuedGameReopensTheSavedCloseUpAndOffersNoOther) {
  fresh();
  // The second argument stands for the saved close-up: it is open on frame 2 at once, with no tap
  // and no wait.
  show("main", 3);
  Clip& m3 = at("dor1/dor/m3");
  EXPECT_EQ(m3.currentFrame(), 2);
  EXPECT_EQ(m3.index(), static_cast<int>(at("dor1/dor").children().size()) - 1);
  arrowsShown(false, false, false);
  EXPECT_TRUE(at("dor1/Down_btn").visible);
  EXPECT_TRUE(var().HitClip);
  // This includes 3, the open one: while a close-up is up, nothing on the wall behind it can be
  // opened.
  for (int k = 1; k <= 8; ++k) EXPECT_FALSE(wall("dor1")->offeredNow(k)) << k;
  play("tap dor1/Down_btn\nwait 250\n");
  arrowsShown(true, true, true);
  EXPECT_EQ(m3.currentFrame(), 1);
  for (int k = 1; k <= 8; ++k) EXPECT_TRUE(wall("dor1")->offeredNow(k)) << k;
}

TEST_F(WallViews, ASavedNumberThatNamesNoCloseUpOfTheViewShowsTheWall) {
  fresh();
  show("f6", 5);  // "f6" has two close-ups
  // The number 5 is not kept: it goes back to 0, and the wall is set up as if nothing had been
  // saved.
  EXPECT_EQ(var().TopCount, 0);
  EXPECT_FALSE(var().HitClip);
  arrowsShown(true, true, false);
  EXPECT_FALSE(at("dor7/Down_btn").visible);
  EXPECT_TRUE(wall("dor7")->offeredNow(1));
  EXPECT_TRUE(wall("dor7")->offeredNow(2));
}

TEST_F(WallViews, ContentLeavesItsCloseUpAtOnceWithoutTheCover) {
  fresh();
  show("main", 5);
  // Hidden by hand, so that finding it still hidden after endFun shows that leaving did not bring
  // it up. No frame is played in between, so all the checks below see what endFun did by itself.
  at("BlackTween").visible = false;
  wall("dor1")->endFun();
  EXPECT_EQ(at("dor1/dor/m5").currentFrame(), 1);
  EXPECT_FALSE(at("BlackTween").visible);
  EXPECT_FALSE(ads().inputLocked());
  EXPECT_FALSE(at("dor1/Down_btn").visible);
  arrowsShown(true, true, true);
  EXPECT_EQ(var().TopCount, 0);
  EXPECT_FALSE(var().HitClip);
}

TEST_F(WallViews, ATapOnACloseUpThatIsNotClosedDoesNothing) {
  fresh();
  show("main");
  // Moved off its closed frame by hand, with TopCount still 0. openFun must go by the clip's frame
  // and refuse.
  at("dor1/dor/m4").gotoAndStop(2);
  wall("dor1")->openFun(4);
  EXPECT_FALSE(ads().inputLocked());
  EXPECT_FALSE(var().HitClip);
  // Longer than the 250 ms in which a tapped close-up opens in the other tests, so a late opening
  // would show here too.
  play("wait 300\n");
  EXPECT_EQ(var().TopCount, 0);
}

TEST_F(WallViews, LeavingACloseUpShowsTheUpArrowInEveryView) {
  fresh();
  show("f3");
  // This view hides the arrow when it is shown, so seeing it afterwards can only come from opening
  // and leaving the close-up.
  EXPECT_FALSE(at("Up_btn").visible);
  play("tap dor4/dor/m1\nwait 250\nuntil input on within 1000\ntap dor4/Down_btn\nwait 250\n");
  EXPECT_TRUE(at("Up_btn").visible);
}

TEST_F(WallViews, ACloseUpOfferedBeforeItsConditionHeldCanStillBeOpenedOnce) {
  fresh();
  show("f1");
  ASSERT_TRUE(wall("dor2")->offeredNow(1));
  play("tap dor2/dor/m2\nwait 250\nuntil input on within 1000\n");
  var().numdone = true;  // the keypad, solved inside m2
  // Leaving judges only the close-up being left. Both depend on numdone, yet m2 loses its offer
  // here while m1 keeps the one made when the view was shown, until it has been opened and left as
  // well.
  wall("dor2")->endFun();
  EXPECT_TRUE(wall("dor2")->offeredNow(1));
  EXPECT_FALSE(wall("dor2")->offeredNow(2));
  play("tap dor2/dor/m1\nwait 250\n");
  EXPECT_EQ(at("dor2/dor/m1").currentFrame(), 2);
  play("until input on within 1000\ntap dor2/Down_btn\nwait 250\n");
  EXPECT_FALSE(wall("dor2")->offeredNow(1));
  // Offered anew, neither is. (Shown anew with the code entered, the view
  // gives way to the end screen: the front door stands open.)
  wall("dor2")->MoveFun1();
  // These two calls renew the offers without show(), and this time numdone counts for both
  // close-ups.
  wall("dor2")->clipFun1();
  EXPECT_FALSE(wall("dor2")->offeredNow(1));
  EXPECT_FALSE(wall("dor2")->offeredNow(2));
}

TEST_F(WallViews, NoControlToTapSitsUnderTheBanner) {
  // The banner advert covers 640 x 60 at the bottom centre of the stage.
  const platform::Rect banner{160, 580, 640, 60};
  for (const char* label : {"main", "f1", "f2", "f3", "f4", "f5", "f6"}) {
    // With no progress made, no close-up is retired, so each one takes taps and gets measured
    // below.
    fresh();
    show(label);
    const std::string holder(ads().house().view(label)->holder);
    // The back button is hidden while the wall shows; it is made visible to be measured as it
    // stands in an open close-up.
    at(holder + "/Down_btn").visible = true;
    for (const auto& c : at(holder + "/dor").children()) {
      if (!c->buttonMode) continue;
      EXPECT_FALSE(c->stageBounds().intersects(banner)) << holder << "/dor/" << c->name();
    }
    EXPECT_FALSE(at(holder + "/Down_btn").stageBounds().intersects(banner)) << holder;
  }
}

}  // namespace
}  // namespace velmoss

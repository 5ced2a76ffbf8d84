// The mirrors on the real walls: each shows, in the wall picture, the state
// its flags give, every time the wall is shown; none takes a touch.
#include <functional>
#include <map>
#include <string>

#include "scenes/mirror.hpp"
#include "tests/scenes/house_game.hpp"

namespace velmoss {
namespace {

using platform::Clip;

class Mirrors : public HouseGame {
 protected:
  // Where each mirror lies: its class, the view and its path.
  std::map<std::string, std::pair<std::string, std::string>> placed() {
    std::map<std::string, std::pair<std::string, std::string>> found;
    for (const char* label : {"main", "f1", "f2", "f3", "f4", "f5", "f6"}) {
      show(label);
      std::function<void(Clip&)> walk = [&](Clip& c) {
        if (c.behaviourAs<Mirror>()) {
          EXPECT_FALSE(found.count(c.className())) << c.className() << " twice";
          found[c.className()] = {label, c.path()};
        }
        for (const auto& k : c.children()) walk(*k);
      };
      walk(at(std::string(ads().house().view(label)->holder) + "/dor"));
    }
    return found;
  }
  void make(const Fact& f) {
    if (!f.empty()) f.make(var());
  }
  bool shown(const std::string& path) {
    auto c = root().find(path);
    return c && c->visible;
  }
};

TEST_F(Mirrors, EveryMirrorShowsWhatItsFlagsSay) {
  const auto places = placed();
  EXPECT_EQ(places.size(), ads().house().mirrors().size());
  for (const MirrorRow& row : ads().house().mirrors()) {
    SCOPED_TRACE(std::string(row.name));
    auto it = places.find(std::string(row.name));
    ASSERT_NE(it, places.end()) << "not on any wall";
    const auto& label = it->second.first;
    const auto& path = it->second.second;
    auto part = [&, p = path](const MirrorPart& mp) { return p + "/" + std::string(mp.child); };
    // Each picture is shown while what it needs is done and it is not gone.
    auto looks = [&](int frame) {
      show(label);
      if (!row.open.empty()) {
        EXPECT_EQ(at(row.copy.empty() ? path : path + "/" + std::string(row.copy)).currentFrame(), frame);
      }
      for (const MirrorPart& p : row.parts) {
        if (p.child.empty()) continue;
        const bool wanted = (p.when.empty() || p.when.holds(var())) && !p.gone.holds(var());
        EXPECT_EQ(shown(part(p)), wanted) << p.child;
      }
    };
    // Nothing done: the closed look, and only the pictures that need nothing.
    fresh();
    looks(1);
    for (const MirrorPart& p : row.parts)
      if (!p.child.empty() && !p.when.empty()) {
        EXPECT_FALSE(shown(part(p))) << p.child;
      }
    // Done: the open look with what it holds.
    make(row.open);
    for (const MirrorPart& p : row.parts) make(p.when);
    looks(2);
    // Taken (or moved on): each picture goes with its own flag.
    for (const MirrorPart& p : row.parts) make(p.gone);
    looks(2);
    for (const MirrorPart& p : row.parts)
      if (!p.child.empty() && !p.gone.empty()) {
        EXPECT_FALSE(shown(part(p))) << p.child;
      }
    // It takes no touch.
    Clip& m = at(path);
    EXPECT_FALSE(m.inputEnabled);
    EXPECT_FALSE(m.childrenInput);
  }
}

TEST_F(Mirrors, TheStickHolesShowEachPlacedStickUntilTheDrawerOpens) {
  const char* holes[] = {"stick1_hit", "stick2_hit", "stick3_hit"};
  for (int placedOne = 0; placedOne < 3; ++placedOne) {
    fresh();
    set(holes[placedOne]);
    show("f5");
    EXPECT_EQ(at("dor6/dor/m6/mirror/mm").currentFrame(), 1);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(at("dor6/dor/m6/mirror/mm/d" + std::to_string(k + 1)).visible, k == placedOne) << k;
  }
  fresh();
  set("stick1_hit");
  set("stick2_hit");
  show("f5");
  EXPECT_TRUE(at("dor6/dor/m6/mirror/mm/d1").visible);
  EXPECT_TRUE(at("dor6/dor/m6/mirror/mm/d2").visible);
  EXPECT_FALSE(at("dor6/dor/m6/mirror/mm/d3").visible);
  set("stick3_hit");
  set("stick_hit");
  set("box_taken");
  show("f5");
  EXPECT_EQ(at("dor6/dor/m6/mirror/mm").currentFrame(), 2);
  EXPECT_FALSE(at("dor6/dor/m6/mirror/mm/box").visible);
}

TEST_F(Mirrors, TheSimCardShowsOnlyBetweenTheToyBoxAndItsTaking) {
  fresh();
  show("f4");
  EXPECT_FALSE(at("dor5/dor/m7/mirror/sim").visible);
  set("click4");
  show("f4");
  EXPECT_TRUE(at("dor5/dor/m7/mirror/sim").visible);
  set("sim_taken");
  show("f4");
  EXPECT_FALSE(at("dor5/dor/m7/mirror/sim").visible);
}

TEST_F(Mirrors, AMirrorIsShownAgainWhenItsCloseUpCloses) {
  fresh();
  show("main", 7);
  play("tap dor1/dor/m7/box/key\nwait 1500\ntap dor1/Down_btn\nwait 1000\n");
  EXPECT_EQ(at("dor1/dor/m7").currentFrame(), 1);
  EXPECT_FALSE(at("dor1/dor/m7/mirror/key").visible);
  EXPECT_TRUE(at("dor1/dor/m7/mirror/bottle").visible);
}

TEST_F(Mirrors, ATapOnAMirrorOpensTheCloseUpBeneath) {
  fresh();
  show("main");
  const platform::Point p = at("dor1/dor/m7/mirror/bottle").stageBounds().centre();
  play("tapat " + std::to_string(p.x) + " " + std::to_string(p.y) + "\nwait 1000\n");
  EXPECT_EQ(at("dor1/dor/m7").currentFrame(), 2);
}

}  // namespace
}  // namespace velmoss

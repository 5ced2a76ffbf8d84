// The tables of the wall views and of the reveal props, against the progress
// record and the shell's views; and the checks of the scene files against
// the tables, with the messages they give.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "inventory/catalogue.hpp"
#include "inventory/counters.hpp"
#include "platform/core/library.hpp"
#include "scenes/offer.hpp"
#include "scenes/reveal_prop.hpp"
#include "scenes/scenes.hpp"
#include "scenes/symbol_check.hpp"
#include "scenes/wall_view.hpp"
#include "shell/navigation.hpp"
#include "tests/support/check_cases.hpp"
#include "tests/support/game_scenes.hpp"
#include "tests/support/real_house.hpp"

namespace velmoss {
namespace {

// Walks the wall table itself, without loading a scene. The total, the largest view and the first
// label are pinned as numbers, so adding or removing a close-up in the table means changing them
// here too.
TEST(SceneTables, TheHousesSevenViewsHold39CloseUps) {
  const House& h = testing_support::realHouse();
  ASSERT_EQ(h.views().size(), 7u);
  int closeUps = 0;
  for (const auto& v : h.views()) {
    // Compares addresses: the lookup by holder has to return this very entry, so two views sharing
    // a holder name would fail for at least one of them.
    EXPECT_EQ(h.viewOfHolder(v.holder), &v);
    closeUps += static_cast<int>(v.closeUps.size());
    // Close-ups are numbered from 1, and the name must agree with the position: the third entry
    // has to be "m3".
    for (int k = 1; k <= static_cast<int>(v.closeUps.size()); ++k)
      EXPECT_EQ(v.closeUp(k)->name, "m" + std::to_string(k));
    for (const auto& item : v.loose) EXPECT_NE(h.takenFlag(item), nullptr) << item;
  }
  EXPECT_EQ(closeUps, 39);
  EXPECT_EQ(h.mostCloseUps(), 8);
  EXPECT_EQ(h.firstView()->label, "main");
}

// Resolves each row against every symbol of its class in the real scenes, then follows the stages
// in order, carrying the frame where one rests into the next. The offered children are looked up
// in the house's catalogue afterwards, once per row, since they do not depend on the symbol.
TEST(SceneTables, EveryPropIsWhole) {
  const House& h = testing_support::realHouse();
  platform::Library lib;
  ASSERT_TRUE(lib.loadDirectories(testing_support::gameSceneFolders()).ok());
  for (const PropRow& m : h.props()) {
    SCOPED_TRACE(m.name);
    const auto symbols = symbolsOfClass(lib, m.name);
    // Without this a row whose class no scene uses would pass, because the loop below would have
    // nothing to check.
    ASSERT_FALSE(symbols.empty());
    for (const platform::Symbol* sym : symbols) {
      // The row names labels and the symbol gives their frames, so the same row can resolve to
      // different frames on another symbol of the class.
      const PropFrames f = propFrames(m, [&](std::string_view l) { return labelFrame(*sym, l); });
      int frame = f.check;
      for (int s = 0; s < m.stageCount(); ++s) {
        const PropStage& st = m.stages[s];
        const StageFrames& sf = f.stages[s];
        if (st.opens == Opens::Take) {
          EXPECT_NE(h.takenFlag(st.take), nullptr);
        }
        // A stage may leave its rest label empty; only a named one is looked up, and at() throws
        // if the symbol lacks it.
        if (!st.rest.empty()) {
          EXPECT_EQ(sym->labels.at(st.rest), sf.rest) << "the label it rests on";
        }
        // It waits where the stage before rests, then plays its opening,
        // switching input back on before it rests.
        EXPECT_EQ(sf.begin, frame);
        EXPECT_GT(sf.rest, sf.begin);
        // Only a stage with an opening has input to switch, so a stage without one is held to
        // nothing more than resting after it begins.
        if (sf.opening()) {
          EXPECT_LT(sf.off(), sf.on());
          EXPECT_LT(sf.on(), sf.rest);
        }
        // Zero means the stage makes no call. Otherwise the call has to fall while input is off,
        // both end frames included.
        if (f.calls[s]) {
          EXPECT_GE(f.calls[s], sf.off());
          EXPECT_LE(f.calls[s], sf.on());
        }
        // Links the stages: if the first rests on frame 17 and the second on 35, the second must
        // begin on 17.
        frame = sf.rest;
      }
      EXPECT_LE(f.lastRest(), sym->frames);
    }
    for (const std::string& child : m.offers) {
      const PickUp p = h.pickUp(child);
      ASSERT_NE(p.item, nullptr) << child;
      // A piece number of zero marks an ordinary item, which needs a taken flag of its own. A
      // counted piece skips that and is checked against its kind instead.
      if (!p.piece) {
        EXPECT_NE(p.item->taken, nullptr) << child;
        continue;
      }
      const CountedKind* kind = h.countedKind(p.item->id);
      ASSERT_NE(kind, nullptr) << child;
      // Piece numbers start at 1, so a kind with three pieces accepts 1 to 3.
      EXPECT_LE(p.piece, kind->pieces());
    }
  }
  // The family as the house has it, and the contents of the examine panel.
  std::set<std::string> classes;
  // The set drops order and repeats, so this catches a missing or an unexpected class name but not
  // two rows with the same name.
  for (const PropRow& m : h.props()) classes.insert(m.name);
  EXPECT_EQ(classes,
            (std::set<std::string>{"PencilProp", "PipeProp",    "NetProp",         "Coin1Prop",  "KeyBottleSpot",
                                   "Paper1Prop", "CheseProp",   "Coin2Prop",       "PaperSpot",  "PencilRevealProp",
                                   "Coin3Spot",  "PhotoSpot",   "PasiProp",        "MagnetProp", "TruckProp",
                                   "BallProp",   "SimSpot",     "Coin4Prop",       "BoxProp",    "SissorSpot",
                                   "Coin5Prop",  "Key1Prop",    "Bottle1Prop",     "RoundProp",  "NutProp1",
                                   "NutProp2",   "NutProp3",    "CarProp",         "GumProp",    "Brush1Prop",
                                   "NotesProp",  "Stick1Prop",  "Stick2Prop",      "Stick3Prop", "BlueProp",
                                   "YellowProp", "GreenProp",   "PhoneViewClip",   "Click1Spot", "Click6Spot",
                                   "Click4Spot", "Click15Spot", "RoundScloTarget", "MainHatch"}));
}

TEST(SceneTables, TheGameScenesHoldWhatTheTablesNeed) {
  platform::Library lib;
  auto loaded = lib.loadDirectories(testing_support::gameSceneFolders());
  ASSERT_TRUE(loaded.ok()) << loaded.errors.front();
  const auto problems = checkScenes(lib, testing_support::realHouse());
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(problems.empty()) << problems.front();
}

// A root with the holder dor1 and its wall, changed as each case says.
std::string house(const std::string& wallClass, const std::string& closeUps, const std::string& extra = "",
                  const std::string& holderClass = "ViewHolder") {
  // The holder's "wall" parameter picks the symbol put in place of "$wall". The arguments are
  // pasted in as raw JSON: closeUps fills the child list, and extra follows the closing brace of
  // Wall, so a non-empty one must begin with a comma.
  return R"({"root": "Ads", "symbols": [
    {"name": "Ads", "class": "Ads", "frames": 4, "labels": {"main": 4}, "children": [
      {"name": "dor1", "symbol": "Holder", "frames": 4, "params": {"wall": "Wall"}}]},
    {"name": "Holder", "class": ")" +
         holderClass + R"(", "children": [
      {"name": "dor", "symbol": "$wall"}, {"name": "Down_btn"}]},
    {"name": "Up", "frames": 2},
    {"name": "Flat"},
    {"name": "Wall", "class": ")" +
         wallClass + R"(", "children": [)" + closeUps + R"(]})" + extra + "]}";
}

// Builds the children m1 to mn and then the loose item. Counting starts at 1, so flat = 0 matches
// none, while ups(8, 2) gives m2 the symbol without a second frame.
std::string ups(int n, int flat = 0) {
  std::string s;
  for (int k = 1; k <= n; ++k)
    s += R"({"name": "m)" + std::to_string(k) + R"(", "symbol": ")" + (k == flat ? "Flat" : "Up") + R"("},)";
  // Each close-up ends in a comma, so something must follow the last one to keep the JSON valid;
  // the crowbar does.
  return s + R"({"name": "crowbar"})";
}

TEST(SceneChecks, AWallThatLacksWhatItsTableSaysIsRefusedNamingThePlace) {
  struct Case {
    std::string scene;
    std::string says;
  };
  // Seven and nine close-ups test both sides of the eight that the real table gives this wall. The
  // last case writes its children out by hand because ups() always adds the crowbar.
  const Case cases[] = {
      {house("WallView", ups(8)), ""},
      {house("WallView", ups(7)), "root.json: symbol 'Wall': children: no close-up m8 (the wall of dor1 has 8)"},
      {house("WallView", ups(9)), "root.json: symbol 'Wall': children: m9: the wall of dor1 has 8 close-ups"},
      {house("WallView", ups(8, 2)),
       "root.json: symbol 'Flat': frames: close-up m2 needs its closed frame 1 and its open frame 2"},
      {house("", ups(8)), "root.json: symbol 'Wall': class: the wall of dor1 is a \"WallView\""},
      {house("WallView", ups(8), "", "Other"), "root.json: symbol 'Holder': class: a view holder is a \"ViewHolder\""},
      {house("WallView",
             R"({"name": "m1", "symbol": "Up"}, {"name": "m2", "symbol": "Up"}, {"name": "m3", "symbol": "Up"},
                            {"name": "m4", "symbol": "Up"}, {"name": "m5", "symbol": "Up"}, {"name": "m6", "symbol": "Up"},
                            {"name": "m7", "symbol": "Up"}, {"name": "m8", "symbol": "Up"})"),
       "root.json: symbol 'Wall': children: no loose item crowbar"},
  };
  for (const Case& c : cases)
    testing_support::expectCheckSays("root.json", c.scene, c.says, [](const platform::Library& lib) {
      return checkWallContent(lib, testing_support::realHouse());
    });
}

TEST(SceneChecks, APropWhoseSymbolDoesNotFitItsRowIsRefused) {
  struct Case {
    std::string symbol;
    std::string says;
  };
  // The child's "frames" value says where it is present: the pencil is on frame 8 only. Moving
  // "a3" to 7 therefore leaves the resting frame without it, though the child is still in the
  // symbol.
  const std::string pencil = R"({"name": "pencil", "frames": 8})";
  const std::string hit = R"({"name": "hit", "frames": 1})";
  auto prop = [](const std::string& frames, const std::string& labels, const std::string& kids) {
    return R"({"name": "P", "class": "PencilProp", "frames": )" + frames + R"(, "labels": )" + labels +
           R"(, "children": [)" + kids + "]}";
  };
  const Case cases[] = {
      {prop("8", R"({"a3": 8})", pencil + "," + hit), ""},
      {prop("8", R"({"a3": 7})", pencil + "," + hit),
       "p.json: symbol 'P': children: no pencil on frame 7, where PencilProp offers it"},
      {prop("8", R"({"a2": 8})", pencil + "," + hit),
       "p.json: symbol 'P': labels: no \"a3\", where PencilProp rests after frame 1"},
      {prop("8", R"({"a3": 1})", pencil + "," + hit),
       "p.json: symbol 'P': labels: \"a3\" is on frame 1, PencilProp waits for it on frame 1 and rests after"},
      {prop("8", R"({"a3": 8})", hit),
       "p.json: symbol 'P': children: no pencil on frame 8, where PencilProp offers it"},
  };
  for (const Case& c : cases) {
    // A fresh library for each case, since every case defines the same symbol P.
    platform::Library lib;
    auto loaded = lib.loadText("p.json", R"({"symbols": [)" + c.symbol + "]}");
    ASSERT_TRUE(loaded.ok()) << loaded.errors.front();
    auto problems = checkRevealProps(lib, testing_support::realHouse());
    if (c.says.empty()) {
      EXPECT_TRUE(problems.empty()) << problems.front();
      continue;
    }
    // Stops here when nothing was reported, as front() needs an entry. Only the first problem is
    // compared, so the order in which the check reports them matters.
    ASSERT_FALSE(problems.empty()) << c.says;
    EXPECT_EQ(problems.front(), c.says);
  }
}

}  // namespace
}  // namespace velmoss

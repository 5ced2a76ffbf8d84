// The tables of the wall views and of the reveal props, against the progress
// record and the shell's views; and the checks of the scene files against
// the tables, with the messages they give.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "inventory/counters.hpp"
#include "platform/core/library.hpp"
#include "inventory/catalogue.hpp"
#include "scenes/offer.hpp"
#include "scenes/reveal_prop.hpp"
#include "scenes/scenes.hpp"
#include "scenes/wall_view.hpp"
#include "shell/navigation.hpp"
#include "tests/support/real_house.hpp"
#include "tests/support/check_cases.hpp"
#include "tests/support/game_scenes.hpp"

namespace velmoss {
namespace {

TEST(SceneTables, TheHousesSevenViewsHold39CloseUps) {
  const House& h = testing_support::realHouse();
  ASSERT_EQ(h.views().size(), 7u);
  int closeUps = 0;
  for (const auto& v : h.views()) {
    EXPECT_EQ(h.viewOfHolder(v.holder), &v);
    closeUps += static_cast<int>(v.closeUps.size());
    for (int k = 1; k <= static_cast<int>(v.closeUps.size()); ++k) EXPECT_EQ(v.closeUp(k)->name, "m" + std::to_string(k));
    for (const auto& item : v.loose) EXPECT_NE(h.takenFlag(item), nullptr) << item;
  }
  EXPECT_EQ(closeUps, 39);
  EXPECT_EQ(h.mostCloseUps(), 8);
  EXPECT_EQ(h.firstView()->label, "main");
}

TEST(SceneTables, EveryMemberIsWhole) {
  std::set<std::string_view> names;
  for (const RevealMember& m : revealMembers()) {
    SCOPED_TRACE(std::string(m.name));
    EXPECT_TRUE(names.insert(m.name).second);
    int frame = m.check;
    for (int s = 0; s < m.stageCount(); ++s) {
      const RevealStage& st = m.stages[s];
      if (st.opens == Opens::Take) {
        EXPECT_NE(testing_support::realHouse().takenFlag(st.take.child), nullptr);
      }
      if (st.opens == Opens::Tap) {
        EXPECT_NE(st.flag, nullptr);
      }
      if (st.off) {
        // It waits, then plays its opening, switching input back on before it rests.
        EXPECT_LT(frame, st.off);
        EXPECT_LT(st.off, st.on);
        EXPECT_LT(st.on, st.rest);
      }
      EXPECT_GE(st.rest, frame);
      frame = st.rest;
    }
    if (m.callFrame) {
      EXPECT_GE(m.callFrame, m.stages[0].off);
      EXPECT_LE(m.callFrame, m.last().on);
    }
    for (const PropItem& item : m.items)
      if (!item.child.empty()) {
        EXPECT_NE(testing_support::realHouse().takenFlag(item.child), nullptr) << item.child;
      }
    for (const PropPiece& piece : m.pieces) {
      if (piece.child.empty()) continue;
      const PickUp p = testing_support::realHouse().pickUp(piece.child);
      ASSERT_NE(p.item, nullptr) << piece.child;
      const CountedKind* kind = testing_support::realHouse().countedKind(p.item->id);
      ASSERT_NE(kind, nullptr) << piece.child;
      EXPECT_GE(p.piece, 1);
      EXPECT_LE(p.piece, kind->pieces());
    }
    if (m.completesItself) {
      EXPECT_FALSE(m.markers[0].child.empty());
    }
  }
  // The family as the house has it, and the contents of the examine panel.
  for (const char* n : {"PencilProp", "PipeProp", "NetProp", "Coin1Prop", "KeyBottleSpot", "Paper1Prop", "CheseProp",
                        "Coin2Prop", "PaperSpot", "PencilRevealProp", "Coin3Spot", "PhotoSpot", "PasiProp", "MagnetProp",
                        "TruckProp", "BallProp", "SimSpot", "Coin4Prop", "BoxProp", "SissorSpot", "Coin5Prop", "Key1Prop",
                        "Bottle1Prop", "RoundProp", "NutProp1", "NutProp2", "NutProp3", "CarProp", "GumProp", "Brush1Prop",
                        "NotesProp", "PlainRevealProp", "Stick1Prop", "Stick2Prop", "Stick3Prop", "BlueProp", "YellowProp",
                        "GreenProp"})
    EXPECT_NE(revealMember(n), nullptr) << n;
}

TEST(SceneTables, TheGameScenesHoldWhatTheTablesNeed) {
  platform::Library lib;
  auto loaded = lib.loadDirectories(testing_support::gameSceneFolders());
  ASSERT_TRUE(loaded.ok()) << loaded.errors.front();
  const auto problems = checkScenes(lib, testing_support::realHouse());
  EXPECT_TRUE(problems.empty()) << problems.front();
}

// A root with the holder dor1 and its wall, changed as each case says.
std::string house(const std::string& wallClass, const std::string& closeUps, const std::string& extra = "",
                  const std::string& holderClass = "ViewHolder") {
  return R"({"root": "Ads", "symbols": [
    {"name": "Ads", "class": "Ads", "frames": 4, "labels": {"main": 4}, "children": [
      {"name": "dor1", "symbol": "Holder", "frames": 4, "params": {"wall": "Wall"}}]},
    {"name": "Holder", "class": ")" + holderClass + R"(", "children": [
      {"name": "dor", "symbol": "$wall"}, {"name": "Down_btn"}]},
    {"name": "Up", "frames": 2},
    {"name": "Flat"},
    {"name": "Wall", "class": ")" + wallClass + R"(", "children": [)" + closeUps + R"(]})" + extra + "]}";
}

std::string ups(int n, int flat = 0) {
  std::string s;
  for (int k = 1; k <= n; ++k)
    s += R"({"name": "m)" + std::to_string(k) + R"(", "symbol": ")" + (k == flat ? "Flat" : "Up") + R"("},)";
  return s + R"({"name": "crowbar"})";
}

TEST(SceneChecks, AWallThatLacksWhatItsTableSaysIsRefusedNamingThePlace) {
  struct Case {
    std::string scene;
    std::string says;
  };
  const Case cases[] = {
      {house("WallView", ups(8)), ""},
      {house("WallView", ups(7)), "root.json: symbol 'Wall': children: no close-up m8 (the wall of dor1 has 8)"},
      {house("WallView", ups(9)), "root.json: symbol 'Wall': children: m9: the wall of dor1 has 8 close-ups"},
      {house("WallView", ups(8, 2)),
       "root.json: symbol 'Flat': frames: close-up m2 needs its closed frame 1 and its open frame 2"},
      {house("", ups(8)), "root.json: symbol 'Wall': class: the wall of dor1 is a \"WallView\""},
      {house("WallView", ups(8), "", "Other"), "root.json: symbol 'Holder': class: a view holder is a \"ViewHolder\""},
      {house("WallView", R"({"name": "m1", "symbol": "Up"}, {"name": "m2", "symbol": "Up"}, {"name": "m3", "symbol": "Up"},
                            {"name": "m4", "symbol": "Up"}, {"name": "m5", "symbol": "Up"}, {"name": "m6", "symbol": "Up"},
                            {"name": "m7", "symbol": "Up"}, {"name": "m8", "symbol": "Up"})"),
       "root.json: symbol 'Wall': children: no loose item crowbar"},
  };
  for (const Case& c : cases)
    testing_support::expectCheckSays("root.json", c.scene, c.says, [](const platform::Library& lib) {
      return checkWallContent(lib, testing_support::realHouse());
    });
}

TEST(SceneChecks, AMemberWhoseSymbolDoesNotFitItsRowIsRefused) {
  struct Case {
    std::string symbol;
    std::string says;
  };
  const std::string pencil = R"({"name": "pencil", "frames": 8})";
  const std::string hit = R"({"name": "hit", "frames": 1})";
  auto prop = [](const std::string& frames, const std::string& labels, const std::string& kids) {
    return R"({"name": "P", "class": "PencilProp", "frames": )" + frames + R"(, "labels": )" + labels +
           R"(, "children": [)" + kids + "]}";
  };
  const Case cases[] = {
      {prop("8", R"({"a3": 8})", pencil + "," + hit), ""},
      {prop("8", R"({"a3": 7})", pencil + "," + hit),
       "p.json: symbol 'P': labels: \"a3\" is on frame 7, PencilProp rests on frame 8"},
      {prop("8", R"({"a2": 8})", pencil + "," + hit),
       "p.json: symbol 'P': labels: no \"a3\" on frame 8, where PencilProp rests"},
      {prop("7", R"({"a3": 7})", R"({"name": "pencil", "frames": 7},)" + hit),
       "p.json: symbol 'P': frames: PencilProp uses frame 8, the symbol has 7"},
      {prop("8", R"({"a3": 8})", hit), "p.json: symbol 'P': children: no pencil on frame 8, where PencilProp offers it"},
      {prop("8", R"({"a3": 8})", pencil),
       "p.json: symbol 'P': children: no hit on frame 1, where PencilProp takes a dropped item"},
  };
  for (const Case& c : cases) {
    platform::Library lib;
    auto loaded = lib.loadText("p.json", R"({"symbols": [)" + c.symbol + "]}");
    ASSERT_TRUE(loaded.ok()) << loaded.errors.front();
    auto problems = checkRevealProps(lib);
    if (c.says.empty()) {
      EXPECT_TRUE(problems.empty()) << problems.front();
      continue;
    }
    ASSERT_FALSE(problems.empty()) << c.says;
    EXPECT_EQ(problems.front(), c.says);
  }
}

}  // namespace
}  // namespace velmoss

// Timeline semantics of clips: children rebuilt on re-entry and kept across
// frames, frame actions outside in, nested go-tos, labels, lifetime.
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"

using namespace platform;

namespace {

// A small scene: "Holder" has 3 frames; child "kid" (a 2-frame "Kid") is on
// frames 1-2, child "late" on frame 3 only; "box" spans all frames.
const char* kScene = R"({
  "root": "Holder",
  "symbols": [
    { "name": "Holder", "frames": 3, "autoplay": false, "labels": {"start": 1, "end": 3},
      "children": [
        { "name": "box", "symbol": "Kid" },
        { "name": "kid", "symbol": "Kid", "frames": [1, 2] },
        { "name": "late", "symbol": "Kid", "frames": 3 }
      ] },
    { "name": "Kid", "frames": 4, "labels": {"a3": 3},
      "children": [ { "name": "inner", "graphics": [ { "rect": [0, 0, 10, 10] } ] } ] }
  ]
})";

struct Fixture : ::testing::Test {
  Engine engine;
  std::vector<std::string> log;
  void SetUp() override {
    auto r = engine.library.loadText("scene.json", kScene);
    ASSERT_TRUE(r.ok()) << r.errors.front();
    ASSERT_TRUE(engine.library.validate().ok());
  }
  // Logs every frame action of every clip of the class, as "name:frame".
  void logActions(const std::string& symbolName) {
    Symbol s = *engine.library.symbol(symbolName);
    s.className = symbolName;
    engine.library.addSymbol(s);
    engine.library.registerBehaviour(symbolName, [this](Clip& c) {
      for (int f = 1; f <= c.totalFrames(); ++f)
        c.setFrameAction(f,
                         [this, &c, f] { log.push_back(c.name().empty() ? "?" : c.name() + ":" + std::to_string(f)); });
      return nullptr;
    });
  }
};

}  // namespace

TEST_F(Fixture, ChildrenAreRebuiltOnReentryAndKeptAcrossFrames) {
  auto root = engine.library.create("Holder");
  engine.stage.setRoot(root);
  ClipPtr kid = root->child("kid"), box = root->child("box");
  ASSERT_TRUE(kid && box);
  box->gotoAndStop(2);
  kid->gotoAndStop(3);

  root->gotoAndStop(2);  // both still placed: kept with their state
  EXPECT_EQ(root->child("kid"), kid);
  EXPECT_EQ(kid->currentFrame(), 3);

  root->gotoAndStop(3);  // kid leaves, late arrives
  EXPECT_EQ(root->child("kid"), nullptr);
  EXPECT_NE(root->child("late"), nullptr);
  EXPECT_FALSE(kid->onStage());
  kid->gotoAndStop(4);  // touching a clip that left does nothing harmful
  EXPECT_EQ(kid->currentFrame(), 4);

  root->gotoAndStop(1);  // kid comes back afresh at its frame 1
  ClipPtr again = root->child("kid");
  ASSERT_TRUE(again);
  EXPECT_NE(again, kid);
  EXPECT_EQ(again->currentFrame(), 1);
  EXPECT_EQ(root->child("box"), box);  // on every frame: never rebuilt
  EXPECT_EQ(box->currentFrame(), 2);
  // Display order follows the scene file, also for a rebuilt child.
  EXPECT_EQ(root->childIndex(box.get()), 0);
  EXPECT_EQ(root->childIndex(again.get()), 1);
}

TEST_F(Fixture, FrameActionsRunOutsideInAfterChildrenAreBuilt) {
  logActions("Kid");
  Symbol h = *engine.library.symbol("Holder");
  h.className = "Holder";
  engine.library.addSymbol(h);
  engine.library.registerBehaviour("Holder", [this](Clip& c) {
    for (int f = 1; f <= 3; ++f)
      c.setFrameAction(f, [this, &c, f] {
        // Children of the frame exist when the parent's action runs.
        log.push_back("root:" + std::to_string(f) + (c.child("late") ? "+late" : ""));
      });
    return nullptr;
  });
  auto root = engine.library.create("Holder");
  root->setName("root");
  engine.stage.setRoot(root);
  EXPECT_EQ(log, (std::vector<std::string>{"root:1", "box:1", "kid:1"}));
  log.clear();
  root->gotoAndStop(3);
  EXPECT_EQ(log, (std::vector<std::string>{"root:3+late", "late:1"}));
}

TEST_F(Fixture, NestedGotosTakeEffectAtOnce) {
  auto root = engine.library.create("Holder");
  engine.stage.setRoot(root);
  ClipPtr box = root->child("box");
  std::vector<int> seen;
  // Frame 2 sends the clip straight back to frame 1; frame 1 jumps to "a3".
  bool jump = false;
  box->setFrameAction(1, [&] {
    seen.push_back(1);
    if (jump) box->gotoAndStop("a3");
  });
  box->setFrameAction(2, [&] {
    seen.push_back(2);
    jump = true;
    box->gotoAndStop(1);
    seen.push_back(box->currentFrame());
  });
  box->setFrameAction(3, [&] { seen.push_back(3); });
  box->gotoAndStop(2);
  EXPECT_EQ(seen, (std::vector<int>{2, 1, 3, 3}));
  EXPECT_EQ(box->currentFrame(), 3);
  EXPECT_EQ(box->currentLabel(), "a3");
}

TEST_F(Fixture, CurrentLabelIsTheNearestAtOrBefore) {
  auto kid = engine.library.create("Kid");
  struct Case {
    int frame;
    const char* label;
  };
  for (Case c : {Case{1, ""}, Case{2, ""}, Case{3, "a3"}, Case{4, "a3"}}) {
    kid->gotoAndStop(c.frame);
    EXPECT_EQ(kid->currentLabel(), c.label) << "frame " << c.frame;
  }
  kid->gotoAndStop("nope");  // an unknown label does nothing
  EXPECT_EQ(kid->currentFrame(), 4);
  kid->gotoAndStop(99);  // past the end: the last frame
  EXPECT_EQ(kid->currentFrame(), 4);
}

TEST_F(Fixture, PlayingLoopsAndNextFrameStopsAtTheEnd) {
  auto root = engine.library.create("Holder");
  engine.stage.setRoot(root);
  ClipPtr box = root->child("box");
  ASSERT_TRUE(box->isPlaying());  // autoplay
  std::vector<int> frames;
  for (int i = 0; i < 5; ++i) {
    engine.frames(1);
    frames.push_back(box->currentFrame());
  }
  EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 1, 2}));
  box->gotoAndStop(4);
  box->nextFrame();
  EXPECT_EQ(box->currentFrame(), 4);
  EXPECT_FALSE(box->isPlaying());
}

TEST_F(Fixture, AFrameActionRunsEachTimeItsFrameIsShown) {
  auto root = engine.library.create("Holder");
  engine.stage.setRoot(root);
  ClipPtr box = root->child("box");
  int runs = 0;
  box->setFrameAction(2, [&] { ++runs; });
  box->gotoAndStop(2);
  box->gotoAndStop(2);  // already there: not shown anew
  box->gotoAndPlay(1);
  engine.frames(1);  // reached by playing
  EXPECT_EQ(runs, 2);
}

TEST_F(Fixture, ClipsHeldAfterTheirParentIsGoneStaySafe) {
  ClipPtr inner;
  {
    auto kid = engine.library.create("Kid");
    inner = kid->child("inner");
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->parent(), kid.get());
  }
  EXPECT_EQ(inner->parent(), nullptr);
  EXPECT_FALSE(inner->onStage());
  EXPECT_TRUE(inner->at("no/such/path").isStandIn());
  inner->at("no/such").gotoAndStop(3);  // a missing clip absorbs the call
}

TEST(ClipLife, AHolderRemovedMidWayLetsNoneOfItsChildrenAct) {
  // "first" sends the root on, which removes the holder "h": its second
  // child is off the stage by then and must not act (it could still write
  // progress, or schedule work that lands nowhere).
  Engine engine;
  auto r = engine.library.loadText("scene.json", R"({
    "root": "Root",
    "symbols": [
      { "name": "Root", "frames": 2, "autoplay": false,
        "children": [ { "name": "h", "symbol": "Pair", "frames": 1 } ] },
      { "name": "Pair", "children": [ { "name": "first", "symbol": "Kid" }, { "name": "second", "symbol": "Kid" } ] },
      { "name": "Kid", "class": "Kid" }
    ] })");
  ASSERT_TRUE(r.ok()) << r.errors.front();
  std::vector<std::string> log;
  engine.library.registerBehaviour("Kid", [&log](Clip& c) {
    c.setFrameAction(1, [&log, &c] {
      log.push_back(c.name());
      if (c.name() == "first") c.top().gotoAndStop(2);
    });
    return nullptr;
  });
  engine.stage.setRoot(engine.library.create("Root"));
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  EXPECT_EQ(engine.stage.root()->currentFrame(), 2);
}

namespace {

// The frame ahead, as the scene data builds it: the children that going
// there would place, none of them with a behaviour or a frame action run,
// and the clip on the stage left as it was.
TEST_F(Fixture, AClipForeseenOnAnotherFrameIsBuiltBareAndApart) {
  logActions("Kid");
  int built = 0;
  engine.library.registerBehaviour("Kid", [&built](Clip&) {
    ++built;
    return nullptr;
  });
  auto root = engine.library.create("Holder");
  engine.stage.setRoot(root);
  root->x = 30;
  const int before = built;
  ClipPtr ahead = root->foreseeFrame("end");
  ASSERT_NE(ahead, nullptr);
  EXPECT_EQ(built, before);  // no behaviour made
  EXPECT_TRUE(log.empty());  // no frame action run
  EXPECT_EQ(ahead->currentFrame(), 3);
  EXPECT_EQ(ahead->x, 30);
  // "late" arrives on frame 3; "box" stays as it is and is not built again;
  // "kid" leaves.
  ASSERT_EQ(ahead->children().size(), 1u);
  EXPECT_EQ(ahead->children()[0]->name(), "late");
  EXPECT_NE(ahead->children()[0]->child("inner"), nullptr);
  EXPECT_FALSE(ahead->onStage());
  EXPECT_EQ(root->currentFrame(), 1);
  EXPECT_NE(root->child("kid"), nullptr);
  EXPECT_EQ(root->child("late"), nullptr);
  EXPECT_EQ(root->foreseeFrame("nowhere"), nullptr);
}

}  // namespace

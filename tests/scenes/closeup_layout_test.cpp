// Nothing covers what the player must read: every close-up and every page of
// the examine panel, in every state of its story, keeps what can be tapped,
// what an item is dropped on and every text inside the stage that the HUD
// and the banner advert leave free; the panel lies clear of the arrows.
#include <string>
#include <vector>

#include "services/spots.hpp"
#include "tests/scenes/house_game.hpp"
#include "tests/scenes/house_stories.hpp"

namespace velmoss {
namespace {

using platform::Clip;
using platform::Rect;

// The banner advert: 640 x 60 at the bottom centre of the stage.
constexpr Rect kBanner{160, 580, 640, 60};

class CloseUpLayout : public HouseGame {
 protected:
  // What stays on screen over an open close-up: the strip, the clock and
  // the advert countdown, the pause and hint buttons, the back button.
  std::vector<std::pair<std::string, Rect>> hud(const std::string& holder) {
    std::vector<std::pair<std::string, Rect>> boxes = sharedHud();
    boxes.emplace_back("the back button", at(holder + "/Down_btn").stageBounds());
    return boxes;
  }
  // What stays on screen over the examine panel on a wall: the same, with
  // the wall's arrows (drawn dimmed where they lead nowhere) instead of the
  // back button.
  std::vector<std::pair<std::string, Rect>> panelHud() {
    std::vector<std::pair<std::string, Rect>> boxes = sharedHud();
    for (const char* name : {"Right_btn", "Left_btn", "Up_btn", "Down_btn"})
      if (at(name).visible) boxes.emplace_back(name, at(name).stageBounds());
    return boxes;
  }
  std::vector<std::pair<std::string, Rect>> sharedHud() {
    std::vector<std::pair<std::string, Rect>> boxes{{"the banner", kBanner}};
    for (const char* name : {"tmt", "txt1", "mute_btn", "walk_btn"}) boxes.emplace_back(name, at(name).stageBounds());
    // The strip's column: its slots at rest above its window lie off the stage.
    const Rect strip = at("pannals").stageBounds();
    boxes.emplace_back("the strip", Rect{strip.x, 0, strip.x + strip.w, 640});
    return boxes;
  }
  // What the player taps, drops on or reads inside the open close-up.
  std::vector<std::pair<std::string, Rect>> content(Clip& closeUp) {
    std::vector<std::pair<std::string, Rect>> boxes;
    const std::string base = closeUp.path();
    for (const auto& c : tappableClips(app().engine().stage))
      if (c->path().starts_with(base + "/")) boxes.emplace_back(c->path() + " (tapped)", c->stageBounds());
    visit(closeUp, boxes);
    return boxes;
  }
  // Drop targets, clues and texts of a clip and its shown children.
  static void visit(Clip& c, std::vector<std::pair<std::string, Rect>>& boxes) {
    if (!c.visible) return;
    if (c.name() == "hit") boxes.emplace_back(c.path() + " (drop target)", c.stageBounds());
    // A picture to read (a code, a clue) is marked by a child `clue` over it.
    if (c.name() == "clue") boxes.emplace_back(c.path() + " (clue)", c.stageBounds());
    for (const platform::Graphic* g : c.graphicsNow())
      if (g->kind == platform::ShapeKind::Text && !g->text.empty())
        boxes.emplace_back(c.path() + " (text \"" + g->text + "\")", c.stageTransform().applyBounds(g->bounds()));
    for (const auto& child : c.children()) visit(*child, boxes);
  }
  void check(const Story& s, const std::string& state) {
    show(s.label, s.k);
    play("wait 3000\n");  // openings that the state starts run to their rest
    Clip& c = at(std::string(s.holder) + "/dor/" + closeUpIn(ads(), s));
    // The hatch of the hall shuts its close-up itself once it is open.
    if (c.currentFrame() < 2) return;
    clear(content(c), hud(s.holder), state);
  }
  // The page of `item` opened over the first wall, its content at rest.
  void checkPage(int item, const std::string& state) {
    if (at("panel").currentFrame() > 1) play("tap panel/btn\nwait 300\n");
    show("main");
    ads().array = {item};
    ads().strip().layOutAtOnce();
    play("wait 300\nuse " + std::to_string(item) + "\nwait 3000\n");
    Clip& panel = at("panel");
    ASSERT_GT(panel.currentFrame(), 1) << "item " << item << " " << state;
    auto boxes = content(panel.at("dor"));
    boxes.emplace_back("the close button (tapped)", panel.at("btn").stageBounds());
    boxes.emplace_back("the panel", panel.stageBounds());
    clear(boxes, panelHud(), "of item " + std::to_string(item) + " " + state);
  }
  static void clear(const std::vector<std::pair<std::string, Rect>>& boxes,
                    const std::vector<std::pair<std::string, Rect>>& covers, const std::string& state) {
    for (const auto& [what, box] : boxes)
      for (const auto& [name, cover] : covers)
        EXPECT_FALSE(box.intersects(cover)) << what << " at " << box.x << "," << box.y << " " << box.w << "x" << box.h
                                            << " lies under " << name << " " << state;
  }
};

TEST_F(CloseUpLayout, WhatIsTappedOrReadLiesClearOfTheHudAndTheBanner) {
  for (const Story& s : kStories) {
    fresh();
    check(s, "at a new game");
    std::string done;
    for (const auto& step : s.steps) {
      for (const char* fact : step) {
        set(fact);
        done += std::string(done.empty() ? "" : ", ") + fact;
      }
      check(s, "after " + done);
    }
  }
}

TEST_F(CloseUpLayout, EveryPageOfThePanelLiesClearOfTheHudTheBannerAndTheArrows) {
  for (const PageStory& s : kPageStories) {
    fresh();
    checkPage(s.item, "at a new game");
    std::string done;
    for (const auto& step : s.steps) {
      for (const char* fact : step) {
        set(fact);
        done += std::string(done.empty() ? "" : ", ") + fact;
      }
      checkPage(s.item, "after " + done);
    }
  }
}

}  // namespace
}  // namespace velmoss

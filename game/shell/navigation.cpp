/*
 * Moves the player between the house's wall views and sets up the arrows of each as it comes on.
 * An arrow press looks up its target from the label now showing, locks input and raises the cover;
 * 200 ms later the root jumps to the target's frame, whose frame action attaches the arrow
 * handlers and saves the frame number. A separate check compares the library's root symbol with
 * the house's views and returns what it finds as text.
 */
#include "shell/navigation.hpp"

#include <chrono>

#include "platform/host/game_host.hpp"
#include "services/hint.hpp"
#include "shell/screens.hpp"
#include "state/my_var.hpp"
#include "state/save_game.hpp"

namespace velmoss {

using namespace std::chrono_literals;
using platform::Clip;
using platform::EventType;
using platform::InputEvent;
using platform::Stage;
using platform::Transform;

namespace {

constexpr ArrowButton kArrowButtons[] = {
    {Arrow::Right, "Right_btn", "Right_btnFun"},
    {Arrow::Left, "Left_btn", "Left_btnFun"},
    {Arrow::Up, "Up_btn", "Up_btnFun"},
};

}  // namespace

std::span<const ArrowButton> arrowButtons() { return kArrowButtons; }

std::vector<std::string> checkWallViews(const platform::Library& library, const House& house) {
  std::vector<std::string> problems;
  const platform::Symbol* root = library.symbol(library.rootSymbol());
  // The library reports a missing root itself; a root that is not the main
  // game object (the engine's fixture scene, say) has no wall views.
  if (!root || root->className != "Ads") return problems;
  const std::string where = root->file + ": symbol '" + root->name + "': ";
  const auto views = house.views();
  // Runs parallel to `views`, with 0 for a label that was not found. If the second of three labels
  // is missing, the list reads, say, 4, 0, 6, so index 2 still means the third view.
  std::vector<int> frames;
  for (const auto& v : views) {
    auto it = root->labels.find(std::string(v.label));
    if (it == root->labels.end()) {
      problems.push_back(where + "labels: no wall view \"" + v.label + "\"");
      frames.push_back(0);
      continue;
    }
    for (std::size_t k = 0; k < frames.size(); ++k)
      if (frames[k] == it->second)
        problems.push_back(where + "labels: wall views \"" + views[k].label + "\" and \"" + v.label +
                           "\" share frame " + std::to_string(it->second));
    frames.push_back(it->second);
  }
  // A second pass, because a holder is compared with the frames of later views too, and these are
  // known only once the first loop is done.
  for (std::size_t k = 0; k < views.size(); ++k) {
    const WallView& v = views[k];
    if (frames[k] == 0) continue;
    bool onItsFrame = false;
    for (const auto& p : root->children) {
      if (p.name != v.holder) continue;
      if (p.onFrame(frames[k])) onItsFrame = true;
      for (std::size_t j = 0; j < views.size(); ++j)
        if (j != k && frames[j] != 0 && p.onFrame(frames[j]))
          problems.push_back(where + "children: " + v.holder + " (the holder of \"" + v.label +
                             "\") is also placed on frame " + std::to_string(frames[j]) + " of \"" + views[j].label +
                             "\"");
    }
    if (!onItsFrame)
      problems.push_back(where + "children: no " + v.holder + " on frame " + std::to_string(frames[k]) +
                         " of wall view \"" + v.label + "\"");
  }
  return problems;
}

void Navigation::attach(Clip& root) {
  // The action keeps a reference, so the house's views must outlive it; `arrival` also tells the
  // first view by its address, which a copy would break.
  for (const auto& view : c_.house.views()) root.setFrameAction(view.label, [this, &view] { arrival(view); });
}

const WallView* Navigation::viewAtFrame(int frame) const {
  for (const auto& v : c_.house.views())
    if (c_.root.frameOfLabel(v.label) == frame) return &v;
  return nullptr;
}

void Navigation::move(Arrow arrow) {
  // Held as a string of its own, since the delayed step below needs it after this call has
  // returned.
  const std::string target(c_.house.arrowTarget(c_.root.currentLabel(), arrow));
  if (target.empty()) return;
  c_.input.DisabledFunc();
  Clip& root = c_.root;
  root.at("BlackTween").visible = true;
  // The pictures of the view ahead are made ready while the cover comes.
  if (Stage* stage = root.stage()) stage->foresee(kForeseenView, root.foreseeFrame(target), Transform{});
  root.after(200ms, [this, target] {
    c_.input.EnabledFunc();
    Clip& root = c_.root;
    if (Stage* stage = root.stage()) stage->forget(kForeseenView);
    root.at("BlackTween").gotoAndPlay(2);
    root.gotoAndStop(target);
  });
}

void Navigation::arrival(const WallView& view) {
  Clip& root = c_.root;
  root.stop();
  if (Stage* stage = root.stage()) stage->forget(kForeseenView);
  const bool first = &view == c_.house.firstView();
  if (first) {
    c_.input.EnabledFunc();
    c_.screens.coomonfunscalls();
    c_.hint.arm();
  }
  // A close-up left open in "main" keeps the arrows as its view set them.
  if (!(first && c_.record.TopCount != 0)) {
    root.at("Right_btn").visible = true;
    root.at("Left_btn").visible = true;
    root.at("Up_btn").visible = view.upArrow;
    root.at("Down_btn").visible = false;
  }
  root.at("Right_btn").on(EventType::Press, "Right_btnFun", [this](InputEvent&) { move(Arrow::Right); });
  root.at("Left_btn").on(EventType::Press, "Left_btnFun", [this](InputEvent&) { move(Arrow::Left); });
  if (view.upArrow) root.at("Up_btn").on(EventType::Press, "Up_btnFun", [this](InputEvent&) { move(Arrow::Up); });
  const int frame = root.currentFrame();
  // When a saved game is continued, `loadbtn_fun` maps `lastFrame` back to a view with
  // `viewAtFrame`.
  c_.record.lastFrame = frame;
  writeArrivalFrame(c_.services.store, frame);
  // A continued game can enter on a view other than the first, so the one-time start is called
  // here as well; with `once` set it returns immediately.
  c_.screens.coomonfunscalls();
  // Comes last, since `leadsNowhere` counts an arrow without its press handler as dead.
  markArrows();
}

bool Navigation::leadsNowhere(const Clip& c) const {
  Clip& root = c_.root;
  // Only direct children of the root count; a clip with an arrow's name deeper down gives false.
  if (c.parent() != &root) return false;
  for (const ArrowButton& b : kArrowButtons) {
    if (c.name() != b.clip) continue;
    return c_.house.arrowTarget(root.currentLabel(), b.arrow).empty() ||
           !c.hasHandler(EventType::Press, std::string(b.handler));
  }
  return false;
}

void Navigation::markArrows() {
  for (const ArrowButton& b : kArrowButtons) {
    Clip& arrow = c_.root.at(b.clip);
    const bool dead = leadsNowhere(arrow);
    arrow.alpha = dead ? kDeadArrowAlpha : 1;
    arrow.buttonMode = !dead;
  }
}

}  // namespace velmoss

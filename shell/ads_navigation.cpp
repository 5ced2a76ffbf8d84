// Moving between the wall views behind the fade cover, and the arrival step
// that every wall view runs when it is shown.
#include "shell/ads.hpp"
#include "shell/navigation.hpp"
#include "state/save_game.hpp"

namespace velmoss {

using platform::Clip;
using platform::EventType;
using platform::InputEvent;

void Ads::Right_btnFun() { move(Arrow::Right); }
void Ads::Left_btnFun() { move(Arrow::Left); }
void Ads::Up_btnFun() { move(Arrow::Up); }

void Ads::move(Arrow arrow) {
  const std::string target(arrowTarget(root().currentLabel(), arrow));
  if (target.empty()) return;
  DisabledFunc();
  root().at("BlackTween").visible = true;
  after(200, [this, target] {
    EnabledFunc();
    root().at("BlackTween").gotoAndPlay(2);
    root().gotoAndStop(target);
  });
}

void Ads::arrival(int frame) {
  root().stop();
  const WallView* view = wallViewByFrame(frame);
  const bool first = view->label == kFirstViewLabel;
  if (first) {
    root().at("watch_vid").visible = false;
    root().at("walk_btn").on(EventType::Tap, "walk_fun", [this](InputEvent&) { walk_fun(); });
    EnabledFunc();
    coomonfunscalls();
  }
  // A close-up left open in "main" keeps the arrows as its view set them.
  if (!(first && myVar.TopCount != 0)) {
    root().at("Right_btn").visible = true;
    root().at("Left_btn").visible = true;
    root().at("Up_btn").visible = view->upArrow;
    root().at("Down_btn").visible = false;
  }
  root().at("Right_btn").on(EventType::Press, "Right_btnFun", [this](InputEvent&) { Right_btnFun(); });
  root().at("Left_btn").on(EventType::Press, "Left_btnFun", [this](InputEvent&) { Left_btnFun(); });
  if (view->upArrow)
    root().at("Up_btn").on(EventType::Press, "Up_btnFun", [this](InputEvent&) { Up_btnFun(); });
  myVar.lastFrame = frame;
  writeArrivalFrame(services.store, frame);
  coomonfunscalls();
}

}  // namespace velmoss

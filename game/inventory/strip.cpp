#include "inventory/strip.hpp"

#include <algorithm>
#include <chrono>
#include <string>

#include "inventory/catalogue.hpp"
#include "inventory/item_clips.hpp"
#include "inventory/panel.hpp"
#include "shell/ads.hpp"

namespace velmoss {

using namespace std::chrono_literals;
using platform::Clip;
using platform::ClipPtr;
using platform::EventType;
using platform::InputEvent;
using platform::Prop;

namespace {

// The pick-up flight, in root coordinates: where the enlarged copy pauses,
// how large it grows, and where it enters the strip.
constexpr double kShowX = 450, kShowY = 217, kShowScale = 4;
constexpr double kEntryX = 46, kEntryY = 71;
// Where the copy waits after a flight.
constexpr double kCopyAway = -500;
// A slot entering the strip starts above the window, in content coordinates.
constexpr double kEntryTop = -481;
// Where a slot taken out of the strip rests; a spent slot only moves to x = -500.
constexpr double kGoneX = 1500, kGoneY = 1500, kSpentX = -500;
// One page of the column, and the content's y on the first and last page.
constexpr double kPage = 354, kFirstPageY = 0, kLastPageY = -1062;

std::string markerName(std::size_t position) { return "nn" + std::to_string(position); }

}  // namespace

ClipPtr Strip::content() const { return ads_.root().find("pannals/content"); }

ClipPtr Strip::slot(int id) const {
  auto c = content();
  return c ? c->find("md" + std::to_string(id)) : nullptr;
}

void Strip::subtakeInv(int id) {
  auto& held = ads_.array;
  if (!ads_.house().holdable(id) || std::find(held.begin(), held.end(), id) != held.end()) return;
  ads_.playSound("Button");
  held.insert(held.begin(), id);
  if (auto s = slot(id)) {
    s->stopTweens();
    s->y = kEntryTop;
    s->alpha = 1;
    s->visible = true;
  }
  auto copy = ads_.root().find("called");
  if (copy) {
    const auto p = ads_.services.engine.stage.pointer();
    copy->alpha = 1;
    copy->gotoAndStop(id);
    copy->x = p.x;
    copy->y = p.y;
  }
  ads_.DisabledFunc();
  ads_.writeProgress();
  if (!copy || !copy->tweenTo({{Prop::X, kShowX}, {Prop::Y, kShowY}, {Prop::ScaleX, kShowScale},
                               {Prop::ScaleY, kShowScale}},
                              0.5s, [this, copy] { zoomfun1(*copy); })) {
    // No copy to fly: the item is in the strip all the same.
    ads_.EnabledFunc();
    funloop();
  }
}

// A step that cannot run (the copy has left the stage) ends the flight, so
// that input never stays off.
void Strip::zoomfun1(Clip& copy) {
  if (!copy.tweenTo({{Prop::ScaleX, 1}, {Prop::ScaleY, 1}}, 0.3s, [this, &copy] { zoomfun2(copy); }))
    forloop2(copy);
}

void Strip::zoomfun2(Clip& copy) {
  if (!copy.tweenTo({{Prop::X, kEntryX}, {Prop::Y, kEntryY}}, 0.3s, [this, &copy] { forloop2(copy); },
                    platform::Ease::SineIn))
    forloop2(copy);
}

void Strip::forloop2(Clip& copy) {
  copy.x = kCopyAway;
  ads_.EnabledFunc();
  funloop();
}

void Strip::eachHeldSlot(const std::function<void(Clip& slot, Clip& marker)>& fn) {
  auto c = content();
  if (!c) return;
  for (std::size_t a = 0; a < ads_.array.size(); ++a) {
    auto s = c->find("md" + std::to_string(ads_.array[a]));
    auto marker = c->find(markerName(a));
    if (s && marker) fn(*s, *marker);
  }
}

void Strip::funloop() {
  eachHeldSlot([](Clip& s, Clip& marker) {
    s.x = marker.x;
    marker.gotoAndStop(1);
    s.tweenTo({{Prop::Y, marker.y}}, 0.3s);
  });
}

void Strip::layOutAtOnce() {
  eachHeldSlot([](Clip& s, Clip& marker) {
    s.stopTweens();
    s.x = marker.x;
    s.y = marker.y;
  });
}

void Strip::inventrys() {
  auto c = content();
  if (c) {
    for (int id = 1; id <= ads_.total; ++id) {
      auto s = c->find("md" + std::to_string(id));
      if (!s) continue;
      if (auto* fields = s->behaviourAs<ItemSlot>()) {
        fields->id = id;
        fields->free = 0;
      }
      s->buttonMode = true;
      s->on(EventType::Press, "pannalscontentclicks",
            [this](InputEvent& ev) { ads_.pannalscontentclicks(*ev.current, ev.stage); });
    }
  }
  if (auto btn = ads_.root().find(std::string(kPanelName) + "/" + std::string(kPanelCloseButton))) {
    btn->buttonMode = true;
    btn->on(EventType::Press, "btncloserfuns", [this](InputEvent&) { ads_.btncloserfuns(); });
  }
  // The flying copy is only a picture: touches pass through it to what lies
  // beneath. A tool spent by its target's call-back leaves it invisible
  // where it was dropped, often right over the reward it uncovered.
  if (auto copy = ads_.root().find("called")) {
    copy->inputEnabled = false;
    copy->childrenInput = false;
  }
}

void Strip::takeOut(int id) {
  if (auto s = slot(id)) {
    s->stopTweens();
    s->x = kGoneX;
    s->y = kGoneY;
  }
  std::erase(ads_.array, id);
  funloop();
}

void Strip::cutDragged(int id) {
  std::erase(ads_.array, id);
  if (auto s = slot(id)) s->x = kSpentX;
  funloop();
}

bool Strip::consume(std::string_view op) {
  const Item* i = ads_.house().itemConsumedBy(op);
  if (!i) return false;
  takeOut(i->id);
  return true;
}

void Strip::armScrollButtons(Clip& strip) {
  for (const auto& button : {std::pair{"mov_up1", true}, std::pair{"mov_dwn", false}}) {
    const char* name = button.first;
    const bool up = button.second;
    Clip& b = strip.at(name);
    b.buttonMode = true;
    b.on(EventType::Press, name, [this, up](InputEvent&) { up ? scrollUp() : scrollDown(); });
  }
}

void Strip::scrollUp() {
  auto c = content();
  if (!c || c->y < kLastPageY + kPage) return;
  ads_.DisabledFunc();
  c->tweenTo({{Prop::Y, c->y - kPage}}, 1.8s, [this] { ads_.EnabledFunc(); });
}

void Strip::scrollDown() {
  auto c = content();
  if (!c || c->y > kFirstPageY - kPage) return;
  ads_.DisabledFunc();
  c->tweenTo({{Prop::Y, c->y + kPage}}, 1.8s, [this] { ads_.EnabledFunc(); });
}

int Strip::scrollToward(int id) const {
  auto s = slot(id);
  auto top = ads_.root().find("pannals/coverTop");
  auto bottom = ads_.root().find("pannals/coverBottom");
  if (!s || !top || !bottom) return 0;
  const double y = s->stageBounds().centre().y;
  const auto t = top->stageBounds();
  if (y < t.y + t.h) return -1;
  if (y > bottom->stageBounds().y) return +1;
  return 0;
}

}  // namespace velmoss

#include "inventory/strip.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "house/house.hpp"
#include "inventory/catalogue.hpp"
#include "inventory/drag.hpp"
#include "inventory/item_clips.hpp"
#include "inventory/panel.hpp"
#include "platform/host/game_host.hpp"
#include "state/game_values.hpp"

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
// One page of the column, the content's y on the first page, and the last
// of the four pages (its y is -1062).
constexpr double kPage = 354, kFirstPageY = 0;
constexpr int kLastPage = 3;
// The slide of the column to the page of a new item, while its copy flies:
// done before the copy comes back into the strip.
constexpr platform::Seconds kToNewItem = 0.8s;
constexpr platform::Seconds kScroll = 1.8s;

double pageY(int page) { return kFirstPageY - page * kPage; }

// Where the column stands, in pages from the first (2.5: halfway between the
// third and the fourth), to a hair.
double pagesAlong(const platform::Clip& c) {
  const double at = (kFirstPageY - c.y) / kPage;
  const double whole = std::round(at);
  return std::abs(at - whole) < 1e-6 ? whole : at;
}

std::string markerName(std::size_t position) { return "nn" + std::to_string(position); }

}  // namespace

ClipPtr Strip::content() const { return c_.root.find("pannals/content"); }

ClipPtr Strip::slot(int id) const {
  auto c = content();
  return c ? c->find("md" + std::to_string(id)) : nullptr;
}

void Strip::subtakeInv(int id) {
  auto& held = c_.values.array;
  if (!c_.house.holdable(id) || std::find(held.begin(), held.end(), id) != held.end()) return;
  c_.sounds.playSound("Button");
  held.insert(held.begin(), id);
  if (auto s = slot(id)) {
    s->stopTweens();
    s->y = kEntryTop;
    s->alpha = 1;
    s->visible = true;
  }
  auto copy = c_.root.find("called");
  if (copy) {
    const auto p = c_.services.engine.stage.pointer();
    copy->alpha = 1;
    copy->gotoAndStop(id);
    copy->x = p.x;
    copy->y = p.y;
  }
  c_.input.DisabledFunc();
  c_.progress.writeProgress();
  // The new item goes to the front: the strip turns to its first page.
  showPage(0, kToNewItem);
  if (!copy ||
      !copy->tweenTo({{Prop::X, kShowX}, {Prop::Y, kShowY}, {Prop::ScaleX, kShowScale}, {Prop::ScaleY, kShowScale}},
                     0.5s, [this, copy] { zoomfun1(*copy); })) {
    // No copy to fly: the item is in the strip all the same.
    c_.input.EnabledFunc();
    funloop();
  }
}

// A step that cannot run (the copy has left the stage) ends the flight, so
// that input never stays off.
void Strip::zoomfun1(Clip& copy) {
  if (!copy.tweenTo({{Prop::ScaleX, 1}, {Prop::ScaleY, 1}}, 0.3s, [this, &copy] { zoomfun2(copy); })) forloop2(copy);
}

void Strip::zoomfun2(Clip& copy) {
  if (!copy.tweenTo(
          {{Prop::X, kEntryX}, {Prop::Y, kEntryY}}, 0.3s, [this, &copy] { forloop2(copy); }, platform::Ease::SineIn))
    forloop2(copy);
}

void Strip::forloop2(Clip& copy) {
  copy.x = kCopyAway;
  c_.input.EnabledFunc();
  funloop();
}

void Strip::eachHeldSlot(const std::function<void(Clip& slot, Clip& marker)>& fn) {
  auto c = content();
  if (!c) return;
  for (std::size_t a = 0; a < c_.values.array.size(); ++a) {
    auto s = c->find("md" + std::to_string(c_.values.array[a]));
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
  // A page left empty by a removal turns back to the last page that holds
  // something, as the slots close the gap.
  auto c = content();
  const std::size_t held = c_.values.array.size();
  if (c && !c_.services.engine.tweens.isTweening(c.get(), Prop::Y)) {
    const int last = held ? pageOfPlace(held - 1) : 0;
    if (pagesAlong(*c) > last) showPage(last, kToNewItem);
  }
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
    for (int id = 1; id <= c_.values.total; ++id) {
      auto s = c->find("md" + std::to_string(id));
      if (!s) continue;
      if (auto* fields = s->behaviourAs<ItemSlot>()) {
        fields->id = id;
        fields->free = 0;
      }
      s->buttonMode = true;
      s->on(EventType::Press, "pannalscontentclicks",
            [this](InputEvent& ev) { c_.drag.pannalscontentclicks(*ev.current, ev.stage); });
    }
  }
  if (auto btn = c_.root.find(std::string(kPanelName) + "/" + std::string(kPanelCloseButton))) {
    btn->buttonMode = true;
    btn->on(EventType::Press, "btncloserfuns", [this](InputEvent&) { c_.drag.btncloserfuns(); });
  }
  // The flying copy is only a picture: touches pass through it to what lies
  // beneath. A tool spent by its target's call-back leaves it invisible
  // where it was dropped, often right over the reward it uncovered.
  if (auto copy = c_.root.find("called")) {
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
  std::erase(c_.values.array, id);
  funloop();
}

void Strip::cutDragged(int id) {
  std::erase(c_.values.array, id);
  if (auto s = slot(id)) s->x = kSpentX;
  funloop();
}

bool Strip::consume(std::string_view op) {
  const Item* i = c_.house.itemConsumedBy(op);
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
  if (!c || pagesAlong(*c) >= kLastPage) return;
  c_.input.DisabledFunc();
  const int to = static_cast<int>(std::floor(pagesAlong(*c))) + 1;
  c->tweenTo({{Prop::Y, pageY(to)}}, kScroll, [this] { c_.input.EnabledFunc(); });
}

void Strip::scrollDown() {
  auto c = content();
  if (!c || pagesAlong(*c) <= 0) return;
  c_.input.DisabledFunc();
  const int to = static_cast<int>(std::ceil(pagesAlong(*c))) - 1;
  c->tweenTo({{Prop::Y, pageY(to)}}, kScroll, [this] { c_.input.EnabledFunc(); });
}

int Strip::pageShown() const {
  auto c = content();
  if (!c) return 0;
  return std::clamp(static_cast<int>(std::lround((kFirstPageY - c->y) / kPage)), 0, kLastPage);
}

int Strip::pageOfPlace(std::size_t k) const {
  auto c = content();
  auto first = c ? c->find(markerName(0)) : nullptr;
  auto marker = c ? c->find(markerName(k)) : nullptr;
  if (!first || !marker) return 0;
  // A marker a hair above a page's edge (the layout's rounding) is on it.
  return std::clamp(static_cast<int>(std::floor((marker->y - first->y) / kPage + 1e-6)), 0, kLastPage);
}

void Strip::showPage(int page, platform::Seconds over) {
  auto c = content();
  if (!c) return;
  const double y = pageY(std::clamp(page, 0, kLastPage));
  if (c->y != y) c->tweenTo({{Prop::Y, y}}, over);
}

void Strip::showItem(int id, platform::Seconds over) {
  const auto& held = c_.values.array;
  auto at = std::find(held.begin(), held.end(), id);
  if (at != held.end()) showPage(pageOfPlace(static_cast<std::size_t>(at - held.begin())), over);
}

int Strip::scrollToward(int id) const {
  auto s = slot(id);
  auto top = c_.root.find("pannals/coverTop");
  auto bottom = c_.root.find("pannals/coverBottom");
  if (!s || !top || !bottom) return 0;
  const double y = s->stageBounds().centre().y;
  const auto t = top->stageBounds();
  if (y < t.y + t.h) return -1;
  if (y > bottom->stageBounds().y) return +1;
  return 0;
}

}  // namespace velmoss

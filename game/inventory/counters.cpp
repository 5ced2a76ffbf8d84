#include "inventory/counters.hpp"

#include <algorithm>
#include <chrono>
#include <string>

#include "house/house.hpp"
#include "inventory/strip.hpp"
#include "platform/core/clip.hpp"
#include "platform/host/game_host.hpp"

namespace velmoss {

using namespace std::chrono_literals;
using platform::Prop;

namespace {

// Where the short flight of a later piece shows it, and how large; the
// strip turns to the slot's page meanwhile (the flight takes 0.7 s).
constexpr double kShowX = 470, kShowY = 230, kShowScale = 3;
constexpr platform::Seconds kToSlotPage = 0.6s;

}  // namespace

void Counters::textFun(const CountedKind& k) {
  c_.root.at("pannals/content/md" + std::to_string(k.slot) + "/gtxt").setText(std::to_string(c_.record.*k.count));
}

void Counters::writeAll() {
  for (const auto& k : c_.house.countedKinds()) textFun(k);
}

void Counters::countFun1(const CountedKind& k) {
  c_.record.*k.count -= 1;
  textFun(k);
}

void Counters::countFun2(const CountedKind& k) {
  c_.record.*k.count += 1;
  textFun(k);
}

void Counters::takeFun(const CountedKind& k) {
  bool allPlaced = !k.placed.empty();
  for (bool MyVar::*placed : k.placed) allPlaced = allPlaced && c_.record.*placed;
  if (c_.record.*k.count <= 0 || allPlaced) c_.strip.takeOut(k.slot);
}

void Counters::takePiece(const CountedKind& k, int n, platform::Clip& child) {
  MyVar& var = c_.record;
  if (n < 1 || n > k.pieces() || var.*k.piece[n - 1] == 1) return;  // taken once
  var.*k.piece[n - 1] = 1;
  // The examined item that offered the pieces leaves the strip with the last of them.
  if (!k.consumes.empty() && std::all_of(k.piece.begin(), k.piece.end(), [&](int MyVar::*p) { return var.*p == 1; }))
    c_.strip.consume(k.consumes);
  child.visible = false;
  child.buttonMode = false;
  child.off(platform::EventType::Press, "takePiece");
  if (var.*k.count <= 0) {
    var.*k.count += 1;
    textFun(k);
    c_.strip.subtakeInv(k.slot);
  } else {
    var.*k.count += 1;
    startFun1(k);
  }
}

void Counters::startFun1(const CountedKind& k) {
  c_.input.DisabledFunc();
  // The count rises on the kind's slot: the strip turns to its page.
  c_.strip.showItem(k.slot, kToSlotPage);
  auto copy = c_.root.find("called");
  if (!copy) return startTween2(k);
  const auto p = c_.services.engine.stage.pointer();
  copy->alpha = 1;
  copy->gotoAndStop(k.slot);
  copy->x = p.x;
  copy->y = p.y;
  copy->tweenTo({{Prop::X, kShowX}, {Prop::Y, kShowY}, {Prop::ScaleX, kShowScale}, {Prop::ScaleY, kShowScale}}, 0.5s,
                [this, &k] { startTween1(k); });
}

void Counters::startTween1(const CountedKind& k) {
  auto copy = c_.root.find("called");
  if (!copy || !copy->tweenTo({{Prop::ScaleX, 1}, {Prop::ScaleY, 1}}, 0.2s, [this, &k] { startTween2(k); }))
    startTween2(k);
}

void Counters::startTween2(const CountedKind& k) {
  if (auto copy = c_.root.find("called")) copy->x = -500;
  textFun(k);
  c_.input.EnabledFunc();
}

}  // namespace velmoss

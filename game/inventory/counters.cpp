#include "inventory/counters.hpp"

#include <chrono>
#include <string>

#include "platform/core/clip.hpp"
#include "shell/ads.hpp"

namespace velmoss {

using namespace std::chrono_literals;
using platform::Prop;

namespace {

constexpr CountedKind kKinds[] = {
    {"Stick", 9, &MyVar::StickCount, 3,
     {&MyVar::stick1, &MyVar::stick2, &MyVar::stick3, nullptr},
     {&MyVar::stick1_hit, &MyVar::stick2_hit, &MyVar::stick3_hit, nullptr}},
    {"Blue", 14, &MyVar::BlueCount, 2,
     {&MyVar::blue1, &MyVar::blue2, nullptr, nullptr},
     {&MyVar::blue1_hit, &MyVar::blue2_hit, nullptr, nullptr}},
    {"Battery", 30, &MyVar::BatteryCount, 4,
     {&MyVar::battery1, &MyVar::battery2, &MyVar::battery3, &MyVar::battery4},
     {&MyVar::battery1_hit, &MyVar::battery2_hit, &MyVar::battery3_hit, &MyVar::battery4_hit}},
    {"Yellow", 37, &MyVar::YellowCount, 2,
     {&MyVar::yellow1, &MyVar::yellow2, nullptr, nullptr},
     {&MyVar::yellow1_hit, &MyVar::yellow2_hit, nullptr, nullptr}, "photofun"},
    {"Green", 38, &MyVar::GreenCount, 2,
     {&MyVar::green1, &MyVar::green2, nullptr, nullptr},
     {&MyVar::green1_hit, &MyVar::green2_hit, nullptr, nullptr}, "pasifun"},
};

// Where the short flight of a later piece shows it, and how large; the
// strip turns to the slot's page meanwhile (the flight takes 0.7 s).
constexpr double kShowX = 470, kShowY = 230, kShowScale = 3;
constexpr platform::Seconds kToSlotPage = 0.6s;

}  // namespace

std::span<const CountedKind> countedKinds() { return kKinds; }

const CountedKind* countedKind(int slot) {
  for (const auto& k : kKinds)
    if (k.slot == slot) return &k;
  return nullptr;
}

void Counters::textFun(const CountedKind& k) {
  ads_.root().at("pannals/content/md" + std::to_string(k.slot) + "/gtxt").setText(std::to_string(ads_.myVar.*k.count));
}

void Counters::writeAll() {
  for (const auto& k : kKinds) textFun(k);
}

void Counters::countFun1(const CountedKind& k) {
  ads_.myVar.*k.count -= 1;
  textFun(k);
}

void Counters::countFun2(const CountedKind& k) {
  ads_.myVar.*k.count += 1;
  textFun(k);
}

void Counters::takeFun(const CountedKind& k) {
  bool allPlaced = true;
  for (int i = 0; i < k.pieces; ++i) allPlaced = allPlaced && ads_.myVar.*k.placed[i];
  if (ads_.myVar.*k.count <= 0 || allPlaced) ads_.strip().takeOut(k.slot);
}

void Counters::takePiece(const CountedKind& k, int n, platform::Clip& child) {
  MyVar& var = ads_.myVar;
  if (n < 1 || n > k.pieces || var.*k.piece[n - 1] == 1) return;  // taken once
  var.*k.piece[n - 1] = 1;
  // The examined item that offered a pair leaves the strip with its second piece.
  if (k.consumes && var.*k.piece[0] == 1 && var.*k.piece[1] == 1) ads_.consume(k.consumes);
  child.visible = false;
  child.buttonMode = false;
  child.off(platform::EventType::Press, "takePiece");
  if (var.*k.count <= 0) {
    var.*k.count += 1;
    textFun(k);
    ads_.subtakeInv(k.slot);
  } else {
    var.*k.count += 1;
    startFun1(k);
  }
}

void Counters::startFun1(const CountedKind& k) {
  ads_.DisabledFunc();
  // The count rises on the kind's slot: the strip turns to its page.
  ads_.strip().showItem(k.slot, kToSlotPage);
  auto copy = ads_.root().find("called");
  if (!copy) return startTween2(k);
  const auto p = ads_.services.engine.stage.pointer();
  copy->alpha = 1;
  copy->gotoAndStop(k.slot);
  copy->x = p.x;
  copy->y = p.y;
  copy->tweenTo({{Prop::X, kShowX}, {Prop::Y, kShowY}, {Prop::ScaleX, kShowScale}, {Prop::ScaleY, kShowScale}},
                0.5s, [this, &k] { startTween1(k); });
}

void Counters::startTween1(const CountedKind& k) {
  auto copy = ads_.root().find("called");
  if (!copy || !copy->tweenTo({{Prop::ScaleX, 1}, {Prop::ScaleY, 1}}, 0.2s, [this, &k] { startTween2(k); }))
    startTween2(k);
}

void Counters::startTween2(const CountedKind& k) {
  if (auto copy = ads_.root().find("called")) copy->x = -500;
  textFun(k);
  ads_.EnabledFunc();
}

}  // namespace velmoss

// What the shell needs from the inventory strip, the adverts, the rating
// prompt and the hint. The advert countdown, the banner and the rating page
// are complete; the slot set-up, the hint offer and the video adverts are
// placeholders that the inventory and hint work replaces.
#include <cmath>

#include "shell/ads.hpp"

namespace velmoss {

using platform::EventType;

// ------------------------------------------------------- advert countdown

void Ads::initAds() {
  timeCnt = kAdvertBreakSeconds;
  restartCountdown();
}

// There is only ever one countdown timer: starting it replaces a running one.
void Ads::restartCountdown() {
  services.engine.timers.cancel(tInt);
  tInt = services.engine.timers.every(1000, guarded([this] { timerFun(); }));
}

platform::ClipPtr Ads::runningBreak() const {
  auto nMc = root().find("nMc");
  if (!nMc) return nullptr;
  const int adv = nMc->frameOfLabel("adv");
  return adv != 0 && nMc->currentFrame() == adv ? nMc : nullptr;
}

platform::ClipPtr Ads::runningBreakInner() const {
  auto nMc = runningBreak();
  return nMc ? nMc->find("ins") : nullptr;
}

void Ads::timerFun() {
  if (!gametimeStart || timedeactive || gametimePause || myVar.monVal || myVar.Hint_clicked ||
      runningBreak())
    return;
  timeCnt -= 1;
  root().at("txt1").setText(std::to_string(static_cast<long long>(std::floor(timeCnt))));
  if (timeCnt <= 0) {
    timeCnt = kAdvertBreakSeconds;
    root().at("nMc").gotoAndStop("adv");
    restartCountdown();
  }
}

// ------------------------------------------------------------ banner, rating

void Ads::showSmartBanner() {
  if (!services.adverts.bannerSupported()) return;
  destroyAd();
  services.adverts.showBanner();
}

void Ads::destroyAd() {
  if (services.adverts.bannerSupported()) services.adverts.destroyBanner();
}

void Ads::setUpRatingPrompt() {
  auto& ads = services.adverts;
  if (!ads.ratingSupported()) return;
  // Its texts and counts are settings (defaults: "123456", "Rate This App", ... 0, 3, 0).
  const auto& set = services.settings;
  auto count = [&](const char* key) { return static_cast<int>(set.number(key)); };
  ads.createRatingPrompt(set.get("rating.appId"), set.get("rating.title"), set.get("rating.message"),
                         set.get("rating.accept"), set.get("rating.later"), set.get("rating.refuse"),
                         count("rating.count1"), count("rating.count2"), count("rating.count3"));
  services.lifecycle.onInvoke = guarded([this] { services.adverts.ratingLaunched(); });
}

void Ads::rateNowFun() {
  if (services.adverts.ratingSupported()) services.adverts.openRatingPage();
}

// --------------------------------------------------------- placeholders

// Placeholder: the video-advert network is set up with the hint.
void Ads::setUpVideoAdverts() {}

// Placeholder: the hint offer comes with the hint work; no hint button is
// placed yet.
void Ads::walk_fun() {}

// Placeholder: the item slots get their press handlers with the inventory.
void Ads::inventrys() {}

// ------------------------------------------------------ collectible counts

namespace {

// The counted collectibles: their slot id and count.
struct CountedKind {
  int slot;
  int MyVar::*count;
};
constexpr CountedKind kStick{9, &MyVar::StickCount};
constexpr CountedKind kBlue{14, &MyVar::BlueCount};
constexpr CountedKind kBattery{30, &MyVar::BatteryCount};
constexpr CountedKind kYellow{37, &MyVar::YellowCount};
constexpr CountedKind kGreen{38, &MyVar::GreenCount};

void writeCount(Ads& ads, const CountedKind& kind) {
  ads.root()
      .at("pannals/content/md" + std::to_string(kind.slot) + "/gtxt")
      .setText(std::to_string(ads.myVar.*kind.count));
}

}  // namespace

void Ads::SticktextFun() { writeCount(*this, kStick); }
void Ads::BluetextFun() { writeCount(*this, kBlue); }
void Ads::BatterytextFun() { writeCount(*this, kBattery); }
void Ads::YellowtextFun() { writeCount(*this, kYellow); }
void Ads::GreentextFun() { writeCount(*this, kGreen); }

void Ads::writeAllCounts() {
  SticktextFun();
  BluetextFun();
  BatterytextFun();
  YellowtextFun();
  GreentextFun();
}

}  // namespace velmoss

#include "shell/advert_countdown.hpp"

#include <chrono>
#include <cmath>

#include "shell/ads.hpp"

namespace velmoss {

using namespace std::chrono_literals;

std::string advertCountdownText(double seconds) {
  const long long s = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0;
  const long long rest = s % 60;
  return "Advert in " + std::to_string(s / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

void AdvertCountdown::initAds() {
  ads_.timeCnt = kAdvertBreakSeconds;
  showCount();
  restart();
}

void AdvertCountdown::showCount() {
  // The end screen shows no countdown (a game continued with the door open
  // lands there at once).
  if (ads_.root().currentLabel() == kEndLabel) return;
  ads_.root().at("txt1").setText(advertCountdownText(ads_.timeCnt));
}

void AdvertCountdown::restart() {
  stop();
  tInt_ = ads_.root().every(1000ms, [this] { timerFun(); });
}

void AdvertCountdown::stop() {
  ads_.root().cancelTimer(tInt_);
  tInt_ = 0;
}

platform::ClipPtr AdvertCountdown::runningBreak() const {
  auto nMc = ads_.root().find("nMc");
  if (!nMc) return nullptr;
  const int adv = nMc->frameOfLabel("adv");
  return adv != 0 && nMc->currentFrame() == adv ? nMc : nullptr;
}

platform::ClipPtr AdvertCountdown::runningBreakInner() const {
  auto nMc = runningBreak();
  return nMc ? nMc->find("ins") : nullptr;
}

void AdvertCountdown::timerFun() {
  if (!ads_.gametimeStart || ads_.timedeactive || ads_.gametimePause || ads_.myVar.monVal ||
      ads_.myVar.Hint_clicked || runningBreak())
    return;
  ads_.timeCnt -= 1;
  showCount();
  if (ads_.timeCnt <= 0) {
    ads_.timeCnt = kAdvertBreakSeconds;
    ads_.root().at("nMc").gotoAndStop("adv");
    restart();
  }
}

void AdvertCountdown::showSmartBanner() {
  auto& adverts = ads_.services.adverts;
  if (!adverts.bannerSupported()) return;
  destroyAd();
  adverts.showBanner();
}

void AdvertCountdown::destroyAd() {
  auto& adverts = ads_.services.adverts;
  if (adverts.bannerSupported()) adverts.destroyBanner();
}

}  // namespace velmoss

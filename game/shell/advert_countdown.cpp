#include "shell/advert_countdown.hpp"

#include <chrono>
#include <cmath>

#include "shell/ads.hpp"

namespace velmoss {

using namespace std::chrono_literals;

void AdvertCountdown::initAds() {
  ads_.timeCnt = kAdvertBreakSeconds;
  restart();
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
  ads_.root().at("txt1").setText(std::to_string(static_cast<long long>(std::floor(ads_.timeCnt))));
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

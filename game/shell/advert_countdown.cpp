/*
 * Counts the seconds down to the advert break and writes them on the screen. initAds() fills the
 * count and starts a one-second timer; timerFun() takes one off per tick and at zero sends nMc to
 * "adv". The count lives in the shared game values, so restart() renews the timer but not the
 * count.
 */
#include "shell/advert_countdown.hpp"

#include <chrono>
#include <cmath>

#include "context/context.hpp"
#include "platform/host/game_host.hpp"
#include "state/game_values.hpp"
#include "state/my_var.hpp"

namespace velmoss {

using namespace std::chrono_literals;

std::string advertCountdownText(double seconds) {
  // Whole seconds, rounded down: 125.7 gives "Advert in 2:05". Negative, infinite and NaN values
  // give 0:00, which also keeps the cast in range for them.
  const long long s = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0;
  const long long rest = s % 60;
  return "Advert in " + std::to_string(s / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

void AdvertCountdown::initAds() {
  c_.values.timeCnt = kAdvertBreakSeconds;
  showCount();
  restart();
}

void AdvertCountdown::showCount() {
  // The end screen shows no countdown (a game continued with the door open
  // lands there at once).
  if (c_.root.currentLabel() == kEndLabel) return;
  c_.root.at("txt1").setText(advertCountdownText(c_.values.timeCnt));
}

void AdvertCountdown::restart() {
  // Cancelling first keeps a second timer from running beside the old one and counting twice as
  // fast.
  stop();
  tInt_ = c_.root.every(1000ms, [this] { timerFun(); });
}

void AdvertCountdown::stop() {
  c_.root.cancelTimer(tInt_);
  tInt_ = 0;
}

platform::ClipPtr AdvertCountdown::runningBreak() const {
  auto nMc = c_.root.find("nMc");
  if (!nMc) return nullptr;
  // Frame 0 stands for a missing label, which must not pass for a running break.
  const int adv = nMc->frameOfLabel("adv");
  return adv != 0 && nMc->currentFrame() == adv ? nMc : nullptr;
}

platform::ClipPtr AdvertCountdown::runningBreakInner() const {
  auto nMc = runningBreak();
  return nMc ? nMc->find("ins") : nullptr;
}

void AdvertCountdown::timerFun() {
  // The timer keeps ticking in these states, but the count stands still and goes on from the same
  // value.
  if (!c_.values.gametimeStart || c_.values.timedeactive || c_.values.gametimePause || c_.record.monVal ||
      c_.record.Hint_clicked || runningBreak())
    return;
  c_.values.timeCnt -= 1;
  showCount();
  if (c_.values.timeCnt <= 0) {
    // Refilled without showCount(), so the text stays at 0:00 until the next counted tick.
    c_.values.timeCnt = kAdvertBreakSeconds;
    c_.root.at("nMc").gotoAndStop("adv");
    restart();
  }
}

void AdvertCountdown::showSmartBanner() {
  auto& adverts = c_.services.adverts;
  if (!adverts.bannerSupported()) return;
  destroyAd();
  adverts.showBanner();
}

void AdvertCountdown::destroyAd() {
  auto& adverts = c_.services.adverts;
  if (adverts.bannerSupported()) adverts.destroyBanner();
}

}  // namespace velmoss

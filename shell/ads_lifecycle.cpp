// The application's life cycle, the network gate with its notice, and the
// two ways of leaving the game.
#include "shell/ads.hpp"

namespace velmoss {

namespace {

// The stretch of the advert break's animation that is held while the
// application is in the background.
constexpr int kHeldBreakFirst = 2;
constexpr int kHeldBreakLast = 88;

}  // namespace

void Ads::installLifecycle() {
  // Every platform gets all three handlers: leaving the application must
  // save the game wherever it runs.
  auto& life = services.lifecycle;
  life.onActivate = guarded([this] {
    handleActivate();
    onResume();
  });
  life.onDeactivate = guarded([this] { handleDeactivate(); });
  life.onKey = [alive = std::weak_ptr<int>(life_), this](int key) {
    if (!alive.expired()) handleKeys(key);
  };
}

void Ads::handleActivate() { services.lifecycle.setKeepAwake(true); }

void Ads::handleDeactivate() {
  services.audio.stopAll();
  if (auto ins = runningBreakInner()) {
    const int f = ins->currentFrame();
    if (f >= kHeldBreakFirst && f <= kHeldBreakLast) {
      adStatus = true;
      ins->stop();
    }
  }
  if (gametimeStart) timedeactive = true;
  if (once) saveFun();
}

void Ads::onResume() {
  if (auto ins = runningBreakInner(); ins && adStatus) {
    adStatus = false;
    ins->play();
  }
  timedeactive = false;
  soundFun_new();
}

// No key is handled by the game: the back key keeps what the platform does.
void Ads::handleKeys(int) {}

void Ads::isConnectionOn() {
  if (auto list = services.network.interfaces(); list && !list->empty()) {
    for (const auto& i : *list) {
      if (i.active) {
        hasWifi = true;
        break;
      }
      hasWifi = false;
    }
  }
  const bool gameStarted = once || myVar.monopen;
  if (hasWifi) {
    root().at("popUp").visible = false;
    if (myVar.monVal && gameStarted) {
      myVar.monVal = false;
      ++holdNumber_;
      if (gametimeStart) soundFun_new();
    }
    return;
  }
  if (!gameStarted) return;
  if (!myVar.monVal) ++holdNumber_;
  myVar.monVal = true;
  // The notice comes 2000 ms later, and only if the network has not been
  // found again meanwhile.
  after(2000, [this, hold = holdNumber_] {
    if (!myVar.monVal || hold != holdNumber_) return;
    services.audio.stopAll();
    root().at("popUp").visible = true;
  });
}

void Ads::nExitFun() {
  saveFun();
  services.lifecycle.exit();
}

// The notice's OK leaves the application, saving first as the exit button does.
void Ads::okBtnFun() { nExitFun(); }

}  // namespace velmoss

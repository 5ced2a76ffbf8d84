#include "shell/network_gate.hpp"

#include <chrono>

#include "shell/ads.hpp"

namespace velmoss {

using namespace std::chrono_literals;
using platform::EventType;
using platform::InputEvent;

namespace {

// The stretch of the advert break's animation that is held while the
// application is in the background.
constexpr int kHeldBreakFirst = 2;
constexpr int kHeldBreakLast = 88;

}  // namespace

NetworkGate::~NetworkGate() {
  // The services outlive the game object: nothing may call back into it.
  if (!installed_) return;
  auto& life = ads_.services.lifecycle;
  life.onActivate = nullptr;
  life.onDeactivate = nullptr;
  life.onKey = nullptr;
  ads_.services.network.setChangeHandler(nullptr);
}

void NetworkGate::startUp() {
  ads_.root().at("popUp").visible = false;
  // The notice's OK leaves; where the host cannot be left it has none, and
  // the notice stays until the network is found.
  ads_.root().at("popUp/okBtn").visible = ads_.services.lifecycle.canQuit();
  ads_.root().at("popUp/okBtn").on(EventType::Tap, "okBtnFun", [this](InputEvent&) { okBtnFun(); });
  ads_.hasWifi = false;
  isConnectionOn();
  installed_ = true;
  ads_.services.network.setChangeHandler([this] { isConnectionOn(); });
  // Every platform gets all three handlers: leaving the application must
  // save the game wherever it runs.
  auto& life = ads_.services.lifecycle;
  life.onActivate = [this] {
    handleActivate();
    onResume();
  };
  life.onDeactivate = [this] { handleDeactivate(); };
  life.onKey = [this](int key) { handleKeys(key); };
}

void NetworkGate::handleActivate() { ads_.services.lifecycle.setKeepAwake(true); }

void NetworkGate::handleDeactivate() {
  ads_.services.audio.stopAll();
  if (auto ins = ads_.countdown().runningBreakInner()) {
    const int f = ins->currentFrame();
    if (f >= kHeldBreakFirst && f <= kHeldBreakLast) {
      ads_.adStatus = true;
      ins->stop();
    }
  }
  if (ads_.gametimeStart) ads_.timedeactive = true;
  if (ads_.once) ads_.saveFun();
}

void NetworkGate::onResume() {
  if (auto ins = ads_.countdown().runningBreakInner(); ins && ads_.adStatus) {
    ads_.adStatus = false;
    ins->play();
  }
  ads_.timedeactive = false;
  ads_.soundFun_new();
}

// The back key keeps what the platform does; the one key of the game shows
// what can be tapped.
void NetworkGate::handleKeys(int key) {
  if (key == kShowSpotsKey) ads_.spots().show();
}

void NetworkGate::isConnectionOn() {
  if (auto list = ads_.services.network.interfaces(); list && !list->empty()) {
    for (const auto& i : *list) {
      if (i.active) {
        ads_.hasWifi = true;
        break;
      }
      ads_.hasWifi = false;
    }
  }
  MyVar& var = ads_.myVar;
  const bool gameStarted = ads_.once || var.monopen;
  if (ads_.hasWifi) {
    ads_.root().at("popUp").visible = false;
    if (var.monVal && gameStarted) {
      var.monVal = false;
      ++holdNumber_;
      if (ads_.gametimeStart) ads_.soundFun_new();
    }
    return;
  }
  if (!gameStarted) return;
  if (!var.monVal) ++holdNumber_;
  var.monVal = true;
  // The notice comes 2000 ms later, and only if the network has not been
  // found again meanwhile.
  ads_.root().after(2000ms, [this, hold = holdNumber_] {
    if (!ads_.myVar.monVal || hold != holdNumber_) return;
    ads_.services.audio.stopAll();
    ads_.root().at("popUp").visible = true;
  });
}

void NetworkGate::nExitFun() {
  ads_.saveFun();
  ads_.services.lifecycle.exit();
}

// The notice's OK leaves the application, saving first as the exit button does.
void NetworkGate::okBtnFun() { nExitFun(); }

}  // namespace velmoss

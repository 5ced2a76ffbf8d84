#include "shell/network_gate.hpp"

#include <chrono>

#include "platform/host/game_host.hpp"
#include "services/spots.hpp"
#include "shell/advert_countdown.hpp"
#include "state/game_values.hpp"
#include "state/my_var.hpp"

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
  auto& life = c_.services.lifecycle;
  life.onActivate = nullptr;
  life.onDeactivate = nullptr;
  life.onKey = nullptr;
  c_.services.network.setChangeHandler(nullptr);
}

void NetworkGate::startUp() {
  c_.root.at("popUp").visible = false;
  // The notice's OK leaves; where the host cannot be left it has none, and
  // the notice stays until the network is found.
  c_.root.at("popUp/okBtn").visible = c_.services.lifecycle.canQuit();
  c_.root.at("popUp/okBtn").on(EventType::Tap, "okBtnFun", [this](InputEvent&) { okBtnFun(); });
  c_.values.hasWifi = false;
  isConnectionOn();
  installed_ = true;
  c_.services.network.setChangeHandler([this] { isConnectionOn(); });
  // Every platform gets all three handlers: leaving the application must
  // save the game wherever it runs.
  auto& life = c_.services.lifecycle;
  life.onActivate = [this] {
    handleActivate();
    onResume();
  };
  life.onDeactivate = [this] { handleDeactivate(); };
  life.onKey = [this](int key) { handleKeys(key); };
}

void NetworkGate::handleActivate() { c_.services.lifecycle.setKeepAwake(true); }

void NetworkGate::handleDeactivate() {
  c_.services.audio.stopAll();
  if (auto ins = c_.countdown.runningBreakInner()) {
    const int f = ins->currentFrame();
    if (f >= kHeldBreakFirst && f <= kHeldBreakLast) {
      c_.values.adStatus = true;
      ins->stop();
    }
  }
  if (c_.values.gametimeStart) c_.values.timedeactive = true;
  if (c_.values.once) c_.progress.writeProgress();
}

void NetworkGate::onResume() {
  if (auto ins = c_.countdown.runningBreakInner(); ins && c_.values.adStatus) {
    c_.values.adStatus = false;
    ins->play();
  }
  c_.values.timedeactive = false;
  c_.sounds.soundFun_new();
}

// The back key keeps what the platform does; the one key of the game shows
// what can be tapped.
void NetworkGate::handleKeys(int key) {
  if (key == kShowSpotsKey) c_.spots.show();
}

void NetworkGate::isConnectionOn() {
  if (auto list = c_.services.network.interfaces(); list && !list->empty()) {
    for (const auto& i : *list) {
      if (i.active) {
        c_.values.hasWifi = true;
        break;
      }
      c_.values.hasWifi = false;
    }
  }
  MyVar& var = c_.record;
  const bool gameStarted = c_.values.once || var.monopen;
  if (c_.values.hasWifi) {
    c_.root.at("popUp").visible = false;
    if (var.monVal && gameStarted) {
      var.monVal = false;
      ++holdNumber_;
      if (c_.values.gametimeStart) c_.sounds.soundFun_new();
    }
    return;
  }
  if (!gameStarted) return;
  if (!var.monVal) ++holdNumber_;
  var.monVal = true;
  // The notice comes 2000 ms later, and only if the network has not been
  // found again meanwhile.
  c_.root.after(2000ms, [this, hold = holdNumber_] {
    if (!c_.record.monVal || hold != holdNumber_) return;
    c_.services.audio.stopAll();
    c_.root.at("popUp").visible = true;
  });
}

void NetworkGate::nExitFun() {
  if (c_.values.once) c_.progress.writeProgress();
  c_.services.lifecycle.exit();
}

// The notice's OK leaves the application, saving first as the exit button does.
void NetworkGate::okBtnFun() { nExitFun(); }

}  // namespace velmoss

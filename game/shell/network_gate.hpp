#pragma once
// The application's life cycle and the network gate: what happens when the
// game goes to the background and comes back, the notice `popUp` that holds
// a game while no network is found, and the two ways of leaving.
#include "context/context.hpp"

namespace velmoss {

class AdvertCountdown;
class Spots;

class NetworkGate {
 public:
  // What the gate works with: the root with its notice, the life-cycle and
  // network services, the record and the game-wide values, the sounds and
  // the saved game, the advert break that a leave pauses, the spots' key.
  struct Context {
    platform::Clip& root;
    PlatformServices& services;
    MyVar& record;
    GameValues& values;
    Sounds& sounds;
    Progress& progress;
    AdvertCountdown& countdown;
    Spots& spots;
  };
  explicit NetworkGate(const Context& context) : c_(context) {}
  ~NetworkGate();
  NetworkGate(const NetworkGate&) = delete;
  NetworkGate& operator=(const NetworkGate&) = delete;

  // The start-up frame's part: the notice hidden and armed, one check, and
  // the handlers of the network notice and of the life cycle installed.
  void startUp();

  void handleActivate();
  void handleDeactivate();
  void onResume();
  void handleKeys(int key);
  void isConnectionOn();
  void nExitFun();  // the exit button
  void okBtnFun();  // the notice's OK

 private:
  Context c_;
  bool installed_ = false;
  // Counts the network holds; a delayed notice belongs to one hold.
  unsigned holdNumber_ = 0;
};

}  // namespace velmoss

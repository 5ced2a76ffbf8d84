#pragma once
// The application's life cycle and the network gate: what happens when the
// game goes to the background and comes back, the notice `popUp` that holds
// a game while no network is found, and the two ways of leaving.
namespace velmoss {

class Ads;

class NetworkGate {
 public:
  explicit NetworkGate(Ads& ads) : ads_(ads) {}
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
  void nExitFun();   // the exit button
  void okBtnFun();   // the notice's OK

 private:
  Ads& ads_;
  bool installed_ = false;
  // Counts the network holds; a delayed notice belongs to one hold.
  unsigned holdNumber_ = 0;
};

}  // namespace velmoss

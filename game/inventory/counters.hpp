#pragma once
// The counted collectibles: sticks, blue, yellow and green pieces and
// batteries. The pieces of a kind share one slot of the strip whose text
// `gtxt` shows how many are held; the first piece brings the slot in with the
// full pick-up flight, later ones make a short flight and raise the count.
// One piece of code serves every kind; the house's items say what differs
// (house/items.hpp).
#include "context/context.hpp"
#include "house/items.hpp"
#include "state/my_var.hpp"

namespace platform {
class Clip;
}

namespace velmoss {

class Strip;

class Counters {
 public:
  // What the counted kinds work with: the root, the counts in the progress
  // record, the house's kinds and the strip that shows them.
  struct Context {
    platform::Clip& root;
    PlatformServices& services;
    MyVar& record;
    const House& house;
    InputLock& input;
    Strip& strip;
  };
  explicit Counters(const Context& context) : c_(context) {}

  // Shows the kind's count in its slot (SticktextFun and so on).
  void textFun(const CountedKind& k);
  void writeAll();
  // A press on the slot takes one piece off the count (CountFun1); a miss
  // gives it back (CountFun2).
  void countFun1(const CountedKind& k);
  void countFun2(const CountedKind& k);
  // The short flight of a piece after the first (StartFun1 and its steps).
  void startFun1(const CountedKind& k);
  // Takes the slot out of the strip when nothing is held any more or the set
  // is all placed (TakeFun).
  void takeFun(const CountedKind& k);

  // A press on the pick-up child of piece `n` (1-based) of the kind, in the
  // clip that offers it: the piece is taken once.
  void takePiece(const CountedKind& k, int n, platform::Clip& child);

 private:
  void startTween1(const CountedKind& k);
  void startTween2(const CountedKind& k);
  Context c_;
};

}  // namespace velmoss

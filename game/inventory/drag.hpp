#pragma once
// Dragging an item from the strip onto the scene and what the scene does
// with it. A press on a slot starts a drag of the flying copy (or, for an
// examinable item, opens the examine panel); the release is handed to the
// rule table; a matching rule spends the item, holds it until its target
// decides, or places one piece of a counted kind; a miss flies the copy back
// to where the finger pressed.
#include <string_view>

#include "context/context.hpp"
#include "inventory/counters.hpp"
#include "inventory/rules.hpp"
#include "platform/core/clip.hpp"

namespace velmoss {

class Strip;
struct GameValues;
struct Item;

class Drag {
 public:
  // What dragging works with: the root and the stage's pointer, the record
  // and the drag's game-wide values, the house's rules, the strip and the
  // counted kinds; the arrows and the clocks of play when the door opens.
  struct Context {
    platform::Clip& root;
    PlatformServices& services;
    MyVar& record;
    GameValues& values;
    const House& house;
    InputLock& input;
    Sounds& sounds;
    Ways& ways;
    PlayClocks& clocks;
    Strip& strip;
    Counters& counters;
  };
  explicit Drag(const Context& context) : c_(context) {}

  // Press handler of every slot; `at` is the press point on the stage.
  void pannalscontentclicks(platform::Clip& slot, platform::Point at);
  // Release handler, heard on the whole stage while a drag lasts.
  void hitfunscheck();
  void boolabcdstru();
  void coomonremo();
  void allhidefun();
  void showobjects();

  // The decision call-backs: a target that holds the dragged tool calls its
  // item's at a fixed frame of its animation; the tool is spent once the
  // flags say its work is done, else it flies back. A call-back with no such
  // tool held by a target does nothing.
  void brushfun() { decide("brushfun"); }
  void spannerfun() { decide("spannerfun"); }
  void sissorfun() { decide("sissorfun"); }
  // The same by the call-back's name (the house's decisions).
  void decide(std::string_view callback);

  // A completion check: once every part is set, sets the combined flag, then
  // drives its holder if that holder is on the stage now.
  void complete(const Completion& c);
  // The one an operation of Ads names ("Ball_Fun"); nothing for a name that is none.
  void complete(std::string_view name);

  // Ends item use and navigation for good (the exit door opens).
  void allremovedfuns();

  // The examine panel's close button.
  void btncloserfuns();

  // What a save must write so that the item on the finger counts as held: a
  // piece that the press took off its count is put back in the copy of the
  // record that is saved.
  void asHeld(MyVar& saved) const;

  // The drag's state, for the scene and for play scripts.
  int ans = 0;                       // the item id of the pressed slot
  int valx = 0, valy = 0;            // the press point: where a miss returns
  platform::ClipPtr anothermov;      // the pressed slot
  platform::ClipPtr dummymovieclip;  // the dragged clip: always `called`
  int copyId = 0;                    // the dragged copy's `id`
  int heldByTarget() const { return holding_; }

 private:
  void miss();
  void use(const Rule& r);
  void guardFor(int ms);
  // The examinable item may open the panel: it is closed or shows this item.
  bool panelLetsExamine(const Item& it) const;
  void examine(const Item& it);

  Context c_;
  const CountedKind* inHand_ = nullptr;  // a piece taken off its count by the press
  int holding_ = 0;                      // the item a target holds until it decides
};

}  // namespace velmoss

#pragma once
// The inventory strip `pannals`: the held list `array` (newest first), the
// pick-up of an item into it with the flight of its copy, the relayout of the
// held slots on their markers, taking an item out, and the strip's scrolling.
#include <functional>
#include <string_view>

#include "context/context.hpp"
#include "platform/core/clip.hpp"

namespace velmoss {

class Drag;

class Strip {
 public:
  // What the strip works with: the root it finds itself on, the held list
  // (a game-wide value), the house's items, the press of a slot (the drag).
  struct Context {
    platform::Clip& root;
    PlatformServices& services;
    GameValues& values;
    const House& house;
    InputLock& input;
    Sounds& sounds;
    Progress& progress;
    Drag& drag;
  };
  explicit Strip(const Context& context) : c_(context) {}

  // Hands item `id` to the player: it goes to the front of the held list and
  // the whole progress record is written and flushed, so that a kill at any
  // moment afterwards continues with the item held exactly once and the flag
  // that offered it set; then its copy flies from the finger to the middle of
  // the screen and into the strip. An id already held, or one that is no
  // item, adds nothing.
  void subtakeInv(int id);
  // The steps of the flight, each run by the end of the one before.
  void zoomfun1(platform::Clip& copy);
  void zoomfun2(platform::Clip& copy);
  void forloop2(platform::Clip& copy);

  // Slides the held slots onto their markers, in the held list's order; a
  // page that no held item is left on turns back to the last one that has.
  void funloop();
  // Places the held slots on their markers at once (the first arrival of a game).
  void layOutAtOnce();
  // Arms the 51 slots (their ids and their press) and the examine panel's
  // close button; arming twice changes nothing.
  void inventrys();

  // Takes item `id` out of the strip: its slot goes to (1500, 1500) in the
  // content, the id leaves the held list and the later items move up.
  void takeOut(int id);
  // The same for the item a spending drop used: its slot only moves to x = -500.
  void cutDragged(int id);
  // A consumer operation by its name (bottlefun, obj42TakeFun, ...): takes
  // out the item the catalogue names for it. False for a name that is none.
  bool consume(std::string_view op);

  // The scroll buttons: the column moves up by one page (mov_up1) or down
  // (mov_dwn), never past its first or fourth page, and always comes to rest
  // on a whole page, so that no slot stands cut by the window's edge.
  void armScrollButtons(platform::Clip& strip);
  void scrollUp();
  void scrollDown();

  // The page the column shows (0 the first), the page that holds place `k`
  // of the held list, and a slide of the column to a page that leaves input
  // as it is (the pick-up flights hold it off meanwhile).
  int pageShown() const;
  int pageOfPlace(std::size_t k) const;
  void showPage(int page, platform::Seconds over);
  // The page that holds the held item `id`, brought into view over `over`;
  // nothing for an item not held.
  void showItem(int id, platform::Seconds over);

  // The slot of an item (null when the strip is not on the stage).
  platform::ClipPtr slot(int id) const;
  // Which scroll button brings the slot of `id` into the strip's window:
  // +1 mov_up1, -1 mov_dwn, 0 none (it is in the window).
  int scrollToward(int id) const;

 private:
  platform::ClipPtr content() const;
  // Each held item's slot with the marker of its place in the held list.
  void eachHeldSlot(const std::function<void(platform::Clip& slot, platform::Clip& marker)>& fn);
  Context c_;
};

}  // namespace velmoss

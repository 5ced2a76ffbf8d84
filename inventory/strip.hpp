#pragma once
// The inventory strip `pannals`: the held list `array` (newest first), the
// pick-up of an item into it, taking an item out of it.
namespace velmoss {

class Ads;

class Strip {
 public:
  explicit Strip(Ads& ads) : ads_(ads) {}

  // Hands item `id` to the player: it goes to the front of the held list and
  // the whole progress record is written and flushed, so that a kill at any
  // moment afterwards continues with the item held exactly once and the flag
  // that offered it set. An id already held adds nothing.
  void subtakeInv(int id);
  // Takes item `id` out of the strip: its slot goes away from the strip's
  // window, the id leaves the held list and the later items move up.
  void takeOut(int id);

 private:
  Ads& ads_;
};

}  // namespace velmoss

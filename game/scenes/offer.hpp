#pragma once
// Handing over an item that lies in the scene: the pick-up child named after
// the item is hidden once its taken flag is set, otherwise a tap takes it.
// Wall views (loose items) and props share this one way of taking.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/clip.hpp"
#include "state/my_var.hpp"

namespace velmoss {

class Inventory;

// What a take does besides the common steps.
struct TakeSteps {
  // After the child is hidden, before its handler goes (an extra hide, a
  // consumer operation).
  std::function<void(Inventory&)> hidden;
  // After the item has been handed over.
  std::function<void(Inventory&)> handedOver;
};

// Offers `child` as the item its name hands over (the catalogue's pick-up
// child: "pencil" is item 1) under the tap handler `key`: hidden while the
// item's taken flag is set; otherwise it shows the hand pointer, and its
// first tap sets the flag, hides it, removes the handler and hands the item
// over (subtakeInv). False, and the child left alone, when its name hands
// over no item that is taken once.
bool offerItem(platform::Clip& child, const std::string& key, TakeSteps steps = {});

// Offers `child` as the counted piece its name hands over ("stick_2": the
// second stick): hidden once that piece is picked up, otherwise a press
// takes it (Counters::takePiece). False when its name is no piece of a
// counted kind.
bool offerPiece(platform::Clip& child);

// Whether `child`, offered under `key`, can be taken now.
bool offered(const platform::Clip& child, const std::string& key);

}  // namespace velmoss

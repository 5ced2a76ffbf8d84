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

class Ads;

// The flag written when the item whose pick-up child is `child` is taken:
// the child's name with "_taken" ("pencil" gives pencil_taken). Null when
// the record has no such flag.
bool MyVar::*takenFlag(std::string_view child);

// What a take does besides the common steps.
struct TakeSteps {
  // After the child is hidden, before its handler goes (an extra hide, a
  // consumer operation).
  std::function<void(Ads&)> hidden;
  // After the item has been handed over.
  std::function<void(Ads&)> handedOver;
};

// Offers `child` as item `id` under the tap handler `key`: hidden while the
// item's taken flag is set; otherwise it shows the hand pointer, and its
// first tap sets the flag, hides it, removes the handler and hands the item
// over (subtakeInv). A child whose name has no taken flag is left alone.
void offerItem(platform::Clip& child, int id, const std::string& key, TakeSteps steps = {});

// Offers `child` as piece `n` (from 1) of the counted kind whose slot is
// `slot`: hidden once that piece is picked up, otherwise a press takes it
// (Counters::takePiece). False when `slot` is no counted kind.
bool offerPiece(platform::Clip& child, int slot, int n);

// Whether `child`, offered under `key`, can be taken now.
bool offered(const platform::Clip& child, const std::string& key);

}  // namespace velmoss

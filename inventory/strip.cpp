/*
 * Adds items to the held list and takes them out, with a full save only after a pick-up.
 */
#include "inventory/strip.hpp"

#include <algorithm>
#include <string>

#include "shell/ads.hpp"
#include "state/save_game.hpp"

namespace velmoss {

void Strip::subtakeInv(int id) {
  auto& held = ads_.array;
  if (std::find(held.begin(), held.end(), id) != held.end()) return;
  ads_.playSound("Button");
  held.insert(held.begin(), id);
  writeSavedGame(ads_.myVar, ads_, ads_.services.store);
}

void Strip::takeOut(int id) {
  // A missing slot is skipped; the id still leaves the list.
  if (auto slot = ads_.root().find("pannals/content/md" + std::to_string(id))) {
    slot->x = 1500;
    slot->y = 1500;
  }
  std::erase(ads_.array, id);
}

}  // namespace velmoss

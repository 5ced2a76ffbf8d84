#include "inventory/strip.hpp"

#include <algorithm>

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

void Strip::remove(int id) { std::erase(ads_.array, id); }

}  // namespace velmoss

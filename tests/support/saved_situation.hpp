#pragma once
// What the solver is given of a game under way: the record as the game
// saves it (a full save into a store of the test's own, so the game's save
// is left alone), read back and mended as a continue does, and shown as the
// continued game shows it.
#include <string>

#include "app/solve.hpp"
#include "hints/live.hpp"
#include "inventory/restored_check.hpp"
#include "platform/os/store.hpp"
#include "shell/ads.hpp"
#include "state/save_game.hpp"

namespace testing_support {

inline velmoss::Situation savedSituation(const velmoss::SolvedHouse& house, velmoss::Ads& ads,
                                         platform::Store& scratch) {
  velmoss::MyVar record = ads.myVar;
  ads.drag().asHeld(record);
  scratch.clear();
  velmoss::writeSavedGame(record, ads, scratch);
  velmoss::MyVar var;
  velmoss::GameValues values;
  velmoss::readSavedGame(var, values, scratch, house.house->savedShape());
  velmoss::mendRestoredGame(*house.house, var, values);
  velmoss::Situation s = house.model->continued(var, values.array);
  // What the save does not keep, the stage shows: the panel's page, the
  // lids opened.
  velmoss::readStage(*house.model, ads.root(), s);
  return s;
}

// The saved keys that are not at their new-game value, one "KEY=VALUE"
// each: the state as a failure names it.
inline std::string savedKeys(const platform::Store& scratch) {
  std::string out;
  for (const auto& [key, value] : scratch.data()) {
    const std::string v = platform::describe(value);
    if (v == "false" || v == "0" || v == "[]") continue;
    out += (out.empty() ? "" : " ") + key + "=" + v;
  }
  return out;
}

}  // namespace testing_support

/*
 * Carries the saved game between the two records and the store, using the same field tables for
 * writing and reading. Reading then fills in some absent values and filters the held items. The
 * arrival frame is also written alone, without a flush, and canContinue relies on it.
 */
#include "state/save_game.hpp"

#include <algorithm>

#include "platform/os/store.hpp"

namespace velmoss {

void writeSavedGame(const MyVar& var, const GameValues& values, platform::Store& store) {
  saveFields<MyVar>(var, MyVar::fields(), store);
  saveFields<GameValues>(values, GameValues::fields(), store);
  store.flush();
}

void readSavedGame(MyVar& var, GameValues& values, const platform::Store& store) {
  restoreFields<MyVar>(var, MyVar::fields(), store);
  auto missing = restoreFields<GameValues>(values, GameValues::fields(), store);

  if (missing.count("timeCnt")) values.timeCnt = kAdvertBreakSeconds;
  // A clock part missing from the store is worked out from the seconds played: 125 gives minutes
  // from 2 and seconds from 5. Zero or less gives "0".
  const int played = std::max(values.timerunss, 0);
  if (missing.count("min")) values.min = played > 0 ? clockPart(played / 60) : "0";
  if (missing.count("sec")) values.sec = played > 0 ? clockPart(played % 60) : "0";

  // Ids out of range and repeats are dropped; the first of each stays, in order.
  std::vector<int> held;
  for (int id : values.array)
    if (id >= kFirstItem && id <= kLastHeldItem &&
        std::find(held.begin(), held.end(), id) == held.end())
      held.push_back(id);
  values.array = std::move(held);
}

std::optional<int> storedLastFrame(const platform::Store& store) {
  auto v = store.read("lastFrame");
  if (!v) return std::nullopt;
  auto* d = std::get_if<double>(&*v);
  if (!d) return std::nullopt;
  return wholeNumber(*d);
}

bool canContinue(const platform::Store& store) {
  if (!store.holdsData()) return false;
  auto frame = storedLastFrame(store);
  return frame && *frame >= 1;
}

void writeArrivalFrame(platform::Store& store, int frame) {
  store.write("lastFrame", static_cast<double>(frame));
}

}  // namespace velmoss

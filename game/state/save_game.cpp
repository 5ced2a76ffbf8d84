/*
 * Copies the progress record and the game-wide values to and from a key-value store. A full write
 * saves both field tables and then flushes. A full read restores both against one joined list of
 * ranges, then mends the countdown, the clock texts and the held items, which need more than a
 * plain default. The single key `lastFrame` can also be read or written alone, and it decides
 * whether play can continue.
 */
#include "state/save_game.hpp"

#include <algorithm>

#include "platform/os/store.hpp"

namespace velmoss {

namespace {

// A frame of the main timeline, as any clip's frames go.
constexpr double kLastFrameOfAClip = (1 << 24) - 1;

// At 7 points a second the score bound is 2,100,000,000, which still fits a 32-bit int.
constexpr SavedRange kRanges[] = {
    {"lastFrame", 0, kLastFrameOfAClip},
    {"timerunss", 0, kMostSecondsPlayed},
    {"score", 0, double(kMostSecondsPlayed) * kScorePerSecond},
    {"timeCnt", 0, kAdvertBreakSeconds},
};

// A clock part as the clock writes it: decimal digits, at most eight.
bool clockText(const std::string& s) {
  return !s.empty() && s.size() <= 8 && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::span<const SavedRange> savedRanges() { return kRanges; }

const SavedRange* savedRange(std::string_view name, const SavedShape& house) {
  for (const auto& r : kRanges)
    if (r.name == name) return &r;
  for (const auto& r : house.ranges)
    if (r.name == name) return &r;
  return nullptr;
}

void writeSavedGame(const MyVar& var, const GameValues& values, platform::Store& store) {
  saveFields<MyVar>(var, MyVar::fields(), store);
  saveFields<GameValues>(values, GameValues::fields(), store);
  store.flush();
}

void readSavedGame(MyVar& var, GameValues& values, const platform::Store& store, const SavedShape& house) {
  std::vector<SavedRange> ranges(std::begin(kRanges), std::end(kRanges));
  ranges.insert(ranges.end(), house.ranges.begin(), house.ranges.end());
  restoreFields<MyVar>(var, MyVar::fields(), store, ranges);
  auto missing = restoreFields<GameValues>(values, GameValues::fields(), store, ranges);

  if (missing.count("timeCnt")) values.timeCnt = kAdvertBreakSeconds;
  const int played = values.timerunss;
  // The restored seconds are the source here: 125 played hands 2 to the minutes and 5 to the
  // seconds.
  if (missing.count("min") || !clockText(values.min)) values.min = played > 0 ? clockPart(played / 60) : "0";
  if (missing.count("sec") || !clockText(values.sec)) values.sec = played > 0 ? clockPart(played % 60) : "0";

  std::vector<int> held;
  // The first of repeated ids stays, so the order holds: 3, 60, 3, 7 becomes 3, 7 when the house
  // allows both.
  for (int id : values.array)
    if (id >= kFirstItem && id <= kLastItem && (!house.holdable || house.holdable(id)) &&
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

void writeArrivalFrame(platform::Store& store, int frame) { store.write("lastFrame", static_cast<double>(frame)); }

}  // namespace velmoss

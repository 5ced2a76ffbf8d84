#include "state/save_game.hpp"

#include <algorithm>

#include "platform/os/store.hpp"

namespace velmoss {

namespace {

// A close-up of a wall view is m1 to m8; 0 when none is open.
constexpr int kMostCloseUps = 8;
// A frame of the main timeline, as any clip's frames go.
constexpr double kLastFrameOfAClip = (1 << 24) - 1;

constexpr SavedRange kRanges[] = {
    {"lastFrame", 0, kLastFrameOfAClip},
    {"TopCount", 0, kMostCloseUps},
    // A piece is 1 once picked up; a kind's count is at most its pieces.
    {"stick1", 0, 1}, {"stick2", 0, 1}, {"stick3", 0, 1},
    {"blue1", 0, 1}, {"blue2", 0, 1},
    {"yellow1", 0, 1}, {"yellow2", 0, 1},
    {"green1", 0, 1}, {"green2", 0, 1},
    {"battery1", 0, 1}, {"battery2", 0, 1}, {"battery3", 0, 1}, {"battery4", 0, 1},
    {"StickCount", 0, 3}, {"BlueCount", 0, 2}, {"YellowCount", 0, 2}, {"GreenCount", 0, 2},
    {"BatteryCount", 0, 4},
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

const SavedRange* savedRange(std::string_view name) {
  for (const auto& r : kRanges)
    if (r.name == name) return &r;
  return nullptr;
}

void writeSavedGame(const MyVar& var, const GameValues& values, platform::Store& store) {
  saveFields<MyVar>(var, MyVar::fields(), store);
  saveFields<GameValues>(values, GameValues::fields(), store);
  store.flush();
}

void readSavedGame(MyVar& var, GameValues& values, const platform::Store& store) {
  restoreFields<MyVar>(var, MyVar::fields(), store, kRanges);
  auto missing = restoreFields<GameValues>(values, GameValues::fields(), store, kRanges);

  if (missing.count("timeCnt")) values.timeCnt = kAdvertBreakSeconds;
  const int played = values.timerunss;
  if (missing.count("min") || !clockText(values.min)) values.min = played > 0 ? clockPart(played / 60) : "0";
  if (missing.count("sec") || !clockText(values.sec)) values.sec = played > 0 ? clockPart(played % 60) : "0";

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

#pragma once
// The monkey: the real game headless, with all its content, driven by a
// seeded stream of random events (taps on and beside its controls, drags
// from the inventory strip, waits, the application leaving and coming back,
// the network going and coming, the video-advert network answering, a
// restart as after a kill) while it checks, frame by frame:
//
//   - the process neither crashes nor trips a sanitizer;
//   - the input lock is never on for more than 5 s while no tween runs,
//     nothing plays and the application is in front;
//   - the held list never holds an id twice, nor one the house does not let a player hold;
//   - every held item's taken flag is set;
//   - after every flush the save on disk reads back as what was flushed;
//   - the game never asks for a clip that the scene does not hold.
//
// Its moves lean towards the arrows between the wall views, the strip and
// what each wall view offers (more so in a view where the run has stayed
// less than its share), and now and then it starts again from a game saved
// along the way out ("savedgame N": the game as the escape's step N leaves
// it, tests/scripts/steps/escape, made the first time one is asked for), so
// that the whole house is shaken, not only its first room. The summary says
// what share of the events ended in each wall view and close-up.
//
// Each event is written as play-script lines, so that a failure can be
// shrunk to the shortest script that still shows it and replayed.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/game_app.hpp"

namespace velmoss {

// One event: the play-script lines that make it.
using MonkeyEvent = std::vector<std::string>;

struct MonkeyFailure {
  std::string kind;  // lock, held, taken, store, missing, script, crash
  std::string message;
};

// Random numbers that come out the same from every standard library.
class MonkeyDice {
 public:
  explicit MonkeyDice(std::uint64_t seed) : g_(seed) {}
  std::uint64_t below(std::uint64_t n) { return n ? g_() % n : 0; }
  double unit() { return static_cast<double>(g_() >> 11) * 0x1.0p-53; }
  double between(double lo, double hi) { return lo + (hi - lo) * unit(); }

 private:
  std::mt19937_64 g_;
};

// The game on a save folder of its own (removed with it), driven one event
// at a time with every invariant checked after each line and each frame.
class Monkey {
 public:
  Monkey(const AppOptions& options, const platform::Settings& settings);
  ~Monkey();
  Monkey(const Monkey&) = delete;
  Monkey& operator=(const Monkey&) = delete;

  bool start();
  // Runs an event's lines; the first failure they show, which stays.
  std::optional<MonkeyFailure> run(const MonkeyEvent& event);
  // A new event, made from what the game shows now.
  MonkeyEvent next(MonkeyDice& dice);

  GameApp& app();
  const std::map<std::string, long>& counts() const;  // events by kind
  double gameSeconds() const;
  const std::set<int>& unmappedItems() const;          // held ids with no taken flag known
  const std::map<std::string, long>& screens() const;  // events that ended on each screen
  // ... and in each view: a wall view's label, "LABEL/mN" with its close-up N open.
  const std::map<std::string, long>& views() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

struct MonkeyOptions {
  std::uint64_t seed = 1;
  long events = 10000;
  std::string replay;          // play-script events to replay instead of random ones
  double shrinkSeconds = 120;  // time given to shrinking a failure
  std::string failureScript;   // where the shortest failing script goes ("" : beside the temp folder)
};

// 0 when every invariant held; 1 with the seed, the failure and the
// shortest script that shows it on stdout; 3 when the game cannot start.
int runMonkey(const AppOptions& app, const platform::Settings& settings, const MonkeyOptions& options);

}  // namespace velmoss

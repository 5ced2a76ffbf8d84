#pragma once
// The saved game in the store "velmoss": every saved field of the progress
// record and of the game-wide values, each under a key equal to its name.
// Flags are stored as flags, whole numbers and numbers as numbers, texts as
// texts and the held items as a list of numbers.
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "state/game_values.hpp"
#include "state/my_var.hpp"

namespace platform {
class Store;
}

namespace velmoss {

// Writes every key of a full save (whatever changed) and flushes the store.
void writeSavedGame(const MyVar& var, const GameValues& values, platform::Store& store);

// What the house played gives the shape of a saved game: the ranges of the
// record's fields whose bounds are its own (the open close-up, the pieces
// and counts of its counted kinds), and the item ids it lets a player hold.
struct SavedShape {
  std::vector<SavedRange> ranges;
  std::function<bool(int)> holdable;
};

// Reads every key of a full save back into its field. A key that is missing,
// holds a value of the wrong type (or one the store cannot hold: it reads as
// missing) or a number outside its range (savedRanges() and the house's)
// restores what a new game has: false, 0, an empty held list, a countdown
// of 480 seconds, and the clock texts of the restored seconds played ("0"
// each when there are none); so does a clock text that is not one to eight
// digits. Held items the house does not let a player hold, and repeated
// ones, are dropped.
void readSavedGame(MyVar& var, GameValues& values, const platform::Store& store, const SavedShape& house);

// The range of every saved number whose bounds are the shell's (the view
// shown, the clock, the score, the countdown); the house adds its own.
std::span<const SavedRange> savedRanges();
const SavedRange* savedRange(std::string_view name, const SavedShape& house = {});

// The seconds of play a saved game may hold (nearly ten years), so that the
// clock and the score, 7 points a second, never run past what they can count.
inline constexpr int kMostSecondsPlayed = 300'000'000;

// The store's `lastFrame` as a whole number, when it holds one.
std::optional<int> storedLastFrame(const platform::Store& store);

// The title offers to continue when the store holds data and its `lastFrame`
// is 1 or more.
bool canContinue(const platform::Store& store);

// The write made on every arrival in a wall view; not flushed.
void writeArrivalFrame(platform::Store& store, int frame);

// The ids that have a slot in the strip: what a house may make items of.
inline constexpr int kFirstItem = 1;
inline constexpr int kLastItem = 51;

}  // namespace velmoss

#pragma once
// The game-wide values that the main game object keeps beside the progress
// record: the held items, the clock and score, the advert countdown and the
// flags of a game under way, of the sound and of dragging.
//
// VELMOSS_GAME_VALUES is the one list of them: it declares the members with
// their start-up values and builds the table that resets them for a new game,
// saves and restores the saved ones and looks them up by name.
// Each entry: X(C++ type, name, kind, saved, after play-again, start-up value, meaning).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/field_table.hpp"

#define VELMOSS_GAME_VALUES(X)                                                                                      \
  X(std::vector<int>, array, List, true, Start, , "the items held, newest first (their ids)")                       \
  X(int, total, Integer, false, Start, 51, "the number of item slots md1 to md51")                                  \
  X(bool, once, Flag, false, Start, false, "the first-arrival set-up has run in this game")                         \
  X(int, score, Integer, true, Start, 0, "the points shown on the end screen, 7 a second played")                   \
  X(int, timerunss, Integer, true, Start, 0, "the seconds played")                                                  \
  X(std::string, min, Text, true, Start, "0", "the minutes as the clock shows them")                                \
  X(std::string, sec, Text, true, Start, "0", "the seconds as the clock shows them")                                \
  X(bool, gametimeStart, Flag, false, Start, false, "a game is under way")                                          \
  X(double, timeCnt, Number, true, Kept, 0, "the seconds left until the next advert break")                         \
  X(bool, timedeactive, Flag, false, Kept, false, "the application is in the background while a game is under way") \
  X(bool, adStatus, Flag, false, Kept, false, "a deactivation held the advert break's animation")                   \
  X(bool, bg_mut, Flag, false, Start, false, "the music is off")                                                    \
  X(bool, ef_mut, Flag, false, Start, false, "the sound effects are off")                                           \
  X(bool, mutStart, Flag, false, Start, false, "the pause panel is open")                                           \
  X(bool, menustart, Flag, false, Kept, false, "the menu panel is open (nothing reads it)")                         \
  X(bool, gametimePause, Flag, false, Kept, false,                                                                  \
    "play is paused by the pause panel: the clock and the countdown wait")                                          \
  X(bool, coomonboo, Flag, false, Start, false, "an item is on the finger (a drag under way)")                      \
  X(bool, abcdefgh, Flag, false, Start, false, "a drop is being settled: the next release is ignored")              \
  X(bool, DragClip, Flag, false, Start, false, "the examine panel is open: wall-view rules do not count")           \
  X(bool, hasWifi, Flag, false, Kept, false, "the last network check found a network")

namespace velmoss {

// Seconds of unpaused play between two advert breaks; a new game's countdown.
inline constexpr double kAdvertBreakSeconds = 480;
// Points for every second played.
inline constexpr int kScorePerSecond = 7;

struct GameValues {
#define VELMOSS_DECLARE(type, name, kind, saved, again, start, meaning) type name{start};
  VELMOSS_GAME_VALUES(VELMOSS_DECLARE)
#undef VELMOSS_DECLARE

  static std::span<const Field<GameValues>> fields();
  static const Field<GameValues>* field(std::string_view name);

  // The values the start-up frame sets.
  void startUpValues();
  // The values for a new game after the end screen; some are kept.
  void resetvaribl();
};

// One part of the clock as it is shown: decimal, at least two digits.
std::string clockPart(int value);

}  // namespace velmoss

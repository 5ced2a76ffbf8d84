#pragma once
// The swap puzzles: a row of picture tiles put in order by swapping pairs.
// A tap selects a tile (it glows), a tap on one of its partners swaps the
// two (they slide across and exchange pictures), any other tap cancels the
// selection. When every tile k shows picture k (its frame k) the puzzle
// opens and offers its reward. One behaviour serves every swap puzzle; the
// house's row (house/puzzles.hpp) says what differs: the tiles, their start
// pictures and partners, what else the opening needs, the slots a puzzle is
// filled through first and the reward.
//
// Frames of a puzzle clip: 1 closed (tap spot `cc`); the slots (if it has
// any); the tiles; the opening, input off from its first frame to the one
// before the rest frame "a3" with the reward.
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "house/fact.hpp"
#include "house/house.hpp"
#include "platform/core/clip.hpp"

namespace velmoss {

class House;

class SwapPuzzle : public platform::Behaviour {
 public:
  SwapPuzzle(platform::Clip& c, const SwapRow& row);
  const SwapRow& row() const { return row_; }

  void clickfun1();    // offers `cc`
  void cc_fun1();      // a tap on `cc`: to the next frame
  void MoveFun1();     // offers the tiles, each at its start picture
  void fun1(int num);  // a tap on tile `num`
  void endFun();       // one of the two slides of a swap has ended
  void checkFun();     // opens it when every tile is in place

  // The selected tile and its chosen partner (0: none).
  int temp() const { return temp_; }
  int secondclip() const { return second_; }

 private:
  struct Tile {
    platform::ClipPtr clip;
    int num = 0;
    double dx = 0, dy = 0;  // home position
    int fm = 0;             // picture shown when its swap began
  };
  void slots();
  void tilesFrame();
  void rest();
  int restFrame() const;
  Tile* tile(int num);
  void clearSelection();

  const SwapRow& row_;
  std::vector<Tile> tiles_;
  int temp_ = 0, second_ = 0;
  int correctCount_ = 0;
  int GlowCount_ = 0;
};

void installSwapPuzzles(platform::Library& library, const House& house);
std::vector<std::string> checkSwapPuzzles(const platform::Library& library, const House& house);

}  // namespace velmoss

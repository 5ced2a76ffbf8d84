#pragma once
// The swap puzzles: a row of picture tiles put in order by swapping pairs.
// A tap selects a tile (it glows), a tap on one of its partners swaps the
// two (they slide across and exchange pictures), any other tap cancels the
// selection. When every tile k shows picture k (its frame k) the puzzle
// opens and offers its reward. One behaviour serves both puzzles; a row says
// what differs: the tiles, their start pictures and partners, what else the
// opening needs, the coin slots the battery puzzle is filled through first,
// the frames and the reward.
//
// Frames of a puzzle clip: 1 closed (tap spot `cc`); the coin slots (battery
// puzzle only); the tiles; the opening from `off` to `on`; the rest frame
// "a3" with the reward.
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/clip.hpp"
#include "house/fact.hpp"
#include "scenes/reveal_prop.hpp"

namespace velmoss {

constexpr int kMaxTiles = 6;

struct SwapRow {
  std::string_view name{};  // the class name of its symbol
  int tiles = 0;            // m1 .. m<tiles>
  // The picture (frame) each tile shows whenever the tiles are shown anew.
  std::array<int, kMaxTiles> start{};
  // The tiles each tile may swap with (0: none).
  std::array<std::array<int, 2>, kMaxTiles> partners{};
  Fact needs{};                 // must hold as well before it opens
  bool MyVar::*solved = nullptr;
  // Coin slots d1.. before the tiles: slot k shows the start picture of
  // tile k and is visible once its flag is set; `slotsDone` moves on to the
  // tiles. slotFrame 0: none.
  int slotFrame = 0;
  std::array<bool MyVar::*, 5> slotFlags{};
  bool MyVar::*slotsDone = nullptr;
  int tileFrame = 0;
  int off = 0, on = 0, rest = 0;  // the opening: input off, on, and the rest frame "a3"
  PropItem item{};                // offered at rest
  std::array<PropPiece, 4> pieces{};  // counted pieces offered at rest, in this order

  bool isPartner(int a, int b) const;
};

std::span<const SwapRow> swapRows();
const SwapRow* swapRow(std::string_view name);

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
  Tile* tile(int num);
  void clearSelection();

  const SwapRow& row_;
  std::vector<Tile> tiles_;
  int temp_ = 0, second_ = 0;
  int correctCount_ = 0;
  int GlowCount_ = 0;
};

void installSwapPuzzles(platform::Library& library);
std::vector<std::string> checkSwapPuzzles(const platform::Library& library);

}  // namespace velmoss

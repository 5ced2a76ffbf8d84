#pragma once
// The puzzles of a house (puzzles.json): each row is a puzzle clip, known by
// the class name of its symbol, of one kind: a number-wheel lock, a swap
// puzzle, the dial, the keypad with the front door and its cover, the phone
// puzzle, the tap sequence, a passage to another view. How each kind plays
// is code (scenes/); the row holds what differs: its codes and orders, the
// facts it needs and sets, what it offers.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "house/fact.hpp"

namespace velmoss {

// A number-wheel lock: wheels d1, d2, ... (a wheel shows the digit of its
// frame); it opens once every wheel shows its digit of the code and its clue
// has been found.
struct LockRow {
  std::string name;
  std::string code;             // as the player reads it off the clue ("9446")
  std::vector<int> solution;    // the digit of each wheel, d1 first
  bool MyVar::*clue = nullptr;  // the clue has been found: the lock may open
  bool MyVar::*solved = nullptr;
  std::string consumes;  // a consumer operation run when it is solved ("" for none)
  std::string item;      // the pick-up child offered on its last frame
  int wheels() const { return static_cast<int>(solution.size()); }
};

// A row of picture tiles put in order by swapping partners; tile k is in
// place when it shows picture k.
struct SwapRow {
  std::string name;
  std::vector<int> start;                  // the picture each tile shows anew
  std::vector<std::vector<int>> partners;  // the tiles each may swap with
  Fact needs{};                            // must hold as well before it opens
  bool MyVar::*solved = nullptr;
  // Slots d1.. filled before the tiles: slot k shows the start picture of
  // tile k once its flag is set; `slotsDone` moves on to the tiles.
  std::vector<bool MyVar::*> slots;
  bool MyVar::*slotsDone = nullptr;
  std::vector<std::string> offers;  // pick-up children offered at rest
  int tiles() const { return static_cast<int>(start.size()); }
  bool isPartner(int a, int b) const;
  // Its frames: 1 closed, the slots (if any), the tiles, the opening, the
  // rest frame "a3".
  int slotFrame() const { return slots.empty() ? 0 : 2; }
  int tileFrame() const { return slots.empty() ? 2 : 3; }
};

// The dial: two wheels Fwd1 and Bwd1, and at each step the pair of their
// labels the set button wants.
struct DialRow {
  std::string name;
  std::vector<std::pair<std::string, std::string>> steps;
  std::string fwdStart, bwdStart;   // where the wheels stand whenever it is shown anew
  std::vector<bool MyVar::*> sets;  // set when the last step is done; all set: solved
};

// The keypad: the code, as it is typed.
struct KeypadRow {
  std::string name;
  std::string code;
  bool MyVar::*solved = nullptr;
};

// The front door the keypad opens: open (it ends the game) once `opensWhen`
// holds; the brush that uncovered the keypad is spent on the frame `at`.
struct DoorRow {
  std::string name;
  Fact opensWhen{};
  std::string consumes;
  std::string at;
};

// The cover over the keypad, brushed open by a held tool that it decides.
struct CoverRow {
  std::string name;
  std::string decides;
};

// The phone puzzle: spots d1.. that spin away when tapped, lighting their
// symbols s1..; all tapped, the symbols gather on `gatherOn` and the puzzle
// gives way to what it offers.
struct PhoneRow {
  std::string name;
  int spots = 0;
  std::string gatherOn;
  bool MyVar::*solved = nullptr;
  std::string item;
};

// The tap sequence: buttons tapped in one order, taken only once the clue
// has been seen.
struct TapsRow {
  std::string name;
  std::vector<std::string> order;
  bool MyVar::*clue = nullptr;
  bool MyVar::*solved = nullptr;
  std::string consumes;  // run as it opens ("" for none)
  std::string item;
  std::vector<std::string> buttons() const;  // each button once, in the order first tapped
};

// A way to another view: closed on frame 1; once its holder moves it to
// frame 2, a tap on its `cc` takes the player to `to`.
struct WayRow {
  std::string name;
  std::string to;
};

}  // namespace velmoss

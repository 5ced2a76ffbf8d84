#pragma once
// The story of every close-up of the house and of every page of the examine
// panel: the steps that change what it shows, in the order of a game. The
// wall-picture and the layout tests walk them through.
#include <string>
#include <vector>

#include "shell/ads.hpp"

namespace velmoss {

struct Story {
  const char* label;
  const char* holder;
  int k;
  // The steps that change what the close-up shows, in the order of a game;
  // each step names the facts that come to hold together. None: a close-up
  // whose look never changes (a clue to read).
  std::vector<std::vector<const char*>> steps;
};

inline const Story kStories[] = {
    // ---- "main" ----
    {"main", "dor1", 1, {{"pipe_hit"}, {"stick1"}}},         // the stove: pipe in, door open, stick out
    {"main", "dor1", 2, {{"key_hit"}}},                      // the hatch: the key turned, open
    {"main", "dor1", 3, {{"key1_hit"}, {"net_taken"}}},      // the cupboard: open on the net
    {"main", "dor1", 4, {{"tape_hit"}, {"click1"}}},         // the crank: handle on, turned
    {"main", "dor1", 5, {{"crowbar_hit"}, {"pipe_taken"}}},  // the crate: lid off on the pipe
    {"main", "dor1", 6, {{"click1"}, {"coin1_taken"}}},      // the drawer the crank opens
    {"main", "dor1", 7, {{"key_taken"}, {"bottle_taken"}}},  // the shelf
    {"main", "dor1", 8, {{"open_hit"}, {"pencil_taken"}}},   // the red box
    // ---- "f1" ----
    {"f1", "dor2", 1, {}},  // the clue to the keypad
    // The keypad's cover shuts again whenever the close-up is left, and the
    // code entered opens the front door onto the end screen.
    {"f1", "dor2", 2, {}},
    {"f1", "dor2", 3, {{"click2"}, {"chese_taken"}}},           // the meat safe
    {"f1", "dor2", 4, {{"sclo_hit", "swap"}, {"book_taken"}}},  // the bookcase
    {"f1", "dor2", 5, {{"paper_hit"}, {"paper1_taken"}}},       // the frame the paper is rubbed on
    // ---- "f2" ----
    {"f2", "dor3", 1, {{"puzzle"}, {"stick2"}}},                       // the dial
    {"f2", "dor3", 2, {{"pencil_hit"}}},                               // the pad the pencil shades
    {"f2", "dor3", 3, {{"sissor_hit"}, {"click3"}, {"coin2_taken"}}},  // the tied sack
    {"f2", "dor3", 4, {}},                                             // the card of the dice pairs
    {"f2", "dor3", 5, {{"paper_taken"}}},                              // the paper on the board
    // ---- "f3" ----
    {"f3", "dor4", 1, {{"coin3_taken"}}},                            // the vase
    {"f3", "dor4", 2, {{"photo_taken"}}},                            // the photo on the chest of drawers
    {"f3", "dor4", 3, {{"clue1", "countclick"}, {"hammer_taken"}}},  // the buttons
    {"f3", "dor4", 4, {{"net_hit"}, {"pasi_taken"}}},                // the fish tank
    {"f3", "dor4", 5, {{"wood_hit"}, {"magnet_taken"}}},             // the shelf
    // ---- "f4" ----
    {"f4", "dor5", 1, {{"truck_taken"}, {"truck_hit"}, {"sclo_taken"}}},  // the garage
    {"f4", "dor5", 2, {{"bottle_hit"}, {"ball_taken"}}},                  // the tube
    {"f4", "dor5", 3, {{"click13", "num236"}, {"handle_taken"}}},         // the handle lock
    {"f4", "dor5", 4, {{"round_hit"}, {"sclo_hit"}}},                     // the socket of the medallion
    {"f4",
     "dor5",
     5,  // the ring board of coloured balls
     {{"blue1_hit"},
      {"blue2_hit"},
      {"yellow1_hit"},
      {"yellow2_hit"},
      {"green1_hit"},
      {"green2_hit", "balls_hit"},
      {"stick3"}}},
    {"f4", "dor5", 6, {{"hidden"}, {"phone_taken"}}},  // the phone box
    {"f4", "dor5", 7, {{"click4"}, {"sim_taken"}}},    // the toy box
    // ---- "f5" ----
    {"f5", "dor6", 1, {{"knife_hit"}, {"coin4_taken"}}},  // the parcel
    {"f5",
     "dor6",
     2,  // the coin box
     {{"coin1_hit"},
      {"coin2_hit"},
      {"coin3_hit"},
      {"coin4_hit"},
      {"coin5_hit", "coin_hit"},
      {"swap1"},
      {"battery1"},
      {"battery2"},
      {"battery3"},
      {"battery4"}}},
    {"f5", "dor6", 3, {{"mouseclick", "smily"}, {"opens_taken"}}},                                    // the opens lock
    {"f5", "dor6", 4, {{"pencil_hit", "deer"}, {"opener_taken"}}},                                    // the opener lock
    {"f5", "dor6", 5, {{"note_hit"}, {"click6"}, {"mouseclick"}}},                                    // the music stand
    {"f5", "dor6", 6, {{"stick1_hit"}, {"stick2_hit"}, {"stick3_hit", "stick_hit"}, {"box_taken"}}},  // the stick holes
    {"f5", "dor6", 7, {{"sissor_taken"}}},                                                            // the scissors
    // ---- "f6" ----
    {"f6", "dor7", 1, {{"chese_hit"}, {"coin5_taken"}}},  // the mousetrap
    {"f6", "dor7", 2, {{"magnet_hit"}, {"key1_taken"}}},  // the grating over the key
};

// The story of every page of the examine panel: the examined item and the
// steps that change what its page shows, up to the reward that spends it.
struct PageStory {
  int item;
  std::vector<std::vector<const char*>> steps;
};

inline const PageStory kPageStories[] = {
    {7, {{"opener_hit"}}},   // the bottle: the cap off on the bottle
    {10, {}},                // the order of the taps
    {11, {{"click8"}}},      // the book: open on the notes
    {12, {{"hammer_hit"}}},  // the elephant: broken on the medallion
    {19,                     // the photo: turned, its nuts off, open on the pieces
     {{"click5"}, {"spanner1_hit"}, {"spanner2_hit"}, {"spanner3_hit", "spanner_hit"}, {"yellow1"}}},
    {21, {{"sissor1_hit"}, {"green1"}}},  // the purse: cut open on the pieces
    {23,                                  // the truck: its hatch open, its batteries in, open on the car
     {{"click7"}, {"battery1_hit"}, {"battery2_hit"}, {"battery3_hit"}, {"battery4_hit", "battery_hit"}}},
    {24, {{"sissor2_hit"}}},             // the tape: cut off the glue
    {34, {{"click9"}, {"brush1_hit"}}},  // the chest: open on the dust, swept
    {41,                                 // the phone: back off, battery out, card in, on, the message
     {{"click10"}, {"click11"}, {"sim_hit"}, {"click12"}, {"click13"}}},
};

// The instance name of the story's close-up in its wall.
inline std::string closeUpIn(Ads& ads, const Story& s) {
  const View* v = ads.house().view(s.label);
  const CloseUp* c = v ? v->closeUp(s.k) : nullptr;
  return c ? c->name : "m" + std::to_string(s.k);
}

}  // namespace velmoss

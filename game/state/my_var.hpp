#pragma once
// MyVar: the player's progress. Every scene element reads and writes these
// fields by name; clips keep no progress of their own and rebuild their look
// from here each time they are shown.
//
// VELMOSS_MYVAR_FIELDS is the one list of fields: it declares the members and
// builds the table that resets, saves, restores and looks them up by name.
// Each entry: X(C++ type, name, kind, saved, on reset).
#include <span>
#include <string>
#include <string_view>

#include "state/field_table.hpp"

namespace platform {
class Store;
}

#define VELMOSS_MYVAR_FIELDS(X) \
  /* flags of the current run, not saved */ \
  X(int, bgf, Integer, false, SetOne) \
  X(bool, monopen, Flag, false, Start) \
  X(bool, monVal, Flag, false, Start) \
  X(bool, Hint_clicked, Flag, false, Start) \
  X(bool, yes_Clicked, Flag, false, Start) \
  X(bool, no_Clicked, Flag, false, Start) \
  X(bool, screenDismiss, Flag, false, Start) \
  /* the current view */ \
  X(int, lastFrame, Integer, true, Start) \
  X(int, TopCount, Integer, true, Start) \
  X(bool, HitClip, Flag, true, Start) \
  /* collectible pieces: 1 once picked up */ \
  X(int, stick1, Integer, true, Start) \
  X(int, stick2, Integer, true, Start) \
  X(int, stick3, Integer, true, Start) \
  X(int, blue1, Integer, true, Start) \
  X(int, blue2, Integer, true, Start) \
  X(int, yellow1, Integer, true, Start) \
  X(int, yellow2, Integer, true, Start) \
  X(int, green1, Integer, true, Start) \
  X(int, green2, Integer, true, Start) \
  X(int, battery1, Integer, true, Start) \
  X(int, battery2, Integer, true, Start) \
  X(int, battery3, Integer, true, Start) \
  X(int, battery4, Integer, true, Start) \
  /* collectible pieces held now */ \
  X(int, StickCount, Integer, true, Start) \
  X(int, BlueCount, Integer, true, Start) \
  X(int, YellowCount, Integer, true, Start) \
  X(int, GreenCount, Integer, true, Start) \
  X(int, BatteryCount, Integer, true, Start) \
  /* items taken */ \
  X(bool, pencil_taken, Flag, true, Start) \
  X(bool, crowbar_taken, Flag, true, Start) \
  X(bool, net_taken, Flag, true, Start) \
  X(bool, coin1_taken, Flag, true, Start) \
  X(bool, key_taken, Flag, true, Start) \
  X(bool, pipe_taken, Flag, true, Start) \
  X(bool, bottle_taken, Flag, true, Start) \
  X(bool, wood_taken, Flag, true, Start) \
  X(bool, paper1_taken, Flag, true, Start) \
  X(bool, book_taken, Flag, true, Start) \
  X(bool, eliphant_taken, Flag, true, Start) \
  X(bool, chese_taken, Flag, true, Start) \
  X(bool, coin2_taken, Flag, true, Start) \
  X(bool, paper_taken, Flag, true, Start) \
  X(bool, brush_taken, Flag, true, Start) \
  X(bool, coin3_taken, Flag, true, Start) \
  X(bool, photo_taken, Flag, true, Start) \
  X(bool, hammer_taken, Flag, true, Start) \
  X(bool, pasi_taken, Flag, true, Start) \
  X(bool, magnet_taken, Flag, true, Start) \
  X(bool, truck_taken, Flag, true, Start) \
  X(bool, sclo_taken, Flag, true, Start) \
  X(bool, ball_taken, Flag, true, Start) \
  X(bool, handle_taken, Flag, true, Start) \
  X(bool, spanner_taken, Flag, true, Start) \
  X(bool, sim_taken, Flag, true, Start) \
  X(bool, coin4_taken, Flag, true, Start) \
  X(bool, opens_taken, Flag, true, Start) \
  X(bool, opener_taken, Flag, true, Start) \
  X(bool, sissor_taken, Flag, true, Start) \
  X(bool, box_taken, Flag, true, Start) \
  X(bool, bottle1_taken, Flag, true, Start) \
  X(bool, round_taken, Flag, true, Start) \
  X(bool, car_taken, Flag, true, Start) \
  X(bool, gum_taken, Flag, true, Start) \
  X(bool, phone_taken, Flag, true, Start) \
  X(bool, brush1_taken, Flag, true, Start) \
  X(bool, notes_taken, Flag, true, Start) \
  X(bool, knife_taken, Flag, true, Start) \
  X(bool, coin5_taken, Flag, true, Start) \
  X(bool, key1_taken, Flag, true, Start) \
  /* items used on their targets, and the combined flags */ \
  X(bool, pipe_hit, Flag, true, Start) \
  X(bool, key_hit, Flag, true, Start) \
  X(bool, key1_hit, Flag, true, Start) \
  X(bool, tape_hit, Flag, true, Start) \
  X(bool, crowbar_hit, Flag, true, Start) \
  X(bool, open_hit, Flag, true, Start) \
  X(bool, brush_hit, Flag, true, Start) \
  X(bool, paper_hit, Flag, true, Start) \
  X(bool, ball_hit, Flag, true, Start) \
  X(bool, pencil_hit, Flag, true, Start) \
  X(bool, sissor_hit, Flag, true, Start) \
  X(bool, net_hit, Flag, true, Start) \
  X(bool, wood_hit, Flag, true, Start) \
  X(bool, truck_hit, Flag, true, Start) \
  X(bool, bottle_hit, Flag, true, Start) \
  X(bool, round_hit, Flag, true, Start) \
  X(bool, sclo_hit, Flag, true, Start) \
  X(bool, blue1_hit, Flag, true, Start) \
  X(bool, blue2_hit, Flag, true, Start) \
  X(bool, yellow1_hit, Flag, true, Start) \
  X(bool, yellow2_hit, Flag, true, Start) \
  X(bool, green1_hit, Flag, true, Start) \
  X(bool, green2_hit, Flag, true, Start) \
  X(bool, knife_hit, Flag, true, Start) \
  X(bool, coin1_hit, Flag, true, Start) \
  X(bool, coin2_hit, Flag, true, Start) \
  X(bool, coin3_hit, Flag, true, Start) \
  X(bool, coin4_hit, Flag, true, Start) \
  X(bool, coin5_hit, Flag, true, Start) \
  X(bool, note_hit, Flag, true, Start) \
  X(bool, stick1_hit, Flag, true, Start) \
  X(bool, stick2_hit, Flag, true, Start) \
  X(bool, stick3_hit, Flag, true, Start) \
  X(bool, chese_hit, Flag, true, Start) \
  X(bool, magnet_hit, Flag, true, Start) \
  X(bool, opener_hit, Flag, true, Start) \
  X(bool, hammer_hit, Flag, true, Start) \
  X(bool, spanner1_hit, Flag, true, Start) \
  X(bool, spanner2_hit, Flag, true, Start) \
  X(bool, spanner3_hit, Flag, true, Start) \
  X(bool, sissor1_hit, Flag, true, Start) \
  X(bool, sissor2_hit, Flag, true, Start) \
  X(bool, sim_hit, Flag, true, Start) \
  X(bool, brush1_hit, Flag, true, Start) \
  X(bool, battery1_hit, Flag, true, Start) \
  X(bool, battery2_hit, Flag, true, Start) \
  X(bool, battery3_hit, Flag, true, Start) \
  X(bool, battery4_hit, Flag, true, Start) \
  X(bool, coin_hit, Flag, true, Start) \
  X(bool, balls_hit, Flag, true, Start) \
  X(bool, stick_hit, Flag, true, Start) \
  X(bool, battery_hit, Flag, true, Start) \
  X(bool, spanner_hit, Flag, true, Start) \
  X(bool, tape1_hit, Flag, true, Start) \
  /* puzzles solved and events seen */ \
  X(bool, numdone, Flag, true, Start) \
  X(bool, deer, Flag, true, Start) \
  X(bool, num236, Flag, true, Start) \
  X(bool, smily, Flag, true, Start) \
  X(bool, swap, Flag, true, Start) \
  X(bool, swap1, Flag, true, Start) \
  X(bool, puzzle, Flag, true, Start) \
  X(bool, NumberDone, Flag, true, Start) \
  X(bool, hidden, Flag, true, Start) \
  X(bool, countclick, Flag, true, Start) \
  X(bool, clue1, Flag, true, Start) \
  X(bool, mouseclick, Flag, true, Start) \
  /* click-reveal spots opened */ \
  X(bool, click1, Flag, true, Start) \
  X(bool, click2, Flag, true, Start) \
  X(bool, click3, Flag, true, Start) \
  X(bool, click4, Flag, true, Start) \
  X(bool, click5, Flag, true, Start) \
  X(bool, click6, Flag, true, Start) \
  X(bool, click7, Flag, true, Start) \
  X(bool, click8, Flag, true, Start) \
  X(bool, click9, Flag, true, Start) \
  X(bool, click10, Flag, true, Start) \
  X(bool, click11, Flag, true, Start) \
  X(bool, click12, Flag, true, Start) \
  X(bool, click13, Flag, true, Start) \
  X(bool, click15, Flag, true, Start)

namespace velmoss {

struct MyVar {
#define VELMOSS_DECLARE(type, name, kind, saved, reset) type name{};
  VELMOSS_MYVAR_FIELDS(VELMOSS_DECLARE)
#undef VELMOSS_DECLARE

  // The save store "velmoss", opened by the application; not a field.
  platform::Store* store = nullptr;

  static std::span<const Field<MyVar>> fields();
  static const Field<MyVar>* field(std::string_view name);

  // Every field back to its start value, except bgf, which becomes 1. The
  // store is neither cleared nor written.
  void reset_fun();

  // A flag looked up by a name composed at run time ("stick" + n + "_hit").
  // A name that names no flag answers false.
  bool flag(std::string_view name) const;
  // Sets a flag named at run time; false (and nothing changes) when the name
  // names no flag.
  bool setFlag(std::string_view name, bool value);
};

}  // namespace velmoss

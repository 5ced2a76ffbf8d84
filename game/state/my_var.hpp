/*
 * Keeps the player's progress as a plain record of bools and ints, with a table describing each
 * field. Code that knows a field uses the member directly, while code that composes a name goes
 * through flag and setFlag or looks up the table entry. The templates of field_table.hpp walk the
 * table to carry values between a record and the store, and reset_fun walks it for a new game.
 * Changing a field changes memory only; it reaches the store when saveFields is called.
 */
#pragma once
// MyVar: the player's progress. Every scene element reads and writes these
// fields by name; clips keep no progress of their own and rebuild their look
// from here each time they are shown.
//
// VELMOSS_MYVAR_FIELDS is the one list of fields: it declares the members and
// builds the table that resets, saves, restores and looks them up by name.
// Each entry: X(C++ type, name, kind, saved, on reset, meaning); the meaning
// is what a play script's `expect var` says of the field when it fails, and
// what docs/glossary.md tells of it.
#include <span>
#include <string>
#include <string_view>

#include "state/field_table.hpp"

namespace platform {
// Declaring the name is enough here, because the record only keeps a pointer to the store and
// calls nothing on it.
class Store;
}

// The name is also the key in the store, so renaming a field makes restoreFields miss the old
// value, leave the start value and report the new name as missing. The type must be one of the
// five in MemberOf, and saving and restoring follow that type, not the kind beside it. Group
// headings use block comments because a line comment ending in a backslash would swallow the next
// entry. The piece fields such as stick1 are ints, so flag("stick1") is false even when the piece
// is picked up; read the member instead.
#define VELMOSS_MYVAR_FIELDS(X)                                                                                      \
  /* flags of the current run, not saved */                                                                          \
  X(int, bgf, Integer, false, SetOne,                                                                                \
    "where the title's fade cover leads: 1 the introduction, anything else the first wall view")                     \
  X(bool, monopen, Flag, false, Start,                                                                               \
    "a game has been started in this run (the introduction's next button, or continue)")                             \
  X(bool, monVal, Flag, false, Start, "the network gate holds the game: no network was found after a game started")  \
  X(bool, Hint_clicked, Flag, false, Start, "the hint offer is open")                                                \
  X(bool, yes_Clicked, Flag, false, Start, "the player said yes on the hint offer (used once)")                      \
  X(bool, no_Clicked, Flag, false, Start, "the player said no on the hint offer (used once)")                        \
  X(bool, screenDismiss, Flag, false, Start, "the hint video has been shown and closed once in this run")            \
  /* the current view */                                                                                             \
  X(int, lastFrame, Integer, true, Start,                                                                            \
    "the main timeline's frame of the wall view shown last (a view's label marks it); 0 before the first arrival")   \
  X(int, TopCount, Integer, true, Start,                                                                             \
    "the number of the close-up open in the current wall view (its place in the view's row); 0 when none is")        \
  X(bool, HitClip, Flag, true, Start, "a close-up is open")                                                          \
  /* collectible pieces: 1 once picked up */                                                                         \
  X(int, stick1, Integer, true, Start, "1 once the stick piece 1 (stick_1) is picked up, else 0")                    \
  X(int, stick2, Integer, true, Start, "1 once the stick piece 2 (stick_2) is picked up, else 0")                    \
  X(int, stick3, Integer, true, Start, "1 once the stick piece 3 (stick_3) is picked up, else 0")                    \
  X(int, blue1, Integer, true, Start, "1 once the blue piece 1 (blue_1) is picked up, else 0")                       \
  X(int, blue2, Integer, true, Start, "1 once the blue piece 2 (blue_2) is picked up, else 0")                       \
  X(int, yellow1, Integer, true, Start, "1 once the yellow piece 1 (yellow_1) is picked up, else 0")                 \
  X(int, yellow2, Integer, true, Start, "1 once the yellow piece 2 (yellow_2) is picked up, else 0")                 \
  X(int, green1, Integer, true, Start, "1 once the green piece 1 (green_1) is picked up, else 0")                    \
  X(int, green2, Integer, true, Start, "1 once the green piece 2 (green_2) is picked up, else 0")                    \
  X(int, battery1, Integer, true, Start, "1 once the battery piece 1 (battery_1) is picked up, else 0")              \
  X(int, battery2, Integer, true, Start, "1 once the battery piece 2 (battery_2) is picked up, else 0")              \
  X(int, battery3, Integer, true, Start, "1 once the battery piece 3 (battery_3) is picked up, else 0")              \
  X(int, battery4, Integer, true, Start, "1 once the battery piece 4 (battery_4) is picked up, else 0")              \
  /* collectible pieces held now */                                                                                  \
  X(int, StickCount, Integer, true, Start, "the stick pieces held now")                                              \
  X(int, BlueCount, Integer, true, Start, "the blue pieces held now")                                                \
  X(int, YellowCount, Integer, true, Start, "the yellow pieces held now")                                            \
  X(int, GreenCount, Integer, true, Start, "the green pieces held now")                                              \
  X(int, BatteryCount, Integer, true, Start, "the battery pieces held now")                                          \
  /* items taken */                                                                                                  \
  X(bool, pencil_taken, Flag, true, Start, "the pencil (item 1) has been picked up")                                 \
  X(bool, crowbar_taken, Flag, true, Start, "the crowbar (item 2) has been picked up")                               \
  X(bool, net_taken, Flag, true, Start, "the net (item 3) has been picked up")                                       \
  X(bool, coin1_taken, Flag, true, Start, "the coin1 (item 4) has been picked up")                                   \
  X(bool, key_taken, Flag, true, Start, "the key (item 5) has been picked up")                                       \
  X(bool, pipe_taken, Flag, true, Start, "the pipe (item 6) has been picked up")                                     \
  X(bool, bottle_taken, Flag, true, Start, "the bottle (item 7) has been picked up")                                 \
  X(bool, wood_taken, Flag, true, Start, "the wood (item 8) has been picked up")                                     \
  X(bool, paper1_taken, Flag, true, Start, "the paper1 (item 10) has been picked up")                                \
  X(bool, book_taken, Flag, true, Start, "the book (item 11) has been picked up")                                    \
  X(bool, eliphant_taken, Flag, true, Start, "the eliphant (item 12) has been picked up")                            \
  X(bool, chese_taken, Flag, true, Start, "the chese (item 13) has been picked up")                                  \
  X(bool, coin2_taken, Flag, true, Start, "the coin2 (item 15) has been picked up")                                  \
  X(bool, paper_taken, Flag, true, Start, "the paper (item 16) has been picked up")                                  \
  X(bool, brush_taken, Flag, true, Start, "the brush (item 17) has been picked up")                                  \
  X(bool, coin3_taken, Flag, true, Start, "the coin3 (item 18) has been picked up")                                  \
  X(bool, photo_taken, Flag, true, Start, "the photo (item 19) has been picked up")                                  \
  X(bool, hammer_taken, Flag, true, Start, "the hammer (item 20) has been picked up")                                \
  X(bool, pasi_taken, Flag, true, Start, "the pasi (item 21) has been picked up")                                    \
  X(bool, magnet_taken, Flag, true, Start, "the magnet (item 22) has been picked up")                                \
  X(bool, truck_taken, Flag, true, Start, "the truck (item 23) has been picked up")                                  \
  X(bool, sclo_taken, Flag, true, Start, "the sclo (item 24) has been picked up")                                    \
  X(bool, ball_taken, Flag, true, Start, "the ball (item 25) has been picked up")                                    \
  X(bool, handle_taken, Flag, true, Start, "the handle (item 26) has been picked up")                                \
  X(bool, spanner_taken, Flag, true, Start, "the spanner (item 27) has been picked up")                              \
  X(bool, sim_taken, Flag, true, Start, "the sim (item 28) has been picked up")                                      \
  X(bool, coin4_taken, Flag, true, Start, "the coin4 (item 29) has been picked up")                                  \
  X(bool, opens_taken, Flag, true, Start, "the opens (item 31) has been picked up")                                  \
  X(bool, opener_taken, Flag, true, Start, "the opener (item 32) has been picked up")                                \
  X(bool, sissor_taken, Flag, true, Start, "the sissor (item 33) has been picked up")                                \
  X(bool, box_taken, Flag, true, Start, "the box (item 34) has been picked up")                                      \
  X(bool, bottle1_taken, Flag, true, Start, "the bottle1 (item 35) has been picked up")                              \
  X(bool, round_taken, Flag, true, Start, "the round (item 36) has been picked up")                                  \
  X(bool, car_taken, Flag, true, Start, "the car (item 39) has been picked up")                                      \
  X(bool, gum_taken, Flag, true, Start, "the gum (item 40) has been picked up")                                      \
  X(bool, phone_taken, Flag, true, Start, "the phone (item 41) has been picked up")                                  \
  X(bool, brush1_taken, Flag, true, Start, "the brush1 (item 42) has been picked up")                                \
  X(bool, notes_taken, Flag, true, Start, "the notes (item 43) has been picked up")                                  \
  X(bool, knife_taken, Flag, true, Start, "the knife (item 44) has been picked up")                                  \
  X(bool, coin5_taken, Flag, true, Start, "the coin5 (item 45) has been picked up")                                  \
  X(bool, key1_taken, Flag, true, Start, "the key1 (item 46) has been picked up")                                    \
  /* items used on their targets, and the combined flags */                                                          \
  X(bool, pipe_hit, Flag, true, Start, "the pipe used in \"main\" close-up m1 (box)")                                \
  X(bool, key_hit, Flag, true, Start, "the key used in \"main\" close-up m2 (box)")                                  \
  X(bool, key1_hit, Flag, true, Start, "the key1 used in \"main\" close-up m3 (box)")                                \
  X(bool, tape_hit, Flag, true, Start, "the handle used in \"main\" close-up m4 (box)")                              \
  X(bool, crowbar_hit, Flag, true, Start, "the crowbar used in \"main\" close-up m5 (box)")                          \
  X(bool, open_hit, Flag, true, Start, "the opens used in \"main\" close-up m8 (box)")                               \
  X(bool, brush_hit, Flag, true, Start, "the brush1 used in \"f1\" close-up m2 (box)")                               \
  X(bool, paper_hit, Flag, true, Start, "the paper used in \"f1\" close-up m5 (box)")                                \
  X(bool, ball_hit, Flag, true, Start, "the ball used in \"f2\" (ground)")                                           \
  X(bool, pencil_hit, Flag, true, Start, "the pencil used in \"f2\" close-up m2 (box)")                              \
  X(bool, sissor_hit, Flag, true, Start, "the sissor used in \"f2\" close-up m3 (box)")                              \
  X(bool, net_hit, Flag, true, Start, "the net used in \"f3\" close-up m4 (box)")                                    \
  X(bool, wood_hit, Flag, true, Start, "the wood used in \"f3\" close-up m5 (box)")                                  \
  X(bool, truck_hit, Flag, true, Start, "the car used in \"f4\" close-up m1 (box)")                                  \
  X(bool, bottle_hit, Flag, true, Start, "the bottle1 used in \"f4\" close-up m2 (box)")                             \
  X(bool, round_hit, Flag, true, Start, "the round used in \"f4\" close-up m4 (box)")                                \
  X(bool, sclo_hit, Flag, true, Start, "the gum used in \"f4\" close-up m4 (box)")                                   \
  X(bool, blue1_hit, Flag, true, Start, "the blue used in \"f4\" close-up m5 (box)")                                 \
  X(bool, blue2_hit, Flag, true, Start, "the blue used in \"f4\" close-up m5 (box)")                                 \
  X(bool, yellow1_hit, Flag, true, Start, "the yellow used in \"f4\" close-up m5 (box)")                             \
  X(bool, yellow2_hit, Flag, true, Start, "the yellow used in \"f4\" close-up m5 (box)")                             \
  X(bool, green1_hit, Flag, true, Start, "the green used in \"f4\" close-up m5 (box)")                               \
  X(bool, green2_hit, Flag, true, Start, "the green used in \"f4\" close-up m5 (box)")                               \
  X(bool, knife_hit, Flag, true, Start, "the knife used in \"f5\" close-up m1 (box)")                                \
  X(bool, coin1_hit, Flag, true, Start, "the coin4 used in \"f5\" close-up m2 (box)")                                \
  X(bool, coin2_hit, Flag, true, Start, "the coin1 used in \"f5\" close-up m2 (box)")                                \
  X(bool, coin3_hit, Flag, true, Start, "the coin5 used in \"f5\" close-up m2 (box)")                                \
  X(bool, coin4_hit, Flag, true, Start, "the coin2 used in \"f5\" close-up m2 (box)")                                \
  X(bool, coin5_hit, Flag, true, Start, "the coin3 used in \"f5\" close-up m2 (box)")                                \
  X(bool, note_hit, Flag, true, Start, "the notes used in \"f5\" close-up m5 (box)")                                 \
  X(bool, stick1_hit, Flag, true, Start, "the stick used in \"f5\" close-up m6 (box)")                               \
  X(bool, stick2_hit, Flag, true, Start, "the stick used in \"f5\" close-up m6 (box)")                               \
  X(bool, stick3_hit, Flag, true, Start, "the stick used in \"f5\" close-up m6 (box)")                               \
  X(bool, chese_hit, Flag, true, Start, "the chese used in \"f6\" close-up m1")                                      \
  X(bool, magnet_hit, Flag, true, Start, "the magnet used in \"f6\" close-up m2")                                    \
  X(bool, opener_hit, Flag, true, Start, "the opener used on the page of the bottle in the examine panel")           \
  X(bool, hammer_hit, Flag, true, Start, "the hammer used on the page of the eliphant in the examine panel")         \
  X(bool, spanner1_hit, Flag, true, Start, "the spanner used on the page of the photo in the examine panel (d1)")    \
  X(bool, spanner2_hit, Flag, true, Start, "the spanner used on the page of the photo in the examine panel (d2)")    \
  X(bool, spanner3_hit, Flag, true, Start, "the spanner used on the page of the photo in the examine panel (d3)")    \
  X(bool, sissor1_hit, Flag, true, Start, "the sissor used on the page of the pasi in the examine panel")            \
  X(bool, sissor2_hit, Flag, true, Start, "the sissor used on the page of the sclo in the examine panel")            \
  X(bool, sim_hit, Flag, true, Start, "the sim used on the page of the phone in the examine panel")                  \
  X(bool, brush1_hit, Flag, true, Start, "the brush used on the page of the box in the examine panel")               \
  X(bool, battery1_hit, Flag, true, Start, "the battery used on the page of the truck in the examine panel")         \
  X(bool, battery2_hit, Flag, true, Start, "the battery used on the page of the truck in the examine panel")         \
  X(bool, battery3_hit, Flag, true, Start, "the battery used on the page of the truck in the examine panel")         \
  X(bool, battery4_hit, Flag, true, Start, "the battery used on the page of the truck in the examine panel")         \
  X(bool, coin_hit, Flag, true, Start, "combined: all of coin1_hit, coin2_hit, coin3_hit, coin4_hit, coin5_hit set") \
  X(bool, balls_hit, Flag, true, Start,                                                                              \
    "combined: all of green1_hit, green2_hit, yellow1_hit, yellow2_hit, blue1_hit, blue2_hit set")                   \
  X(bool, stick_hit, Flag, true, Start, "combined: all of stick1_hit, stick2_hit, stick3_hit set")                   \
  X(bool, battery_hit, Flag, true, Start,                                                                            \
    "combined: all of battery1_hit, battery2_hit, battery3_hit, battery4_hit set")                                   \
  X(bool, spanner_hit, Flag, true, Start, "combined: all of spanner1_hit, spanner2_hit, spanner3_hit set")           \
  X(bool, tape1_hit, Flag, true, Start,                                                                              \
    "the drawer of the hall's m6 has opened on the coin once, after the crank turned (click1)")                      \
  /* puzzles solved and events seen */                                                                               \
  X(bool, numdone, Flag, true, Start, "the keypad's code is entered: the front door opens")                          \
  X(bool, deer, Flag, true, Start, "the drawer chest's lock (four wheels) is open")                                  \
  X(bool, num236, Flag, true, Start, "the star box's lock (three wheels) is open")                                   \
  X(bool, smily, Flag, true, Start, "the red toolbox's lock (three wheels) is open")                                 \
  X(bool, swap, Flag, true, Start, "the bookcase's six tiles are in order")                                          \
  X(bool, swap1, Flag, true, Start, "the coin box's five tiles are in order")                                        \
  X(bool, puzzle, Flag, true, Start, "the dial's six steps are done (set with NumberDone)")                          \
  X(bool, NumberDone, Flag, true, Start, "the dial is solved (set with puzzle)")                                     \
  X(bool, hidden, Flag, true, Start, "the phone puzzle's five spots are tapped: the phone is out")                   \
  X(bool, countclick, Flag, true, Start, "the tap sequence is entered: the chest opens on the hammer")               \
  X(bool, clue1, Flag, true, Start, "the examine panel has shown the tap order (the page of paper1)")                \
  X(bool, mouseclick, Flag, true, Start, "the music stand's little door is open on the toolbox's code")              \
  /* click-reveal spots opened */                                                                                    \
  X(bool, click1, Flag, true, Start, "the crank of the hall has been turned")                                        \
  X(bool, click2, Flag, true, Start, "the meat safe has been tapped open")                                           \
  X(bool, click3, Flag, true, Start, "the cut sack has been tapped and let the coin out")                            \
  X(bool, click4, Flag, true, Start, "the toy box has been pushed aside from the SIM card")                          \
  X(bool, click5, Flag, true, Start, "the photo has been turned over to its nuts")                                   \
  X(bool, click6, Flag, true, Start, "the sheet on the music stand has been turned")                                 \
  X(bool, click7, Flag, true, Start, "the truck's battery hatch has been tapped open")                               \
  X(bool, click8, Flag, true, Start, "the book has been tapped open on the notes")                                   \
  X(bool, click9, Flag, true, Start, "the chest has been tapped open on its dust")                                   \
  X(bool, click10, Flag, true, Start, "the phone's back cover is off")                                               \
  X(bool, click11, Flag, true, Start, "the phone's battery is out")                                                  \
  X(bool, click12, Flag, true, Start, "the phone has been switched on")                                              \
  X(bool, click13, Flag, true, Start, "the phone's message is open on the star box's numbers")                       \
  X(bool, click15, Flag, true, Start, "the cellar's hatch has been pushed open from below")

namespace velmoss {

// A default-built record serves as the source of start values, so the struct must stay default
// constructible. Resets copy field by field instead of assigning a fresh record, which would also
// set `store` to null. A member written by hand outside the list, as `store` is, takes no part in
// resetting, saving, restoring or lookup. The record does not delete the store when it is
// destroyed, and a copy of the record points to the same store.
struct MyVar {
// The empty braces give every int 0 and every bool false; without them a local record would hold
// indeterminate values. The list has no column for another start value, so bgf is 0 in a fresh
// record and becomes 1 only through reset_fun or a direct write. The macro is undefined right
// after use because game_values.hpp defines one of the same name with seven parameters, and a
// source file may include both headers.
#define VELMOSS_DECLARE(type, name, kind, saved, reset, meaning) type name{};
  VELMOSS_MYVAR_FIELDS(VELMOSS_DECLARE)
#undef VELMOSS_DECLARE

  // The save store "velmoss", opened by the application; not a field.
  platform::Store* store = nullptr;

  // The span views a constant table that lasts as long as the program, in the order of the list.
  // The first seven entries, bgf to screenDismiss, are not saved: saveFields skips them, and
  // restoreFields leaves them untouched instead of putting them back to their start values. A
  // saved int passes through the store as a double and comes back only if it is whole and fits.
  // Without a range from the caller, a stored 7 is therefore accepted even for a piece field meant
  // to hold 0 or 1.
  static std::span<const Field<MyVar>> fields();
  // Finds a field of any type, unlike flag and setFlag, and gives null for an unknown name, so
  // test the result before using it. The match is exact, including case: "Hint_clicked" is found
  // and "hint_clicked" is not. The entry describes the field and holds no value; pass it to
  // describeField with a record to get one, such as "true" for a flag that is set. The pointer
  // leads into the constant table and need not be freed.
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

// The members of the reveal-prop family, one row each. The frames are those
// of the member's symbol: the stage's opening switches input off on `off` and
// on again on `on`, and the member rests open on `rest`.
#include "scenes/reveal_prop.hpp"

namespace velmoss {

namespace {

using V = MyVar;

// Opened by a drop rule (or a completion check) that sets `flag`.
constexpr RevealStage byFlag(bool V::*flag, int off, int on, int rest, std::string_view label = "a3") {
  return {Opens::Rule, flag, off, on, rest, label, {}, {}};
}
// Moved on by a drop rule without an opening of its own.
constexpr RevealStage movedBy(bool V::*flag, int rest, std::string_view label = {}) {
  return {Opens::Rule, flag, 0, 0, rest, label, {}, {}};
}
// Opened by a tap on `cc`, which sets `flag`.
constexpr RevealStage byTap(bool V::*flag, int off, int on, int rest, std::string_view label = "a3",
                            std::string_view offLabel = {}) {
  return {Opens::Tap, flag, off, on, rest, label, offLabel, {}};
}
// Opened by a tap on the child `tap`, which sets `flag`.
constexpr RevealStage byTapOn(std::string_view tap, bool V::*flag, int off, int on, int rest,
                              std::string_view label = {}, std::string_view offLabel = {}) {
  return {Opens::Tap, flag, off, on, rest, label, offLabel, {}, tap};
}
// Open from the start: a plain pick-up spot.
constexpr RevealStage openSpot(int rest) { return {Opens::Rule, nullptr, 0, 0, rest, {}, {}, {}}; }
// Taking `first` moves it on to `rest`.
constexpr RevealStage takeFirst(PropItem first, int rest) { return {Opens::Take, nullptr, 0, 0, rest, {}, {}, first}; }

constexpr RevealMember kMembers[] = {
    // ---- "main" ----
    {.name = "PencilProp", .stages = {byFlag(&V::open_hit, 2, 7, 8)}, .items = {{{"pencil"}}}, .hitFrame = 1},
    {.name = "PipeProp", .stages = {byFlag(&V::crowbar_hit, 2, 21, 22)}, .items = {{{"pipe"}}}, .hitFrame = 1},
    {.name = "NetProp", .stages = {byFlag(&V::key1_hit, 2, 7, 8)}, .items = {{{"net"}}}, .hitFrame = 1},
    // Opens itself once the crank of m4 has turned (click1), once only.
    {.name = "Coin1Prop", .stages = {byFlag(&V::tape1_hit, 2, 20, 21)}, .items = {{{"coin1"}}},
     .opensWhen = &V::click1},
    {.name = "KeyBottleSpot", .stages = {openSpot(1)}, .items = {{{"key"}, {"bottle"}}}},
    {.name = "Stick1Prop", .stages = {byFlag(&V::pipe_hit, 2, 22, 23)}, .pieces = {{{"stick_1"}}},
     .hitFrame = 1},
    // ---- "f1" ----
    {.name = "Paper1Prop", .stages = {byFlag(&V::paper_hit, 2, 12, 13)}, .items = {{{"paper1"}}},
     .hitFrame = 1},
    {.name = "CheseProp", .stages = {byTap(&V::click2, 2, 3, 4)}, .items = {{{"chese"}}}},
    // ---- "f2" ----
    {.name = "Coin2Prop",
     .stages = {byFlag(&V::sissor_hit, 2, 16, 17), byTap(&V::click3, 18, 34, 35, "a5", "a4")},
     .items = {{{"coin2"}}},
     .call = RootCall::Sissorfun,
     .callFrame = 10,
     .hitFrame = 1},
    {.name = "PaperSpot", .stages = {openSpot(1)}, .items = {{{"paper"}}}},
    {.name = "PencilRevealProp", .stages = {byFlag(&V::pencil_hit, 2, 34, 35)}, .hitFrame = 1},
    {.name = "BlueProp", .stages = {byFlag(&V::ball_hit, 2, 36, 37)},
     .pieces = {{{"blue_1"}, {"blue_2"}}}, .hitFrame = 1},
    {.name = "Stick2Prop", .stages = {movedBy(&V::puzzle, 2, "a3")}, .pieces = {{{"stick_2"}}}},
    // ---- "f3" ----
    {.name = "Coin3Spot", .stages = {openSpot(1)}, .items = {{{"coin3"}}}},
    {.name = "PhotoSpot", .stages = {openSpot(1)}, .items = {{{"photo"}}}},
    {.name = "PasiProp", .stages = {byFlag(&V::net_hit, 2, 24, 25)}, .items = {{{"pasi"}}}, .hitFrame = 1},
    {.name = "MagnetProp", .stages = {byFlag(&V::wood_hit, 2, 12, 13)}, .items = {{{"magnet"}}},
     .hitFrame = 1},
    // ---- "f4" ----
    {.name = "TruckProp",
     .stages = {takeFirst({"truck"}, 2), byFlag(&V::truck_hit, 3, 26, 27)},
     .items = {{{"sclo"}}},
     .hitFrame = 2},
    {.name = "BallProp", .stages = {byFlag(&V::bottle_hit, 2, 11, 12)}, .items = {{{"ball"}}},
     .hitFrame = 1},
    {.name = "SimSpot", .stages = {openSpot(1)}, .items = {{{"sim"}}}},
    // The board of the six coloured pieces; the last one placed completes it.
    {.name = "Stick3Prop",
     .stages = {byFlag(&V::balls_hit, 2, 12, 13)},
     .pieces = {{{"stick_3"}}},
     .markers = {{{"b1", &V::blue1_hit},
                  {"b2", &V::blue2_hit},
                  {"y1", &V::yellow1_hit},
                  {"y2", &V::yellow2_hit},
                  {"g1", &V::green1_hit},
                  {"g2", &V::green2_hit}}},
     .completesItself = true,
     .hitFrame = 1},
    // ---- "f5" ----
    {.name = "Coin4Prop", .stages = {byFlag(&V::knife_hit, 2, 7, 8)}, .items = {{{"coin4"}}},
     .hitFrame = 1},
    // Three stick holes; the third stick placed completes it.
    {.name = "BoxProp",
     .stages = {byFlag(&V::stick_hit, 2, 10, 11)},
     .items = {{{"box"}}},
     .markers = {{{"d1", &V::stick1_hit}, {"d2", &V::stick2_hit}, {"d3", &V::stick3_hit}}},
     .completesItself = true,
     .hitFrame = 1},
    // The close-up m7 of "f5" itself: frame 2 is its open frame.
    {.name = "SissorSpot", .check = 2, .stages = {openSpot(2)}, .items = {{{"sissor"}}}},
    // ---- "f6": the close-ups m1 and m2 themselves ----
    {.name = "Coin5Prop", .check = 2, .stages = {byFlag(&V::chese_hit, 3, 10, 11)}, .items = {{{"coin5"}}},
     .hitFrame = 2},
    {.name = "Key1Prop", .check = 2, .stages = {byFlag(&V::magnet_hit, 3, 11, 12)}, .items = {{{"key1"}}},
     .alsoHides = "ss",
     .hitFrame = 2},
    // ---- the contents of the examine panel ----
    // The capped bottle: the opener takes the cap off.
    {.name = "Bottle1Prop", .stages = {byFlag(&V::opener_hit, 2, 12, 13)}, .items = {{{"bottle1"}}},
     .consumes = "bottlefun", .hitFrame = 1},
    // The china elephant: the hammer breaks it round the medallion inside.
    {.name = "RoundProp", .stages = {byFlag(&V::hammer_hit, 2, 10, 11)}, .items = {{{"round"}}},
     .consumes = "animalfun", .hitFrame = 1},
    // The three nuts on the back of the photo; the last one turned opens the back.
    {.name = "NutProp1", .stages = {byFlag(&V::spanner1_hit, 2, 8, 9)}, .call = RootCall::Spannerfun,
     .callFrame = 8, .hitFrame = 1,
     .parentWhen = {{&V::spanner1_hit, &V::spanner2_hit, &V::spanner3_hit}}, .parentFlag = &V::spanner_hit,
     .parentFrom = 3},
    {.name = "NutProp2", .stages = {byFlag(&V::spanner2_hit, 2, 8, 9)}, .call = RootCall::Spannerfun,
     .callFrame = 8, .hitFrame = 1,
     .parentWhen = {{&V::spanner1_hit, &V::spanner2_hit, &V::spanner3_hit}}, .parentFlag = &V::spanner_hit,
     .parentFrom = 3},
    {.name = "NutProp3", .stages = {byFlag(&V::spanner3_hit, 2, 8, 9)}, .call = RootCall::Spannerfun,
     .callFrame = 8, .hitFrame = 1,
     .parentWhen = {{&V::spanner1_hit, &V::spanner2_hit, &V::spanner3_hit}}, .parentFlag = &V::spanner_hit,
     .parentFrom = 3},
    // The photo: a tap turns it over to the nuts; the last nut plays it on
    // to its hollow back with the two yellow pieces (the second one taken
    // spends the photo, see the counted kinds).
    {.name = "YellowProp", .stages = {byTap(&V::click5, 0, 0, 2, {}), byFlag(&V::spanner_hit, 3, 6, 7)},
     .pieces = {{{"yellow_1"}, {"yellow_2"}}}},
    // The purse: the scissors cut its string and it falls open on the two green pieces.
    {.name = "GreenProp", .stages = {byFlag(&V::sissor1_hit, 2, 7, 8)},
     .pieces = {{{"green_1"}, {"green_2"}}}, .call = RootCall::Sissorfun, .callFrame = 7,
     .hitFrame = 1},
    // The truck: a tap opens its battery hatch; the fourth battery placed
    // completes it and its back opens on the car.
    {.name = "CarProp",
     .stages = {byTap(&V::click7, 0, 0, 2, {}), movedBy(&V::battery_hit, 3)},
     .items = {{{"car"}}},
     .markers = {{{"d1", &V::battery1_hit},
                  {"d2", &V::battery2_hit},
                  {"d3", &V::battery3_hit},
                  {"d4", &V::battery4_hit}}},
     .completesItself = true,
     .consumes = "carfun",
     .hitFrame = 2},
    // The roll of tape wound round the glue: the scissors cut it away.
    {.name = "GumProp", .stages = {byFlag(&V::sissor2_hit, 2, 7, 8)}, .items = {{{"gum"}}},
     .call = RootCall::Sissorfun, .callFrame = 7, .consumes = "tapefun", .hitFrame = 1},
    // The chest: a tap opens it on a layer of dust; the brush sweeps it off the brush key.
    {.name = "Brush1Prop", .stages = {byTap(&V::click9, 2, 6, 7), movedBy(&V::brush1_hit, 8, "a4")},
     .items = {{{"brush1"}}}, .consumes = "boxfun", .hitFrame = 7},
    // The book: a tap opens it on the notes.
    {.name = "NotesProp", .stages = {byTap(&V::click8, 0, 0, 2, {})}, .items = {{{"notes"}}},
     .consumes = "bookfun"},
    // The phone, in five steps: turned over with its back cover off, its
    // battery out, the sim in (played), switched on, and the message played
    // open on the handle lock's numbers.
    {.name = "PhoneViewClip",
     .stages = {byTapOn("cc", &V::click10, 0, 0, 2), byTapOn("cc1", &V::click11, 0, 0, 3),
                byFlag(&V::sim_hit, 4, 10, 11), byTapOn("cc2", &V::click12, 0, 0, 12, "a4"),
                byTapOn("cc5", &V::click13, 13, 25, 26, "a5", "a6")},
     .hitFrame = 3},
    // Played by its holder from frame 2; it never takes a touch.
    {.name = "PlainRevealProp", .check = 0, .stages = {byFlag(nullptr, 2, 9, 10, {})}, .passThrough = true},
};

}  // namespace

std::span<const RevealMember> revealMembers() { return kMembers; }

const RevealMember* revealMember(std::string_view name) {
  for (const auto& m : kMembers)
    if (m.name == name) return &m;
  return nullptr;
}

}  // namespace velmoss

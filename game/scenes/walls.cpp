// What each of the seven wall views holds. The close-ups are m1, m2, ... in
// the order of their rows; a close-up is retired (no longer offered) once
// every fact of its row holds.
#include "scenes/wall_view.hpp"

namespace velmoss {

namespace {

using V = MyVar;

constexpr CloseUpRow kMain[] = {
    {{&V::stick1}},
    {{&V::key_hit}},
    {{&V::net_taken}},
    {{&V::click1}},
    {{&V::pipe_taken}},
    {{&V::coin1_taken}},
    {{&V::bottle_taken, &V::key_taken}},
    {{&V::pencil_taken}},
};
constexpr CloseUpRow kF1[] = {
    {{&V::numdone}}, {{&V::numdone}}, {{&V::chese_taken}}, {{&V::book_taken}}, {{&V::paper1_taken}},
};
constexpr CloseUpRow kF2[] = {
    {{&V::stick2}}, {{&V::deer}}, {{&V::coin2_taken}},
    {},  // always offered
    {{&V::paper_taken}},
};
constexpr CloseUpRow kF3[] = {
    {{&V::coin3_taken}}, {{&V::photo_taken}}, {{&V::hammer_taken}}, {{&V::pasi_taken}}, {{&V::magnet_taken}},
};
constexpr CloseUpRow kF4[] = {
    {{&V::sclo_taken}}, {{&V::ball_taken}}, {{&V::handle_taken}}, {{&V::swap}},
    {{&V::stick3}},     {{&V::phone_taken}}, {{&V::sim_taken}},
};
constexpr CloseUpRow kF5[] = {
    {{&V::coin4_taken}},
    {{&V::battery1, &V::battery2, &V::battery3, &V::battery4}},
    {{&V::opens_taken}},
    {{&V::opener_taken}},
    {{&V::smily}},
    {{&V::box_taken}},
    {{&V::sissor_taken}},
};
constexpr CloseUpRow kF6[] = {
    {{&V::coin5_taken}},
    {{&V::key1_taken}},
};

constexpr LooseItemRow kMainLoose[] = {{"crowbar"}};
constexpr LooseItemRow kF1Loose[] = {{"eliphant"}, {"wood"}};
constexpr LooseItemRow kF2Loose[] = {{"brush"}};
constexpr LooseItemRow kF4Loose[] = {{"spanner"}};
constexpr LooseItemRow kF6Loose[] = {{"knife"}};

// The low hatch of "f1" leads down to "f6", the only way there.
constexpr PassageRow kF1Passages[] = {{"ss", "f6"}};

const WallRow kWalls[] = {
    {"dor1", kMain, kMainLoose, {}},
    {"dor2", kF1, kF1Loose, kF1Passages},
    {"dor3", kF2, kF2Loose, {}},
    {"dor4", kF3, {}, {}},
    {"dor5", kF4, kF4Loose, {}},
    {"dor6", kF5, {}, {}},
    {"dor7", kF6, kF6Loose, {}},
};

}  // namespace

std::span<const WallRow> wallRows() { return kWalls; }

const WallRow* wallRow(std::string_view holder) {
  for (const auto& w : kWalls)
    if (w.holder == holder) return &w;
  return nullptr;
}

}  // namespace velmoss

/*
 * Builds the field table of GameValues from its macro list and hands it to the shared templates
 * for lookup and for the two kinds of reset. It also formats the parts of the clock.
 */
#include "state/game_values.hpp"

namespace velmoss {

namespace {

// The `start` argument is dropped here: resetFields takes start values from a default-built
// GameValues, whose member initialisers already hold them.
#define VELMOSS_ENTRY(type, name, kind, saved, again, start, meaning) \
  Field<GameValues>{#name, FieldKind::kind, saved, OnReset::again, MemberOf<GameValues>{&GameValues::name}, meaning},
const Field<GameValues> kFields[] = {VELMOSS_GAME_VALUES(VELMOSS_ENTRY)};
#undef VELMOSS_ENTRY

}  // namespace

std::span<const Field<GameValues>> GameValues::fields() { return kFields; }

const Field<GameValues>* GameValues::field(std::string_view name) { return findField<GameValues>(fields(), name); }

void GameValues::startUpValues() { resetFields<GameValues>(*this, fields(), ResetPhase::StartUp); }

// Fields marked Kept stay as they are: with timeCnt at 120 and score at 700, the countdown is
// still 120 afterwards and the score is 0. Both mute flags go back to off.
void GameValues::resetvaribl() { resetFields<GameValues>(*this, fields(), ResetPhase::Again); }

// 0 gives "00", 7 gives "07" and 12 stays "12". Longer values are not cut, so 125 stays "125".
std::string clockPart(int value) {
  std::string s = std::to_string(value);
  return s.size() == 1 ? "0" + s : s;
}

}  // namespace velmoss

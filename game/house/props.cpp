// The props of a house: reading props.json, and the frames of a prop's stages.
#include "house/props.hpp"

#include <set>

#include "house/house.hpp"
#include "house/rows.hpp"

namespace velmoss {

// Walks the stages in order, each waiting where the one before rests. For a prop that is no
// close-up, with a first stage whose label is on frame 10 and a second without a label, the stages
// are 1 to 10 and 10 to 11. The first has an opening, with input off at 2 and on at 9; the second
// has none.
PropFrames propFrames(const PropRow& row, const std::function<int(std::string_view)>& label) {
  PropFrames f;
  f.check = row.closeUp ? 2 : 1;
  int begin = f.check;
  for (const PropStage& st : row.stages) {
    StageFrames s{begin, begin + 1};
    // A label that is missing (0) or not beyond the waiting frame is ignored, so the rest stays at
    // begin + 1 and the frames always move forward.
    if (!st.rest.empty())
      if (int r = label(st.rest); r > begin) s.rest = r;
    int call = 0;
    // Without `at` the call comes on the last frame of the opening, or on the rest frame if there
    // is no opening. An `at` label that is missing gives 0, which means no call.
    if (!st.decides.empty()) call = st.at.empty() ? (s.opening() ? s.on() : s.rest) : label(st.at);
    f.stages.push_back(s);
    f.calls.push_back(call);
    begin = s.rest;
  }
  return f;
}

void House::readProps(std::vector<std::string>& problems) {
  std::set<std::string> classes;
  readRows(dir_, "props", problems, [&](const Row& row) {
    row.only({"class", "closeUp", "passThrough", "stages", "offers", "marks", "opensWhen", "consumes", "alsoHides",
              "opensChild", "leaves", "coveredUntil"});
    PropRow p;
    p.name = row.text("class", true);
    if (!p.name.empty() && !classes.insert(p.name).second)
      row.fail("class", "\"" + p.name + "\" is already a row above");
    p.closeUp = row.flag("closeUp");
    p.passThrough = row.flag("passThrough");
    row.eachRow("stages", [&](const Row& s) {
      s.only({"flag", "tap", "take", "rest", "decides", "at"});
      PropStage st;
      st.tap = s.text("tap");
      st.take = s.text("take");
      if (!st.tap.empty() && !st.take.empty()) s.fail("take", "a stage opens by a tap or by a take, not both");
      // How a stage opens is not stated in the file but follows from which child it names; with
      // neither it waits for a rule.
      st.opens = !st.tap.empty() ? Opens::Tap : !st.take.empty() ? Opens::Take : Opens::Rule;
      st.flag = s.recordFlag("flag");
      if (st.opens == Opens::Take) {
        if (st.flag) s.fail("flag", "a stage opened by taking an item has that item's taken flag");
        // A counted piece such as "stick_2" is refused, because its item has no taken flag to show
        // that the stage has opened.
        const Item* it = pickUp(st.take).item;
        if (!it || !it->taken) s.fail("take", "no item \"" + st.take + "\" in items.json that is taken once");
      }
      st.rest = s.text("rest");
      st.decides = s.text("decides");
      st.at = s.text("at");
      if (!st.at.empty() && st.decides.empty()) s.fail("at", "only a stage that calls a decision (decides) has it");
      p.stages.push_back(std::move(st));
    });
    for (const std::string& child : row.texts("offers")) {
      const PickUp got = pickUp(child);
      // A counted piece passes by its number instead of a taken flag. countedKind() is not null
      // below, since a piece number only comes from a counted item and readItems adds a kind under
      // that item's id.
      if (!got.item || (!got.item->taken && !got.piece))
        row.fail("offers", "\"" + child + "\" hands over no item of items.json");
      else if (got.piece && got.piece > static_cast<int>(countedKind(got.item->id)->piece.size()))
        row.fail("offers", "\"" + child + "\": " + got.item->name + " has no piece " + std::to_string(got.piece));
      p.offers.push_back(child);
    }
    row.eachRow("marks", [&](const Row& m) {
      m.only({"child", "when"});
      p.markers.push_back({m.text("child", true), m.fact("when", true)});
    });
    p.opensWhen = row.fact("opensWhen");
    p.coveredUntil = row.fact("coveredUntil");
    p.consumes = row.text("consumes");
    if (!p.consumes.empty() && !itemConsumedBy(p.consumes))
      row.fail("consumes", "\"" + p.consumes + "\" takes no item (takenBy in items.json)");
    p.alsoHides = row.text("alsoHides");
    p.child = row.text("opensChild");
    if (!p.child.empty()) p.atRest = AtRest::OpensChild;
    // Comes after opensChild, so that a row asking for both is noticed here.
    if (row.flag("leaves")) {
      if (p.atRest != AtRest::Stays) row.fail("leaves", "a prop that opens a child at rest does not leave");
      p.atRest = AtRest::Leaves;
    }
    if (p.stages.empty() && p.passThrough) row.fail("passThrough", "a prop played by its holder has a stage to play");
    props_.push_back(std::move(p));
  });
}

const PropRow* House::prop(std::string_view className) const {
  for (const PropRow& p : props_)
    if (p.name == className) return &p;
  return nullptr;
}

}  // namespace velmoss

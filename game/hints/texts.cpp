/*
 * Loads rows of hint texts into a map keyed by action name and answers lookups from it. Faults in
 * a row are reported as problems, and reading goes on past a bad name.
 */
#include "hints/texts.hpp"

#include "house/rows.hpp"

namespace velmoss {

HintTexts HintTexts::read(const std::string& dir, const Model& model, std::vector<std::string>& problems) {
  HintTexts out;
  readRows(dir, "hints", problems, [&](const Row& row) {
    row.only({"for", "where", "need", "do"});
    const std::vector<std::string> names = row.texts("for");
    if (names.empty()) row.fail("for", "missing: the action or actions the texts are for");
    HintText t{row.text("where", true), row.text("need", true), row.text("do", true)};
    // The actions a row names share its texts. An unknown name does not stop the others, and for a
    // name given twice the first texts stay.
    for (const std::string& name : names) {
      if (!model.action(name)) {
        row.fail("for", "\"" + name + "\" is no action of the house (velmoss --solve names them)");
        continue;
      }
      if (!out.texts_.emplace(name, t).second) row.fail("for", "\"" + name + "\" has texts in a row above");
    }
  });
  return out;
}

const HintText* HintTexts::of(const Action& a) const {
  // The pointer leads into the map, so it must not outlive this object.
  auto it = texts_.find(a.name);
  return it == texts_.end() ? nullptr : &it->second;
}

std::vector<std::string> HintTexts::missing(const Model& model) const {
  std::vector<std::string> out;
  for (const Action& a : model.actions())
    if (!texts_.count(a.name)) out.push_back(a.name);
  return out;
}

const HintText& plainHint() {
  static const HintText plain{"Something you have not tried yet is worth a closer look.",
                              "Look at what you carry, and at what is still closed.",
                              "Follow the glowing arrows to the next thing to do."};
  return plain;
}

}  // namespace velmoss

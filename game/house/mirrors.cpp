// The mirrors of a house: reading mirrors.json.
#include <set>

#include "house/house.hpp"
#include "house/rows.hpp"

namespace velmoss {

void House::readMirrors(std::vector<std::string>& problems) {
  std::set<std::string> classes;
  readRows(dir_, "mirrors", problems, [&](const Row& row) {
    row.only({"class", "open", "self", "parts", "marks"});
    MirrorRow m;
    m.name = row.text("class", true);
    // Names have to be unique because mirror() returns the first match and a later row would never
    // be found.
    if (!m.name.empty() && !classes.insert(m.name).second)
      row.fail("class", "\"" + m.name + "\" is already a row above");
    m.open = row.fact("open");
    // Read after `open`, which a mirror without a separate copy depends on. Clearing `copy`
    // replaces its default child "mm".
    if (row.flag("self")) {
      m.copy.clear();
      if (m.open.empty()) row.fail("self", "a mirror that is its own copy shows it open once `open` holds");
    }
    row.eachRow("parts", [&](const Row& p) {
      p.only({"child", "when", "gone"});
      m.parts.push_back({p.text("child", true), p.fact("when"), p.fact("gone")});
    });
    row.eachRow("marks", [&](const Row& p) {
      p.only({"child", "when"});
      // Unlike a part's `when`, which may be left out to mean always, the fact of a mark is asked
      // for as required.
      m.marks.push_back({p.text("child", true), p.fact("when", true)});
    });
    mirrors_.push_back(std::move(m));
  });
}

const MirrorRow* House::mirror(std::string_view className) const {
  for (const MirrorRow& m : mirrors_)
    if (m.name == className) return &m;
  return nullptr;
}

}  // namespace velmoss

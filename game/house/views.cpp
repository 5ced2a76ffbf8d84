// The wall views of a house: reading views.json and the queries on it. What
// the views need of the scenes (their labels and holders, the close-ups in
// each wall) is checked by navigation and the wall view (checkWallViews,
// checkWallContent), which name the scene places.
#include <algorithm>
#include <set>

#include "house/house.hpp"
#include "house/rows.hpp"
#include "house/scene_paths.hpp"

namespace velmoss {

// Works in two passes: the rows are read first and each destination is only noted in leads,
// because a view may lead to one listed further down. Problems are appended and reading goes on,
// so one run can report several.
void House::readViews(std::vector<std::string>& problems) {
  std::set<std::string> labels, holders;
  struct Leads {
    int row;
    std::string field, to;
  };
  std::vector<Leads> leads;
  const std::string file = dir_ + "/views.json";
  readRows(dir_, "views", problems, [&](const Row& row) {
    row.only({"view", "holder", "right", "left", "up", "upArrow", "closeUps", "loose", "passages"});
    View v;
    v.label = row.text("view", true);
    v.holder = row.text("holder", true);
    // The empty test keeps two rows without a label from being reported as duplicates of each
    // other.
    if (!v.label.empty() && !labels.insert(v.label).second)
      row.fail("view", "\"" + v.label + "\" is already a view above");
    if (!v.holder.empty() && !holders.insert(v.holder).second)
      row.fail("holder", "\"" + v.holder + "\" already shows a view above");
    for (const char* arrow : {"right", "left", "up"}) {
      std::string to = row.text(arrow);
      // The destination is copied here, before the next statement moves the string into the view.
      if (!to.empty()) leads.push_back({row.number(), arrow, to});
      (arrow[0] == 'r' ? v.right : arrow[0] == 'l' ? v.left : v.up) = std::move(to);
    }
    v.upArrow = row.flag("upArrow");
    // Made anew for each row, so two views may both have a close-up of the same name.
    std::set<std::string> names;
    row.eachRow("closeUps", [&](const Row& c) {
      c.only({"closeUp", "doneWhen"});
      CloseUp up;
      up.name = c.text("closeUp", true);
      if (!up.name.empty() && !names.insert(up.name).second)
        c.fail("closeUp", "\"" + up.name + "\" is already a close-up of this view");
      up.doneWhen = c.facts("doneWhen");
      v.closeUps.push_back(std::move(up));
    });
    // An item without a taken flag is refused like an unknown name.
    for (const std::string& name : row.texts("loose")) {
      const Item* it = itemNamed(name);
      if (!it || !it->taken) row.fail("loose", "no item \"" + name + "\" in items.json that is taken once");
      v.loose.push_back(name);
    }
    row.eachRow("passages", [&](const Row& p) {
      p.only({"child", "to"});
      Passage passage{p.text("child", true), p.text("to", true)};
      if (!passage.to.empty()) leads.push_back({row.number(), "passages", passage.to});
      v.passages.push_back(std::move(passage));
    });
    views_.push_back(std::move(v));
  });
  // By now labels holds the label of every row, so the order of the rows does not matter.
  for (const Leads& l : leads)
    if (!labels.count(l.to))
      problems.push_back(file + ": row " + std::to_string(l.row) + ": " + l.field + ": no view \"" + l.to +
                         "\" in the house");
}

// The pointer leads into views_, so it must not be kept across a change to that vector.
const View* House::view(std::string_view label) const {
  for (const View& v : views_)
    if (v.label == label) return &v;
  return nullptr;
}

const View* House::viewOfHolder(std::string_view holder) const {
  for (const View& v : views_)
    if (v.holder == holder) return &v;
  return nullptr;
}

// An unknown label and an arrow that leads nowhere both give an empty view; otherwise the result
// refers to the string stored in the View and lives no longer than it.
std::string_view House::arrowTarget(std::string_view fromLabel, Arrow arrow) const {
  const View* v = view(fromLabel);
  return v ? std::string_view(v->toward(arrow)) : std::string_view();
}

// The largest count over the views, not the sum: views with 8 and 5 close-ups give 8, and a house
// without views gives 0.
int House::mostCloseUps() const {
  int most = 0;
  for (const View& v : views_) most = std::max(most, static_cast<int>(v.closeUps.size()));
  return most;
}

// An empty list of views is a problem only when the root is the game's own object.
std::vector<std::string> House::checkViews(const platform::Library& library) {
  std::vector<std::string> problems;
  if (ScenePaths(library).playsTheGame() && views_.empty())
    problems.push_back(dir_ + "/views.json: the house has no wall view to arrive at");
  return problems;
}

}  // namespace velmoss

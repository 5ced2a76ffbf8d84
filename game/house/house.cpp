/*
 * Builds the model of a house from its folder of JSON files and checks it against the loaded
 * scenes. load() refuses a path that is not a folder; otherwise it runs the readers in turn on one
 * object, items first because the prop reader looks up items and counted kinds. What the readers
 * object to gathers in the caller's list and the house is still returned, so a caller has to look
 * at the list as well as the pointer. check() is a later step that needs the scene library and
 * also stores frames found there.
 */
#include "house/house.hpp"

#include <algorithm>
#include <filesystem>

#include "house/rows.hpp"
#include "house/scene_paths.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

const std::vector<std::string>& House::fileNames() {
  static const std::vector<std::string> names{"items", "views",   "rules",   "completions",
                                              "props", "puzzles", "mirrors", "hints"};
  return names;
}

std::unique_ptr<House> House::load(const std::string& dir, std::vector<std::string>& problems) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    problems.push_back(dir + ": no house here (not a folder)");
    return nullptr;
  }
  // The error_code overloads keep a listing failure from throwing; it just ends the loop.
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() != ".json") continue;
    const auto& names = fileNames();
    if (std::find(names.begin(), names.end(), p.stem().string()) == names.end())
      problems.push_back(p.string() + ": not a file of a house (docs/house-format.md)");
  }
  auto house = std::unique_ptr<House>(new House(dir));
  house->readItems(problems);
  house->readViews(problems);
  house->readProps(problems);
  house->readPuzzles(problems);
  house->readMirrors(problems);
  house->readRules(problems);
  house->readCompletions(problems);
  house->collectSetters();
  return house;
}

namespace {
// The two overloads let checkClasses take plain class names (puzzleClasses_) as well as row
// structs.
const std::string& className(const std::string& s) { return s; }
template <class R>
const std::string& className(const R& r) {
  return r.name;
}
}  // namespace

template <class Rows>
void House::checkClasses(const platform::Library& library, const std::string& file, const Rows& rows,
                         std::vector<std::string>& problems) const {
  if (!ScenePaths(library).playsTheGame()) return;
  // k + 1 is the row number in the file only while the list has an entry for every row, so the
  // readers of props and mirrors add a row even after reporting it.
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::string& cls = className(rows[k]);
    if (cls.empty()) continue;
    const bool found = std::any_of(library.symbols().begin(), library.symbols().end(),
                                   [&](const auto& entry) { return entry.second.className == cls; });
    if (!found)
      problems.push_back(file + ": row " + std::to_string(k + 1) + ": class: no symbol of class \"" + cls +
                         "\" in the scenes");
  }
}

SavedShape House::savedShape() const {
  SavedShape shape;
  // A close-up open is one of a view's, by its number; 0 when none is.
  shape.ranges.push_back({"TopCount", 0, double(mostCloseUps())});
  // A piece is 1 once picked up; a kind's count is at most its pieces.
  for (const CountedKind& k : counted_) {
    shape.ranges.push_back({fieldName(k.count), 0, double(k.pieces())});
    for (int MyVar::*p : k.piece) shape.ranges.push_back({fieldName(p), 0, 1});
  }
  // Captures the house by pointer, so the shape must not be used after the house is gone.
  shape.holdable = [this](int id) { return holdable(id); };
  return shape;
}

std::vector<std::string> House::check(const platform::Library& library) {
  std::vector<std::string> problems = checkItems(library);
  for (auto& p : checkViews(library)) problems.push_back(std::move(p));
  for (auto& p : checkRules(library)) problems.push_back(std::move(p));
  // The game is played on these rows: every fact they wait for is set by one.
  if (ScenePaths(library).playsTheGame()) checkReached(problems);
  checkClasses(library, dir_ + "/props.json", props_, problems);
  checkClasses(library, dir_ + "/mirrors.json", mirrors_, problems);
  checkClasses(library, dir_ + "/puzzles.json", puzzleClasses_, problems);
  return problems;
}

}  // namespace velmoss

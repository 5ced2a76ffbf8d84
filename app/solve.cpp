/*
 * Loads the house and its scenes, builds a model from them, and prints the steps the solver finds
 * from the saved or a new situation. Loading gathers problems from each stage into one list, so a
 * single run reports several. The other methods dereference what loading made, so it must succeed
 * first.
 */
#include "app/solve.hpp"

#include <filesystem>
#include <ostream>

#include "inventory/restored_check.hpp"
#include "platform/core/text.hpp"
#include "platform/os/store.hpp"
#include "state/save_game.hpp"

namespace velmoss {

bool SolvedHouse::load(const std::string& assetsDir, const std::string& houseDir, std::string* error) {
  std::vector<std::string> problems;
  house = House::load(houseDir, problems);
  std::vector<std::string> dirs{assetsDir + "/scenes"};
  // With an error code, exists() reports a failure as false instead of throwing; the house then
  // goes without scenes of its own.
  std::error_code ec;
  if (std::filesystem::exists(houseDir + "/scenes", ec)) dirs.push_back(houseDir + "/scenes");
  for (auto& e : library.loadDirectories(dirs).errors) problems.push_back(e);
  if (house && problems.empty())
    for (auto& p : house->check(library)) problems.push_back(p);
  // Model is handed the problem list as well, so the list is tested again after this line.
  if (house && problems.empty()) model = std::make_unique<Model>(*house, library, problems);
  if (problems.empty()) return true;
  if (error) {
    *error = houseDir + ": the house cannot be solved:";
    for (auto& p : problems) *error += "\n  " + platform::printable(p);
  }
  return false;
}

Situation SolvedHouse::saved(const std::string& dataDir) const {
  platform::Store store(dataDir, "velmoss");
  if (!canContinue(store)) return model->newGame();
  MyVar var;
  GameValues values;
  readSavedGame(var, values, store, house->savedShape());
  mendRestoredGame(*house, var, values);
  return model->continued(var, values.array);
}

int runSolve(const AppOptions& options, const platform::Settings& settings, std::ostream& out, std::ostream& err) {
  SolvedHouse solved;
  std::string error;
  const std::string houseDir = options.houseDir.empty() ? options.assetsDir + "/house" : options.houseDir;
  if (!solved.load(options.assetsDir, houseDir, &error)) {
    err << "velmoss: " << error << "\n";
    return 2;
  }
  std::string dataDir = options.dataDir;
  // An explicit option wins, then the data.dir setting, then the per-user default.
  if (dataDir.empty()) dataDir = settings.get("data.dir");
  if (dataDir.empty()) dataDir = platform::defaultDataDir("velmoss");
  const Solver solver(*solved.model);
  const Plan plan = solver.solve(solved.saved(dataDir));
  if (!plan.found) {
    out << "no way out: " << plan.missing << "\n";
    return 1;
  }
  for (const Step& s : plan.steps) out << solver.line(s) << "\n";
  for (const std::string& u : solver.unused(plan)) out << "unused " << u << "\n";
  out << plan.steps.size() << " steps\n";
  return 0;
}

}  // namespace velmoss

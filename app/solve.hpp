#pragma once
// `velmoss --solve`: the way out of the house from the saved game in the
// data folder (a new game when there is none), one action a line, then what
// of the house the way never uses, then "N steps"; with no way out, "no way
// out: " and what is missing.
#include <iosfwd>
#include <memory>
#include <string>

#include "app/game_app.hpp"
#include "hints/solver.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

// The house and its scenes read without a stage, and the solver's model of
// them: what --solve and the tests of the way out work on.
struct SolvedHouse {
  std::unique_ptr<House> house;
  platform::Library library;
  std::unique_ptr<Model> model;
  // Loads the house of `houseDir` with the scenes of `assetsDir`; false with
  // every problem in `error`.
  bool load(const std::string& assetsDir, const std::string& houseDir, std::string* error);
  // The situation of the saved game in `dataDir`, mended as a continue
  // mends it; a new game when the folder holds none.
  Situation saved(const std::string& dataDir) const;
};

// Prints the plan to `out` (problems to `err`); 0 with a way out, 1 with
// none, 2 when the house cannot be read.
int runSolve(const AppOptions& options, const platform::Settings& settings, std::ostream& out, std::ostream& err);

}  // namespace velmoss

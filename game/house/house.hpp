#pragma once
// The house the player is shut in, as data: what the folder of a house
// (assets/house, or the one --house names) holds besides its scenes and
// pictures, read once at the start into a model that the game plays by and
// that anything else can query without a stage. docs/house-format.md
// describes the files.
//
// The model only refers to the progress record's fields (by member) and to
// clips by their paths and classes; the scenes are matched against it when
// they are loaded (check()), which also works out what derives from them.
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Library;
}

namespace velmoss {

class House {
 public:
  // Reads the house in `dir`; every problem found is added to `problems`,
  // each "FILE: row N: FIELD: what is wrong". A house with problems is not
  // to be played.
  static std::unique_ptr<House> load(const std::string& dir, std::vector<std::string>& problems);

  // What the house's rows need of the loaded scenes: the clips, labels and
  // classes they name. Each problem names the row and the scene place.
  std::vector<std::string> check(const platform::Library& library);

  const std::string& dir() const { return dir_; }

  // The data files a house folder may hold; any other *.json there is a
  // problem, so that a misnamed file is not quietly left out.
  static const std::vector<std::string>& fileNames();

 private:
  explicit House(std::string dir) : dir_(std::move(dir)) {}
  std::string dir_;
};

}  // namespace velmoss

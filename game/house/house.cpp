#include "house/house.hpp"

#include <algorithm>
#include <filesystem>

#include "house/rows.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

const std::vector<std::string>& House::fileNames() {
  static const std::vector<std::string> names{"items", "views"};
  return names;
}

std::unique_ptr<House> House::load(const std::string& dir, std::vector<std::string>& problems) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    problems.push_back(dir + ": no house here (not a folder)");
    return nullptr;
  }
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
  return house;
}

std::vector<std::string> House::check(const platform::Library& library) {
  std::vector<std::string> problems = checkItems(library);
  for (auto& p : checkViews(library)) problems.push_back(std::move(p));
  return problems;
}

}  // namespace velmoss

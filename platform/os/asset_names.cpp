/*
 * Walks the whole asset folder, sorts the paths and folds A-Z to a-z, so that two paths with the
 * same folded form are reported as a pair.
 */
#include "platform/os/asset_names.hpp"

#include <algorithm>
#include <filesystem>
#include <map>

namespace platform {

std::vector<std::string> caseClashes(const std::string& assetDir) {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  std::error_code ec;
  fs::recursive_directory_iterator it(assetDir, fs::directory_options::skip_permission_denied, ec), end;
  std::vector<std::string> paths;
  for (; !ec && it != end; it.increment(ec))
    paths.push_back(fs::path(it->path()).lexically_relative(assetDir).generic_string());
  // The disk lists entries in no fixed order; sorting makes the report the same on each run.
  std::sort(paths.begin(), paths.end());
  std::map<std::string, std::string> seen;  // folded path -> the first one with it
  for (const std::string& p : paths) {
    std::string folded = p;
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    // emplace keeps the first path, so three names with one folded form give two lines, both
    // naming that first one.
    auto [at, fresh] = seen.emplace(folded, p);
    if (!fresh)
      found.push_back(assetDir + "/" + at->second + " and " + assetDir + "/" + p +
                      ": names that differ only by case; a case-insensitive disk keeps only one of them");
  }
  return found;
}

}  // namespace platform

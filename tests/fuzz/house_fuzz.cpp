// A house file: each input is read as every one of the house's data files in
// turn (alone in its folder); reading never crashes, and every problem names
// the file it was found in.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "house/house.hpp"

namespace {

const std::string& folder() {
  static const std::string dir = [] {
    std::string t = (std::filesystem::temp_directory_path() / "velmoss-fuzz-house-XXXXXX").string();
    return ::mkdtemp(t.data()) ? t : std::string("velmoss-fuzz-house");
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  namespace fs = std::filesystem;
  for (const std::string& name : velmoss::House::fileNames()) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder(), ec)) fs::remove(e.path(), ec);
    const std::string path = folder() + "/" + name + ".json";
    std::ofstream(path, std::ios::binary) << text;
    std::vector<std::string> problems;
    auto house = velmoss::House::load(folder(), problems);
    if (!house) std::abort();
    for (const std::string& p : problems)
      if (p.rfind(path, 0) != 0) std::abort();
  }
  return 0;
}

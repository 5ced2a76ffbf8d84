// docs/glossary.md tells every kept name of the game: each field of the
// progress record and of the game-wide values, each operation of the main
// game object and of the house's clips and parts, and each operation the
// house's data names.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "state/game_values.hpp"
#include "state/my_var.hpp"
#include "tests/support/real_house.hpp"

namespace velmoss {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The operations a header declares public in its classes: `void NAME(`
// between a `public:` and the next `private:` or the end of the class.
std::set<std::string> publicOperations(const std::string& header) {
  std::set<std::string> out;
  std::istringstream in(readFile(std::string(VELMOSS_SOURCE_DIR) + "/game/" + header));
  static const std::regex op(R"(^\s+(?:static\s+)?void\s+(\w+)\()");
  static const std::regex consumer(R"(^\s*VELMOSS_CONSUMER\((\w+)\))");
  static const std::regex counted(R"(^\s*VELMOSS_COUNTED_OPS\((\w+)\))");
  bool inPublic = false, inMacro = false;
  for (std::string line; std::getline(in, line);) {
    // The lines of a macro's definition declare nothing by themselves.
    const bool macroLine = inMacro || line.find("#define") != std::string::npos;
    inMacro = macroLine && !line.empty() && line.back() == '\\';
    if (macroLine) continue;
    if (line.find("public:") != std::string::npos) inPublic = true;
    if (line.find("private:") != std::string::npos || line.rfind("};", 0) == 0) inPublic = false;
    std::smatch m;
    if (std::regex_search(line, m, consumer)) out.insert(m[1]);
    if (std::regex_search(line, m, counted))
      for (const char* op : {"textFun", "CountFun1", "CountFun2", "StartFun1", "TakeFun"}) out.insert(m[1].str() + op);
    if (inPublic && std::regex_search(line, m, op)) out.insert(m[1]);
  }
  return out;
}

TEST(Glossary, TellsEveryFieldAndKeptOperation) {
  const std::string glossary = readFile(std::string(VELMOSS_SOURCE_DIR) + "/docs/glossary.md");
  ASSERT_FALSE(glossary.empty());
  std::set<std::string> names;
  for (const auto& f : MyVar::fields()) names.insert(std::string(f.name));
  for (const auto& f : GameValues::fields()) names.insert(std::string(f.name));
  for (const char* header :
       {"shell/ads.hpp", "scenes/wall_view.hpp", "scenes/wheel_lock.hpp", "scenes/swap_puzzle.hpp",
        "scenes/dial_puzzle.hpp", "scenes/keypad.hpp", "scenes/phone_puzzle.hpp", "scenes/tap_sequence.hpp",
        "inventory/strip.hpp", "inventory/drag.hpp", "inventory/counters.hpp"})
    for (const auto& op : publicOperations(header)) names.insert(op);
  // The operations the house's data names.
  const House& h = testing_support::realHouse();
  for (const auto& i : h.items())
    for (const auto& op : i.takenBy) names.insert(op);
  for (const auto& d : h.decisions()) names.insert(d.callback);
  for (const auto& c : h.completions())
    if (!c.name.empty()) names.insert(c.name);
  ASSERT_GT(names.size(), 300u);
  for (const std::string& n : names) EXPECT_NE(glossary.find("`" + n + "`"), std::string::npos) << n;
}

}  // namespace
}  // namespace velmoss

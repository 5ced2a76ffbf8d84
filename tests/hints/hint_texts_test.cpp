// The hint's texts: every action of the house has its three levels, written
// for people; a hints.json that does not add up says where.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "app/solve.hpp"
#include "hints/texts.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

namespace fs = std::filesystem;
const std::string kAssets = std::string(VELMOSS_SOURCE_DIR) + "/assets";
const std::string kSmallHouse = std::string(VELMOSS_TEST_DIR) + "/fixtures/small-house";

// The three checks build on each other. The file must read without a complaint, no action may lack
// texts, and then the wording of each text is tested. The regular expression is searched for
// anywhere in a text, so an underscore, a letter next to a digit such as "m1", or a small letter
// followed by a capital fails it. "dor" counts only as a whole word, which lets "door" pass.
TEST(HintTexts, EveryActionOfTheHouseHasItsThreeLevelsInWordsForPeople) {
  SolvedHouse house;
  std::string error;
  ASSERT_TRUE(house.load(kAssets, kAssets + "/house", &error)) << error;
  std::vector<std::string> problems;
  const HintTexts texts = HintTexts::read(kAssets + "/house", *house.model, problems);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  const auto missing = texts.missing(*house.model);
  EXPECT_TRUE(missing.empty()) << missing.front() << " has no hint texts";
  // No names of the code: a flag, a clip path, a class, a view's label.
  const std::regex code("_|[A-Za-z][0-9]|[0-9][A-Za-z]|[a-z][A-Z]|\\bdor\\b|\\bmain\\b");
  for (const Action& a : house.model->actions()) {
    const HintText* t = texts.of(a);
    // An action without texts was already reported through missing() above; skipping it here
    // avoids following a null pointer.
    if (!t) continue;
    for (const std::string* text : {&t->where, &t->need, &t->todo}) {
      EXPECT_FALSE(std::regex_search(*text, code)) << a.name << ": \"" << *text << "\"";
      // The emptiness test has to come first, because back() on an empty string is undefined.
      EXPECT_TRUE(!text->empty() && text->back() == '.') << a.name << ": \"" << *text << "\"";
    }
    EXPECT_NE(t->where, t->todo) << a.name;
  }
}

TEST(HintTexts, AFileThatDoesNotAddUpSaysWhere) {
  SolvedHouse house;
  std::string error;
  ASSERT_TRUE(house.load(kAssets, kSmallHouse, &error)) << error;
  struct Case {
    const char* row;
    const char* says;
  };
  // Rows count from 1, and each case is the only row of its file. The duplicate case names "take
  // paper" twice within one row, yet gets the same message as a name used by an earlier row.
  const Case cases[] = {
      {R"({"for": "take hammer", "where": "a", "need": "b", "do": "c"})",
       "hints.json: row 1: for: \"take hammer\" is no action of the house"},
      {R"({"for": "take paper", "where": "a", "need": "b"})", "hints.json: row 1: do: missing"},
      {R"({"for": ["take paper", "take paper"], "where": "a", "need": "b", "do": "c"})",
       "hints.json: row 1: for: \"take paper\" has texts in a row above"},
      {R"({"for": "take paper", "where": "a", "need": "b", "do": "c", "hint": "d"})",
       "hints.json: row 1: hint: unknown field"},
      {R"({"where": "a", "need": "b", "do": "c"})", "hints.json: row 1: for: missing"},
  };
  testing_support::TempDir dir("velmoss-hint-texts");
  for (const Case& c : cases) {
    // The temporary stream truncates the file, writes it and closes it at the end of this
    // statement. Each case therefore replaces the one before and is on disk before read() opens
    // it.
    std::ofstream(dir / "hints.json") << "{\"hints\": [" << c.row << "]}";
    std::vector<std::string> problems;
    HintTexts::read(dir.path(), *house.model, problems);
    ASSERT_FALSE(problems.empty()) << c.row;
    // Only the first problem is compared, and as a substring, so other text may stand around the
    // expected words.
    EXPECT_NE(problems.front().find(c.says), std::string::npos) << problems.front();
  }
  // No file: no texts, and no problem; the hint then says its plain words.
  fs::remove(dir / "hints.json");
  std::vector<std::string> problems;
  const HintTexts none = HintTexts::read(dir.path(), *house.model, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_TRUE(none.empty());
  // With no texts at all, every action counts as missing, so the two sizes must agree.
  EXPECT_EQ(none.missing(*house.model).size(), house.model->actions().size());
}

}  // namespace
}  // namespace velmoss

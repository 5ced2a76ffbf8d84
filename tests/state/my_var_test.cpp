/*
 * Holds the MyVar field table to its promises: each name occurs once and leads back to its own
 * entry, the saved mark sits on the right fields, and flags can be read and set through names put
 * together at run time. Most tests walk MyVar::fields() and compare values as describeField text,
 * so one loop serves flags and numbers alike. The reset test first gives the fields other values,
 * since a reset of an untouched record would prove nothing.
 */
#include "state/my_var.hpp"

#include "platform/os/store.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include "tests/support/records.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

using testing_support::disturb;

TEST(MyVarFields, EveryFieldOnceUnderItsOwnName) {
  std::set<std::string> names;
  int taken = 0, hits = 0, clicks = 0, saved = 0;
  for (const auto& f : MyVar::fields()) {
    EXPECT_TRUE(names.insert(std::string(f.name)).second) << f.name;
    // Compares addresses, so the lookup must hand back the table's own entry and not an equal
    // copy.
    EXPECT_EQ(MyVar::field(f.name), &f);
    const std::string name(f.name);
    if (name.ends_with("_taken")) ++taken;
    if (name.ends_with("_hit")) ++hits;
    if (name.starts_with("click")) ++clicks;
    if (f.saved) ++saved;
  }
  EXPECT_EQ(taken, 41);
  EXPECT_EQ(hits, 54);
  EXPECT_EQ(clicks, 14);
  // Everything but the seven flags of the current run is saved.
  EXPECT_EQ(saved, static_cast<int>(MyVar::fields().size()) - 7);
  // The fourteen click names do not run from 1 to 14: 14 is skipped, while click15 is in the
  // table.
  EXPECT_EQ(MyVar::field("click14"), nullptr);
}

TEST(MyVarFields, RunFlagsAreNotSaved) {
  // These are the seven that the count of saved fields subtracts, so a new unsaved field changes
  // both places.
  for (const char* name : {"bgf", "monopen", "monVal", "Hint_clicked", "yes_Clicked", "no_Clicked", "screenDismiss"}) {
    ASSERT_NE(MyVar::field(name), nullptr) << name;
    EXPECT_FALSE(MyVar::field(name)->saved) << name;
  }
  for (const char* name :
       {"lastFrame", "TopCount", "HitClip", "StickCount", "battery4", "tape1_hit", "mouseclick", "click15"}) {
    ASSERT_NE(MyVar::field(name), nullptr) << name;
    EXPECT_TRUE(MyVar::field(name)->saved) << name;
  }
}

TEST(MyVarFields, StartAtFalseAndZero) {
  MyVar v;
  for (const auto& f : MyVar::fields()) {
    const std::string value = describeField(v, f);
    EXPECT_TRUE(value == "false" || value == "0") << f.name << " " << value;
  }
  EXPECT_EQ(v.bgf, 0);
}

TEST(MyVarReset, EveryFieldBackToItsStartButBgfIsOne) {
  testing_support::TempDir dir("velmoss-myvar");
  platform::Store store(dir.path(), "velmoss");
  MyVar v;
  // The store pointer is no entry of the table, so disturb leaves it alone and the reset has to
  // keep it.
  v.store = &store;
  disturb(v);
  v.reset_fun();
  const MyVar start;
  for (const auto& f : MyVar::fields()) {
    if (f.name == "bgf") continue;
    EXPECT_EQ(describeField(v, f), describeField(start, f)) << f.name;
  }
  EXPECT_EQ(v.bgf, 1);
  EXPECT_EQ(v.store, &store);
}

TEST(MyVarFlag, ComposedNames) {
  MyVar v;
  v.stick2_hit = true;
  v.coin5_hit = true;
  v.battery1_hit = true;
  v.round_hit = true;
  // Nonzero on purpose: the false expected for "stick1" below then comes from its being a number,
  // not from its value.
  v.stick1 = 1;
  struct Case {
    std::string name;
    bool value;
  };
  const Case cases[] = {
      {"stick" + std::to_string(1) + "_hit", false},
      {"stick" + std::to_string(2) + "_hit", true},
      {"coin" + std::to_string(5) + "_hit", true},
      {"battery" + std::to_string(1) + "_hit", true},
      // Names that name no flag read false.
      {"round" + std::to_string(1) + "_hit", false},
      {"stick" + std::to_string(4) + "_hit", false},
      {"stick1", false},  // a number, not a flag
      {"", false},
      {"STICK2_HIT", false},
  };
  for (const auto& c : cases) EXPECT_EQ(v.flag(c.name), c.value) << c.name;
}

TEST(MyVarFlag, SetByComposedName) {
  MyVar v;
  EXPECT_TRUE(v.setFlag("battery" + std::to_string(3) + "_hit", true));
  EXPECT_TRUE(v.battery3_hit);
  EXPECT_FALSE(v.setFlag("battery5_hit", true));
  // A number's name is refused as an unknown one is, and the number keeps its value.
  EXPECT_FALSE(v.setFlag("TopCount", true));
  EXPECT_EQ(v.TopCount, 0);
}

}  // namespace
}  // namespace velmoss

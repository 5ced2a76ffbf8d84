#pragma once
// A table of small scene files and what a load check says of each: the
// scene is loaded as FILE, the check runs on it, and it must find exactly
// the one problem given ("" for none).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/library.hpp"

namespace testing_support {

inline void expectCheckSays(const std::string& file, const std::string& scene, const std::string& says,
                            const std::function<std::vector<std::string>(const platform::Library&)>& check) {
  SCOPED_TRACE(says);
  platform::Library lib;
  auto loaded = lib.loadText(file, scene);
  ASSERT_TRUE(loaded.ok()) << loaded.errors.front();
  const auto problems = check(lib);
  if (says.empty()) {
    EXPECT_TRUE(problems.empty()) << problems.front();
    return;
  }
  ASSERT_EQ(problems.size(), 1u) << problems.front();
  EXPECT_EQ(problems.front(), says);
}

}  // namespace testing_support

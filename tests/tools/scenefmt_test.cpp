// The scene formatter as a command: rewriting in place, checking without
// changing anything, and naming every file it cannot handle.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.hpp"

namespace {

struct Outcome {
  int status = -1;
  std::string said;  // standard error and output
};

// Runs the tool through the shell and waits for it. `args` goes in unquoted, so paths with spaces
// or shell characters would be split or interpreted. Each call overwrites said.txt in `tmp`.
Outcome scenefmt(const std::string& args, const std::string& tmp) {
  std::string out = tmp + "/said.txt";
  // The order of the redirections matters: output goes to the file first, then errors follow it
  // there.
  int rc = std::system((std::string(VELMOSS_SCENEFMT) + " " + args + " >" + out + " 2>&1").c_str());
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  // A run that did not exit normally gives -1, which matches none of the expected codes 0, 1 and
  // 2.
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ss.str()};
}

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk before the tool
// starts.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Same content as kCanonical, but with `graphics` before `name`, `fill` before `rect`, and no
// final newline.
const char* kMessy = R"({"symbols": [{"graphics": [{"fill": "#000000", "rect": [0, 0, 1, 1]}], "name": "A"}]})";
const char* kCanonical = R"({
  "symbols": [
    {
      "name": "A",
      "graphics": [
        {"rect": [0, 0, 1, 1], "fill": "#000000"}
      ]
    }
  ]
}
)";

}  // namespace

TEST(SceneFormatter, ChecksWithoutChangingAndRewritesInPlace) {
  testing_support::TempDir tmp("velmoss-scenefmt");
  ASSERT_TRUE(tmp.ok());
  std::string messy = tmp / "messy.json", neat = tmp / "neat.json";
  write(messy, kMessy);
  write(neat, kCanonical);

  Outcome check = scenefmt("--check " + messy + " " + neat, tmp.path());
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.said.find(messy + ": not in the canonical layout"), std::string::npos) << check.said;
  EXPECT_EQ(check.said.find(neat), std::string::npos) << check.said;
  EXPECT_EQ(read(messy), kMessy);

  Outcome fix = scenefmt(messy + " " + neat, tmp.path());
  EXPECT_EQ(fix.status, 0) << fix.said;
  EXPECT_EQ(read(messy), kCanonical);
  EXPECT_EQ(read(neat), kCanonical);
  // Checking the rewritten files again shows that the formatter accepts its own output.
  EXPECT_EQ(scenefmt("--check " + messy + " " + neat, tmp.path()).status, 0);
}

TEST(SceneFormatter, NamesEveryFileItCannotHandleAndGoesOn) {
  testing_support::TempDir tmp("velmoss-scenefmt");
  ASSERT_TRUE(tmp.ok());
  std::string broken = tmp / "broken.json", missing = tmp / "missing.json", messy = tmp / "messy.json";
  // The comma before the closing brace is the error; it sits on the second line, hence the `:2:`
  // expected below.
  write(broken, "{\"symbols\": [\n  {\"name\": \"A\",}\n]}");
  write(messy, kMessy);
  // The good file comes last, so its rewrite proves that the run got past both failures.
  Outcome run = scenefmt(broken + " " + missing + " " + messy, tmp.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.said.find(broken + ":2:"), std::string::npos) << run.said;
  EXPECT_NE(run.said.find(missing + ": cannot be read"), std::string::npos) << run.said;
  EXPECT_EQ(read(broken), "{\"symbols\": [\n  {\"name\": \"A\",}\n]}");  // left as it was
  EXPECT_EQ(read(messy), kCanonical);                                    // the others still done

  // Usage errors give 2, apart from the 1 for files that failed.
  EXPECT_EQ(scenefmt("", tmp.path()).status, 2);
  EXPECT_EQ(scenefmt("--frobnicate " + messy, tmp.path()).status, 2);
}

// The canonical layout of scene files: what it looks like, that it is stable,
// and that formatting never changes what the library loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/core/library.hpp"
#include "platform/core/scene_text.hpp"
#include "tests/support/damage.hpp"
#include "tests/support/game_scenes.hpp"

using namespace platform;

namespace {

std::string format(const std::string& text) {
  std::string error;
  auto doc = parseJson("rooms.json", text, &error);
  EXPECT_TRUE(doc) << error;
  return doc ? formatScene(*doc) : "";
}

// What a library makes of one file: its messages, or its symbols and root.
struct Loaded {
  std::vector<std::string> errors;
  std::map<std::string, Symbol> symbols;
  std::string root;
  bool operator==(const Loaded&) const = default;
};
using Files = std::vector<std::pair<std::string, std::string>>;  // name, text
Loaded loadedFrom(const Files& files) {
  Library lib;
  LoadResult r;
  for (auto& [name, text] : files) {
    auto one = lib.loadText(name, text);
    r.errors.insert(r.errors.end(), one.errors.begin(), one.errors.end());
  }
  auto v = lib.validate();
  r.errors.insert(r.errors.end(), v.errors.begin(), v.errors.end());
  return {r.errors, lib.symbols(), lib.rootSymbol()};
}
Loaded loadedFrom(const std::string& text) { return loadedFrom(Files{{"scene.json", text}}); }

Files gameSceneFiles() {
  Files files;
  for (const std::string& folder : testing_support::gameSceneFolders())
    for (auto& entry : std::filesystem::directory_iterator(folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      files.emplace_back(entry.path().filename().string(),
                         std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
  return files;
}

}  // namespace

TEST(SceneLayout, EachGraphicChildKeyAndLabelMapSitsOnOneLine) {
  std::string messy = R"({"symbols": [{"children": [
      {"y": 2, "name": "dot", "params": {"b": true, "a": "x\"y"}, "x": 1.50, "filters": [{"blur": 6, "glow": "#ffffff"}]},
      {"keys": [{"x": 1e-7, "frame": 2}], "name": "leaf", "graphics": [{"fill": "#000000", "rect": [0, 0, 2.0, 3]}]},
      {"name": "none", "graphics": []}],
    "labels": {"z": 1, "end": 3, "a": 3}, "zzz": [1, 2], "frames": 3, "name": "A", "class": "Room"},
    {"name": "B", "graphics": [{"text": "Hi", "bold": true, "box": [0, 0, 1, 1]}]}], "root": "A", "note": {"k": 1}})";
  const char* canonical = R"({
  "root": "A", "note": {"k": 1},
  "symbols": [
    {
      "name": "A", "class": "Room", "frames": 3, "zzz": [1, 2],
      "labels": {"z": 1, "a": 3, "end": 3},
      "children": [
        {"name": "dot", "x": 1.5, "y": 2, "filters": [{"glow": "#ffffff", "blur": 6}], "params": {"a": "x\"y", "b": true}},
        {
          "name": "leaf",
          "graphics": [
            {"rect": [0, 0, 2.0, 3], "fill": "#000000"}
          ],
          "keys": [
            {"frame": 2, "x": 1e-07}
          ]
        },
        {"name": "none", "graphics": []}
      ]
    },

    {
      "name": "B",
      "graphics": [
        {"text": "Hi", "box": [0, 0, 1, 1], "bold": true}
      ]
    }
  ]
}
)";
  EXPECT_EQ(format(messy), canonical);
  EXPECT_EQ(format(canonical), canonical);
  EXPECT_EQ(format("[1, 2.0]"), "[1, 2.0]\n");  // not a scene, but still JSON
  EXPECT_EQ(format("{}"), "{\n}\n");
}

TEST(SceneLayout, ADataFileOfRowsHasARowALineAndABlockForARowWithSeveralRows) {
  const std::string messy =
      R"({"views": [{"right": "f1", "view": "main", "closeUps": [{"doneWhen": ["stick1"], "closeUp": "m1"},
      {"closeUp": "m2"}], "loose": ["crowbar"], "upArrow": true}, {"view": "f6"}, {"view": "f7", "closeUps": [{"closeUp": "m1"}]}]})";
  const char* canonical = R"({
  "views": [
    {
      "view": "main", "right": "f1", "upArrow": true, "loose": ["crowbar"],
      "closeUps": [
        {"closeUp": "m1", "doneWhen": ["stick1"]},
        {"closeUp": "m2"}
      ]
    },

    {"view": "f6"},
    {"view": "f7", "closeUps": [{"closeUp": "m1"}]}
  ]
}
)";
  EXPECT_EQ(format(messy), canonical);
  EXPECT_EQ(format(canonical), canonical);
  // Rows that are all one line each follow each other without blank lines.
  EXPECT_EQ(format(R"({"rules": [{"sets": "a_hit", "item": "pipe"}, {"item": "key"}]})"),
            "{\n  \"rules\": [\n    {\"item\": \"pipe\", \"sets\": \"a_hit\"},\n    {\"item\": \"key\"}\n  ]\n}\n");
}

TEST(SceneLayout, FormattingKeepsWhatLoads) {
  // Texts where a careless layout would change the meaning: whole numbers
  // written as fractions in whole-number fields, repeated fields, extreme and
  // signed numbers, escapes and non-ASCII text.
  const char* texts[] = {
      R"({"symbols": [{"name": "A", "frames": 2.0}]})",
      R"({"symbols": [{"name": "A", "frames": 3, "labels": {"x": 2.0}}]})",
      R"({"symbols": [{"name": "A", "frames": 3, "children": [{"name": "k", "frames": [1, 2.0], "keys": [{"frame": 1.0}]}]}]})",
      R"({"symbols": [{"name": "A", "name": "B", "frames": 1, "frames": 4}]})",
      R"({"symbols": [{"name": "A", "children": [{"x": -0.0, "y": 1e300, "scale": 0.1, "rotation": -12345678901234567890}]}]})",
      R"({"symbols": [{"name": "A\u00e9\n\"\\", "graphics": [{"text": "café \t", "box": [0, 0, 1, 1]}]}]})",
      R"({"symbols": [{"name": "A", "children": [{"name": "h", "params": {"n": 2.0, "m": -1, "t": ""}}]}]})",
  };
  for (const char* text : texts) {
    std::string once = format(text);
    EXPECT_EQ(format(once), once) << text;
    EXPECT_TRUE(loadedFrom(text) == loadedFrom(once)) << text << "\n" << once;
  }
}

TEST(SceneLayout, NotJsonIsNamedWithItsLine) {
  std::string error;
  EXPECT_FALSE(parseJson("rooms.json", "{\"symbols\": [\n  {\"name\": \"A\",}\n]}", &error));
  EXPECT_EQ(error.rfind("rooms.json:2:", 0), 0u) << error;
}

TEST(SceneLayout, TheGamesSceneFilesAreCanonicalAndLoadTheSameFormatted) {
  Files original = gameSceneFiles(), formatted;
  for (auto& [name, text] : original) {
    std::string once = format(text);
    EXPECT_EQ(once, text) << name << " is not in the canonical layout: run scenefmt on it";
    EXPECT_EQ(format(once), once) << name;
    formatted.emplace_back(name, once);
  }
  Loaded before = loadedFrom(original), after = loadedFrom(formatted);
  EXPECT_TRUE(before.errors.empty()) << before.errors.front();
  EXPECT_EQ(before.root, "Ads");
  EXPECT_TRUE(before == after);
}

TEST(SceneLayout, DamagedScenesLoadTheSameFormattedAndFormatOnce) {
  // Scene files damaged a few hundred ways: whatever still reads as JSON
  // formats to a text that formats to itself and that the library loads to
  // the same symbols, or the same messages.
  std::mt19937 rng(4321);
  int formatted = 0;
  for (auto& [name, text] : gameSceneFiles()) {
    for (int round = 0; round < 200; ++round) {
      std::string bad = testing_support::damaged(text, rng);
      auto doc = parseJson("scene.json", bad, nullptr);
      if (!doc) continue;
      ++formatted;
      std::string once = formatScene(*doc);
      EXPECT_EQ(format(once), once) << bad;
      EXPECT_TRUE(loadedFrom(bad) == loadedFrom(once)) << bad;
    }
  }
  EXPECT_GT(formatted, 100);  // the damage left enough JSON to test with
}

// Scene files: what loads, and that every mistake names the file, the symbol
// and the field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/core/library.hpp"
#include "tests/support/damage.hpp"
#include "tests/support/game_scenes.hpp"
#include "tests/support/temp_dir.hpp"

using namespace platform;

namespace {
// Runs a text through the two stages a scene passes, loadText and then validate, and returns the
// first error of whichever stage fails, or an empty string when both pass. validate is skipped
// after a failed load, so a message can't come from a half-read library. Each call has its own
// Library, so symbols of one case can't be found by the next.
std::string load(const std::string& text) {
  Library lib;
  auto r = lib.loadText("rooms.json", text);
  if (r.ok()) r = lib.validate();
  return r.ok() ? "" : r.errors.front();
}
}  // namespace

// One symbol carries each kind of graphic and a fully described child, and a few fields are read
// back from the parsed Symbol before a clip is built from it. 'A' names "B" before "B" is defined,
// so the order of symbols in a file must not matter.
TEST(SceneFiles, AGoodSceneLoadsWithEveryField) {
  Library lib;
  auto r = lib.loadText("ok.json", R"({"root": "A", "symbols": [
    {"name": "A", "class": "Room", "frames": 3, "autoplay": false, "labels": {"x": 2},
     "graphics": [{"rect": [0, 0, 10, 10], "radius": 2, "fill": "#ff000080", "frames": [1, 2]},
                  {"text": "Hi", "box": [0, 0, 50, 20], "size": 12, "color": "#ffffff", "align": "center", "bold": true},
                  {"polygon": [[0, 0], [5, 0], [0, 5]], "stroke": "#000000", "strokeWidth": 2},
                  {"image": "door.png", "box": [0, 0, 4, 4], "smoothing": false},
                  {"ellipse": [0, 0, 3, 3], "hitArea": true}],
     "children": [{"name": "b", "symbol": "B", "frames": [2, 3], "x": 1, "y": 2, "scale": 2, "rotation": 45,
                   "alpha": 0.5, "visible": false, "filters": [{"glow": "#ffff00", "blur": 4}, {"blur": [2, 3]}],
                   "keys": [{"frame": 2, "x": 0}, {"frame": 3, "x": 10}]},
                  {"name": "hit", "graphics": [{"rect": [0, 0, 5, 5], "hitArea": true}]}]},
    {"name": "B"}]})");
  ASSERT_TRUE(r.ok()) << r.errors.front();
  ASSERT_TRUE(lib.validate().ok());
  const Symbol* a = lib.symbol("A");
  EXPECT_EQ(a->className, "Room");
  EXPECT_EQ(a->labels.at("x"), 2);
  // The fourth pair of hex digits is the alpha: "#ff000080" gives 0x80, which is 128 of 255.
  EXPECT_EQ(a->graphics[0].fill->a, 0x80);
  // Index 4 is the ellipse marked hitArea: it is kept among the graphics but flagged as not drawn.
  EXPECT_FALSE(a->graphics[4].drawn);
  EXPECT_EQ(a->children[0].lastFrame, 3);
  EXPECT_EQ(a->children[1].lastFrame, 3);  // default: every frame of the parent
  EXPECT_EQ(lib.rootSymbol(), "A");

  auto clip = lib.create("A");
  // Child "b" is placed on frames 2 and 3 only, so the clip has to leave frame 1 before child("b")
  // can find it.
  clip->gotoAndStop(2);
  auto b = clip->child("b");
  ASSERT_TRUE(b);
  EXPECT_DOUBLE_EQ(b->scaleX, 2);
  // "b" is placed on both frames, so the pointer taken on frame 2 still refers to the clip in use.
  // Its x comes from the keys, 0 at frame 2 and 10 at frame 3, and not from the placement's own
  // "x": 1.
  clip->gotoAndStop(3);
  EXPECT_DOUBLE_EQ(b->x, 10);  // keyed motion
}

// Each text holds one mistake, and the expected message spells out the path to it: file, symbol,
// index and name of the child or graphic, then the field. Some of these are found while reading
// and others only by validate; the helper hides which, so a check may move between the stages
// without changing this table.
TEST(SceneFiles, MistakesNameTheFileTheSymbolAndTheField) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {R"({"symbols": [{"name": "A", "children": [{"name": "k", "symbol": "Nope"}]}]})",
       "rooms.json: symbol 'A': children[0] 'k': symbol: unknown symbol \"Nope\""},
      {R"({"symbols": [{"name": "A", "frames": 11, "children": [{"name": "k", "frames": [2, 12]}]}]})",
       "rooms.json: symbol 'A': children[0] 'k': frames: [2, 12] is past the last frame 11 of its parent"},
      {R"({"symbols": [{"name": "A", "frames": 0}]})",
       "rooms.json: symbol 'A': frames: must be a whole number of at least 1, not 0"},
      {R"({"symbols": [{"name": "A", "graphics": [{"rect": [0, 0, 1, 1], "fill": "red"}]}]})",
       "rooms.json: symbol 'A': graphics[0]: fill: must be a colour \"#rrggbb\" or \"#rrggbbaa\", not \"red\""},
      {R"({"symbols": [{"name": "A", "labels": {"end": 5}}]})",
       "rooms.json: symbol 'A': labels.end: must be a frame from 1 to 1, not 5"},
      {R"({"symbols": [{"name": "A", "colour": 1}]})", "rooms.json: symbol 'A': colour: unknown field"},
      {R"({"symbols": [{"name": "A", "children": [{"name": "k", "alpha": 2}]}]})",
       "rooms.json: symbol 'A': children[0] 'k': alpha: must be a number from 0 to 1, not 2"},
      {R"({"symbols": [{"name": "A", "children": [{"symbol": "A"}]}]})",
       "rooms.json: symbol 'A': children: contains itself (A > A)"},
      {R"({"symbols": [{"name": "A", "graphics": [{"image": "../secret.png", "box": [0, 0, 1, 1]}]}]})",
       "rooms.json: symbol 'A': graphics[0]: image: must name a file inside assets/images, not \"../secret.png\""},
      {"{\"symbols\": [\n  {\"name\": \"A\",}\n]}", "rooms.json:2:"},
  };
  for (const Case& c : cases) {
    std::string got = load(c.text);
    EXPECT_EQ(got.substr(0, std::string(c.message).size()), c.message) << c.text;
  }
}

// Symbols that each place the next twice build two to the power of their
// number in clips: past the cap the start stops, naming where it grows past
// it; a chain as long that places each once is no trouble.
TEST(SceneFiles, ASceneThatWouldBuildTooManyClipsIsRefused) {
  // Writes symbols S0 to S(links-1), each placing the next one `copies` times; the last has an
  // empty child list. With one copy S0 builds `links` clips, with two it builds 2^links - 1:
  // chain(3, 2) gives 1 + 2 + 4 = 7. The children are named k0, k1 and so on, which is where 'k0'
  // in the expected message comes from.
  auto chain = [](int links, int copies) {
    std::string text = R"({"symbols": [)";
    for (int i = 0; i < links; ++i) {
      text += std::string(i ? "," : "") + R"({"name": "S)" + std::to_string(i) + R"(", "children": [)";
      for (int c = 0; c < copies && i + 1 < links; ++c)
        text += std::string(c ? "," : "") + R"({"name": "k)" + std::to_string(c) + R"(", "symbol": "S)" +
                std::to_string(i + 1) + R"("})";
      text += "]}";
    }
    return text + "]}";
  };
  EXPECT_EQ(load(chain(20, 1)), "");
  EXPECT_EQ(load(chain(14, 2)), "");  // 16383 clips
  // 2^15 - 1 = 32767 clips from S0; S1 builds 16383, within the cap.
  EXPECT_EQ(load(chain(15, 2)),
            "rooms.json: symbol 'S0': children: builds 32767 clips, more than the 20000 one scene may build "
            "(children[0] 'k0' alone builds 16383)");
  // Many more: said once, where it grows past the cap.
  Library lib;
  // Sn builds 2^(40-n) - 1 clips here, so S26 stays within the cap with 16383 and S25 is the first
  // past it with 32767. S0 to S24 are larger still but get no message of their own, which the
  // count of one error checks. S0 stands for about 10^12 clips, so validate has to answer without
  // building them.
  ASSERT_TRUE(lib.loadText("rooms.json", chain(40, 2)).ok());
  const auto r = lib.validate();
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("symbol 'S25': children: builds 32767 clips"), std::string::npos) << r.errors[0];
}

TEST(SceneFiles, NumbersOutsideTheirRangeAreRefused) {
  // Each case is a child of symbol 'A' (text `c`) or a graphic of it (`g`).
  struct Case {
    // Exactly one of `child` and `graphic` is set in each case and the other is null; the loop
    // picks the field to write by testing `child`.
    const char* child;
    const char* graphic;
    const char* message;
  };
  // The refused value is quoted as JSON writes it: 1e6 is a floating number and comes back as
  // 1000000.0, while 300 was written whole and stays 300. In a pair the index is named too, so [3,
  // -1] is blamed on blur[1]. A size of 0 has a message of its own, because the printed range
  // "from 0 to 500" would seem to allow it.
  const Case cases[] = {
      {R"({"name": "k", "filters": [{"blur": 1e300}]})", nullptr,
       "children[0] 'k': filters[0].blur: must be a number from 0 to 255, not 1e+300"},
      {R"({"name": "k", "filters": [{"blur": 1e6}]})", nullptr,
       "children[0] 'k': filters[0].blur: must be a number from 0 to 255, not 1000000.0"},
      {R"({"name": "k", "filters": [{"blur": [3, -1]}]})", nullptr,
       "children[0] 'k': filters[0].blur[1]: must be a number from 0 to 255, not -1"},
      {R"({"name": "k", "filters": [{"glow": "#ffffff", "blur": 300}]})", nullptr,
       "children[0] 'k': filters[0].blur: must be a number from 0 to 255, not 300"},
      {R"({"name": "k", "filters": [{"glow": "#ffffff", "strength": 1e9}]})", nullptr,
       "children[0] 'k': filters[0].strength: must be a number from 0 to 255, not 1000000000.0"},
      {nullptr, R"({"text": "hi", "size": 100000})", "graphics[0]: size: must be a number from 0 to 500, not 100000"},
      {nullptr, R"({"text": "hi", "size": 0})", "graphics[0]: size: must be more than 0"},
      {nullptr, R"({"rect": [0, 0, 1e300, 1]})",
       "graphics[0]: rect: must be [x, y, width, height] with x and y from -100000 to 100000 and a width and height "
       "from 0 to 100000, not [0,0,1e+300,1]"},
      {nullptr, R"({"rect": [-1e6, 0, 1, 1]})", "graphics[0]: rect: must be [x, y, width, height]"},
      {nullptr, R"({"polygon": [[0, 0], [1e9, 0], [0, 1]]})",
       "graphics[0]: polygon: must be a list of at least 3 points [x, y], each from -100000 to 100000"},
      {nullptr, R"({"rect": [0, 0, 1, 1], "radius": 1e7})", "graphics[0]: radius: must be a number from 0 to 100000"},
      {nullptr, R"({"line": [[0, 0], [1, 1]], "strokeWidth": 5000})",
       "graphics[0]: strokeWidth: must be a number from 0 to 1000, not 5000"},
      {R"({"name": "k", "x": 1e300})", nullptr, "children[0] 'k': x: must be a number from -100000 to 100000"},
      {R"({"name": "k", "scale": 1e6})", nullptr, "children[0] 'k': scale: must be a number from -1000 to 1000"},
      {R"({"name": "k", "scaleY": -2000})", nullptr, "children[0] 'k': scaleY: must be a number from -1000 to 1000"},
      {R"({"name": "k", "rotation": 1e20})", nullptr,
       "children[0] 'k': rotation: must be a number from -36000 to 36000"},
      {R"({"name": "k", "keys": [{"frame": 1, "alpha": 3}]})", nullptr,
       "children[0] 'k': keys[0]: alpha: must be a number from 0 to 1, not 3"},
      {R"({"name": "k", "keys": [{"frame": 1, "y": -1e300}]})", nullptr,
       "children[0] 'k': keys[0]: y: must be a number from -100000 to 100000"},
      {R"({"name": "k", "params": {"speed": 1e300}})", nullptr,
       "children[0] 'k': params.speed: must be a number from -1000000000 to 1000000000"},
  };
  for (const Case& c : cases) {
    // Wraps the fragment as the only child or the only graphic of 'A', so its index in the message
    // is always 0.
    const std::string text = std::string(R"({"symbols": [{"name": "A", )") +
                             (c.child ? std::string(R"("children": [)") + c.child + "]"
                                      : std::string(R"("graphics": [)") + c.graphic + "]") +
                             "}]}";
    const std::string want = std::string("rooms.json: symbol 'A': ") + c.message;
    std::string got = load(text);
    EXPECT_EQ(got.substr(0, want.size()), want) << text;
  }
  // The ends themselves are fine.
  EXPECT_EQ(load(R"({"symbols": [{"name": "A", "graphics": [{"text": "hi", "size": 500, "box": [-1e5, 1e5, 1e5, 0]}],
                     "children": [{"name": "k", "scale": -1000, "rotation": 36000,
                                   "filters": [{"blur": [0, 255]}, {"glow": "#000000", "blur": 255, "strength": 255}]}]}]})"),
            "");
}

// A folder that can't be read must come back as an error naming its path, not as an empty library
// that counts as loaded. The second half reads the fixture scenes through the source directory
// given at build time, so the test doesn't depend on the directory it is started from.
TEST(SceneFiles, TheWholeFolderLoadsAndAMissingFolderIsReported) {
  Library lib;
  auto r = lib.loadDirectory("/nonexistent/scenes");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.errors.front().find("/nonexistent/scenes"), std::string::npos);
  Library game;
  auto g = game.loadDirectory(std::string(VELMOSS_SOURCE_DIR) + "/tests/fixtures/engine/scenes");
  EXPECT_TRUE(g.ok()) << (g.ok() ? "" : g.errors.front());
}

TEST(SceneFiles, AMissingPictureIsNamedWithItsFolder) {
  namespace fs = std::filesystem;
  testing_support::TempDir tmp("velmoss-scenes");
  ASSERT_TRUE(tmp.ok());
  fs::path dir = tmp.path();
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "images");
  // Three letters are enough for a picture here: loading looks for the file by name and doesn't
  // decode it. Only window.png is then missing, so exactly one error is expected, against
  // graphics[1].
  std::ofstream(dir / "images" / "door.png") << "png";
  std::ofstream(dir / "scenes" / "a.json")
      << R"({"symbols": [{"name": "A", "graphics": [{"image": "door.png", "box": [0, 0, 1, 1]},
                                                     {"image": "window.png", "box": [0, 0, 1, 1]}]}]})";
  Library lib;
  auto r = lib.loadDirectory((dir / "scenes").string());
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("a.json: symbol 'A': graphics[1]: image: no picture \"window.png\""), std::string::npos)
      << r.errors[0];
}

TEST(SceneFiles, SeveralFoldersLoadTogetherEachWithThePicturesBesideIt) {
  namespace fs = std::filesystem;
  testing_support::TempDir tmp("velmoss-scenes");
  ASSERT_TRUE(tmp.ok());
  const fs::path shell = fs::path(tmp.path()) / "assets", house = fs::path(tmp.path()) / "house";
  for (const fs::path& d : {shell, house}) {
    fs::create_directories(d / "scenes");
    fs::create_directories(d / "images");
  }
  std::ofstream(shell / "images" / "frame.png") << "png";
  std::ofstream(house / "images" / "wall.png") << "png";
  std::ofstream(shell / "scenes" / "shell.json")
      << R"({"root": "Root", "symbols": [{"name": "Root", "graphics": [{"image": "frame.png", "box": [0, 0, 1, 1]}],
                                          "children": [{"name": "wall", "symbol": "Wall"}]}]})";
  std::ofstream(house / "scenes" / "wall.json")
      << R"({"symbols": [{"name": "Wall", "children": [{"name": "pic", "graphics": [{"image": "wall.png", "box": [0, 0, 1, 1]}]}]}]})";

  Library lib;
  // assetDir decides how picture names are stored: those found under it keep the short name from
  // the scene file, those of another folder become full paths. It has to be set before loading,
  // since the names are settled then.
  lib.assetDir = shell.string();
  auto r = lib.loadDirectories({(shell / "scenes").string(), (house / "scenes").string()});
  ASSERT_TRUE(r.ok()) << r.errors.front();
  // The shell's pictures stay where the renderer looks; the other folder's
  // are named by their full path.
  EXPECT_EQ(lib.symbol("Root")->graphics[0].image, "frame.png");
  const std::string wall = lib.symbol("Wall")->children[0].graphics[0].image;
  EXPECT_TRUE(fs::path(wall).is_absolute()) << wall;
  // Compares the files themselves and not the spelling of the paths, so a temporary folder reached
  // through a link still matches.
  EXPECT_TRUE(fs::equivalent(wall, house / "images" / "wall.png")) << wall;

  // A picture the other folder lacks is named with that folder's images/,
  // even where the shell has a picture of that name.
  std::ofstream(house / "scenes" / "wall.json")
      << R"({"symbols": [{"name": "Wall", "graphics": [{"image": "frame.png", "box": [0, 0, 1, 1]}]}]})";
  // A new Library, because the first one already holds 'Root' and 'Wall' from the earlier load.
  // wall.json was overwritten just before, and its stream closed at the end of that statement, so
  // the new text is on disk when the folder is read.
  Library again;
  again.assetDir = shell.string();
  r = again.loadDirectories({(shell / "scenes").string(), (house / "scenes").string()});
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("wall.json: symbol 'Wall': graphics[0]: image: no picture \"frame.png\" in " +
                             (house / "images").string()),
            std::string::npos)
      << r.errors[0];
}

TEST(SceneFiles, AnIncludedSymbolLendsItsChildrenAndLabelsWhereItIsIncluded) {
  // Loads a shell whose 'Root' includes "Views", then a second file with the given text in place
  // of that symbol. Both files must be in before resolveIncludes, since the include points from
  // one to the other, and validate comes last so that it sees the merged children. Returns the
  // first error and a copy of 'Root'; a pointer would dangle once the local Library is gone.
  auto load = [](const std::string& lent) {
    Library lib;
    auto r = lib.loadText("shell.json", R"({"root": "Root", "symbols": [
      {"name": "Root", "frames": 4, "labels": {"title": 1}, "children": [
        {"name": "below"}, {"include": "Views"}, {"name": "above"}]}]})");
    EXPECT_TRUE(r.ok()) << r.errors.front();
    r = lib.loadText("house.json", R"({"symbols": [)" + lent + R"(, {"name": "Wall"}]})");
    EXPECT_TRUE(r.ok()) << r.errors.front();
    r = lib.resolveIncludes();
    if (r.ok()) r = lib.validate();
    return std::pair{r.ok() ? std::string() : r.errors.front(), lib.symbol("Root") ? *lib.symbol("Root") : Symbol{}};
  };
  auto [ok, root] = load(R"({"name": "Views", "frames": 3, "labels": {"main": 2, "f1": 3}, "children": [
                             {"name": "dor1", "symbol": "Wall", "frames": 2}, {"name": "dor2", "symbol": "Wall", "frames": 3}]})");
  EXPECT_EQ(ok, "");
  std::vector<std::string> names;
  for (const auto& p : root.children) names.push_back(p.name);
  // The lent children take the place of the include entry, between "below" and "above", so display
  // order follows the spot of the include. Frames and labels keep their numbers: dor2 was on frame
  // 3 of "Views" and is on frame 3 of 'Root'.
  EXPECT_EQ(names, (std::vector<std::string>{"below", "dor1", "dor2", "above"}));
  EXPECT_EQ(root.children[2].firstFrame, 3);
  EXPECT_EQ(root.labels, (std::map<std::string, int>{{"title", 1}, {"main", 2}, {"f1", 3}}));
  struct Case {
    std::string lent, says;
  };
  // Views may have fewer frames than the 4 of 'Root' but not more, and a label may not exist in
  // both. Four of these are blamed on the include in shell.json; the last is blamed on house.json,
  // because there the loop lies inside "Views" itself.
  const Case cases[] = {
      {R"({"name": "Other"})", "shell.json: symbol 'Root': children[1]: include: unknown symbol \"Views\""},
      {R"({"name": "Views", "frames": 5})",
       "shell.json: symbol 'Root': children[1]: include: \"Views\" has 5 frames, more than the 4 it is included in"},
      {R"({"name": "Views", "labels": {"title": 1}})",
       "shell.json: symbol 'Root': children[1]: include: the label \"title\" of \"Views\" is one of 'Root' already"},
      {R"({"name": "Views", "class": "Room"})",
       "shell.json: symbol 'Root': children[1]: include: \"Views\" lends only its labels and children: it has no class "
       "and draws nothing"},
      {R"({"name": "Views", "children": [{"include": "Views"}]})",
       "house.json: symbol 'Views': children[0]: include: \"Views\" includes itself"},
  };
  for (const Case& c : cases) EXPECT_EQ(load(c.lent).first, c.says) << c.lent;
  // An include is nothing but that.
  EXPECT_EQ(load(R"({"name": "Views"})").first, "");
  Library lib;
  // The extra field is refused while the text is being read: "B" doesn't exist here either, yet
  // the field is the only error.
  EXPECT_EQ(lib.loadText("s.json", R"({"symbols": [{"name": "A", "children": [{"include": "B", "x": 3}]}]})").errors,
            std::vector<std::string>{"s.json: symbol 'A': children[0]: x: unknown field"});
}

TEST(SceneFiles, DamagedCopiesOfTheGamesScenesAreReportedNeverCrash) {
  // Every scene file of the game, each damaged a few hundred ways and loaded
  // with the others intact: loading must answer with messages that each name
  // a file, or load, and then the whole game's scene is built and taken
  // through every frame of its root.
  namespace fs = std::filesystem;
  std::vector<std::pair<std::string, std::string>> files;  // name, text
  for (const std::string& folder : testing_support::gameSceneFolders())
    for (auto& entry : fs::directory_iterator(folder)) {
      std::ifstream in(entry.path());
      files.emplace_back(entry.path().filename().string(),
                         std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
      // A file that couldn't be opened would give an empty text, and the rounds below would then
      // damage nothing; this stops the test at once instead.
      ASSERT_FALSE(files.back().second.empty());
    }
  // The fixed seed gives the same run of numbers each time. A failure can be repeated as long as
  // the files are also visited in the same order, which directory_iterator leaves unspecified.
  std::mt19937 rng(1234);
  for (size_t d = 0; d < files.size(); ++d) {
    Library others;  // the intact files, read once
    for (size_t i = 0; i < files.size(); ++i) {
      if (i == d) continue;
      // A file loads by itself even while it names symbols of files not yet read; such names are
      // checked by validate, once all of them are in.
      ASSERT_TRUE(others.loadText(files[i].first, files[i].second).ok());
    }
    for (int round = 0; round < 300; ++round) {
      // Copying the parsed library spares reading the intact files again in each of the 300
      // rounds. The damaged text must go into the copy, or one round's symbols would remain for
      // the next.
      Library lib = others;
      LoadResult r = lib.loadText("damaged.json", testing_support::damaged(files[d].second, rng));
      if (r.ok()) r = lib.validate();
      for (auto& e : r.errors) {
        bool named = e.rfind("damaged.json", 0) == 0;
        // rfind(x, 0) == 0 asks whether the message starts with x. An intact file may rightly be
        // the one named: if the damage loses a symbol, the mistake shows up where another file
        // places it.
        for (auto& f : files) named = named || e.rfind(f.first + ":", 0) == 0;
        EXPECT_TRUE(named) << e;
      }
      // Damage can leave a valid library without a usable root, for instance when the root's name
      // is altered, so the root is looked up before it is built.
      if (r.ok() && lib.symbol(lib.rootSymbol())) {
        auto clip = lib.create(lib.rootSymbol());
        for (int f = 1; clip && f <= clip->totalFrames(); ++f) clip->gotoAndStop(f);
      }
    }
  }
}

// Params have three kinds, text, number and flag, and a read must ask for the right one. Numbers
// are kept as double however they were written, so 120 is read with param<double>. Asking for
// another kind, or for a name that isn't there, gives an empty result and no conversion: "flakes"
// isn't handed out as the text "120".
TEST(SceneParams, APlacementsParamsAreKeptOnItsClip) {
  Library lib;
  auto r = lib.loadText("rooms.json", R"({"root": "A", "symbols": [
    {"name": "A", "children": [
      {"name": "snow", "symbol": "Snow", "params": {"flakes": 120, "wind": -0.5, "slides": true, "list": "snow.xml"}},
      {"name": "plain", "symbol": "Snow"},
      {"name": "inline", "params": {"tag": "x"}, "graphics": [{"rect": [0, 0, 1, 1]}]}]},
    {"name": "Snow"}]})");
  ASSERT_TRUE(r.ok()) << r.errors.front();
  ASSERT_TRUE(lib.validate().ok());
  auto a = lib.create("A");
  // Only a reference is held here, so `a` has to stay alive and keep this child placed while it is
  // used.
  const Clip& snow = *a->child("snow");
  EXPECT_EQ(snow.params().size(), 4u);
  EXPECT_EQ(snow.param<double>("flakes"), 120.0);
  EXPECT_EQ(snow.param<double>("wind"), -0.5);
  EXPECT_EQ(snow.param<bool>("slides"), true);
  EXPECT_EQ(snow.param<std::string>("list"), "snow.xml");
  EXPECT_FALSE(snow.param<std::string>("flakes"));  // another kind
  EXPECT_FALSE(snow.param<bool>("missing"));
  EXPECT_TRUE(a->child("plain")->params().empty());
  EXPECT_EQ(a->child("inline")->param<std::string>("tag"), "x");
  EXPECT_TRUE(a->params().empty());  // the root has no placement
}

// "$wall" is looked up in the params of the clip that holds the child. 'left' gives "Brick" and
// 'right' gives "Wood", so the one symbol 'Holder' builds two different doors. Params go down one
// level only: 'dor' has the "depth" of its own placement and doesn't see the "tint" given to
// 'left'.
TEST(SceneParams, ADollarChildTakesItsSymbolFromTheParamsOfItsParent) {
  Library lib;
  auto r = lib.loadText("rooms.json", R"({"root": "Room", "symbols": [
    {"name": "Room", "frames": 2, "children": [
      {"name": "left", "symbol": "Holder", "frames": 1, "params": {"wall": "Brick", "tint": "red"}},
      {"name": "right", "symbol": "Holder", "frames": 2, "params": {"wall": "Wood"}}]},
    {"name": "Holder", "children": [
      {"name": "dor", "symbol": "$wall", "x": 5, "params": {"depth": 2}},
      {"name": "back", "symbol": "Button"}]},
    {"name": "Brick", "frames": 3}, {"name": "Wood", "frames": 4}, {"name": "Button"}]})");
  ASSERT_TRUE(r.ok()) << r.errors.front();
  auto v = lib.validate();
  ASSERT_TRUE(v.ok()) << v.errors.front();
  auto room = lib.create("Room");
  ClipPtr dor = room->find("left/dor");
  ASSERT_TRUE(dor);
  EXPECT_EQ(dor->symbol()->name, "Brick");
  EXPECT_DOUBLE_EQ(dor->x, 5);
  EXPECT_EQ(dor->param<double>("depth"), 2.0);  // its own placement's params, not the holder's
  EXPECT_FALSE(dor->param<std::string>("tint"));
  EXPECT_EQ(room->find("left")->param<std::string>("tint"), "red");
  room->gotoAndStop(2);  // built afresh with the other placement's params
  ASSERT_TRUE(room->find("right/dor"));
  EXPECT_EQ(room->find("right/dor")->symbol()->name, "Wood");
  EXPECT_TRUE(room->find("right/back"));
  // Built by code without the param, the child is left out.
  auto bare = lib.create("Holder");
  EXPECT_FALSE(bare->child("dor"));
  EXPECT_TRUE(bare->child("back"));
  // Params passed to create do the work of a placement's, so a holder built by code can still fill
  // its "$" child.
  EXPECT_EQ(lib.create("Holder", {{"wall", std::string("Wood")}})->child("dor")->symbol()->name, "Wood");
}

TEST(SceneParams, MistakesNameTheFileTheSymbolAndThePlacement) {
  struct Case {
    const char* symbols;
    const char* message;
  };
  // Each runs with a symbol "H" whose child 'dor' is "$wall", and a symbol "W".
  const char* holder =
      R"({"name": "H", "children": [{"name": "back"}, {"name": "dor", "symbol": "$wall"}]}, {"name": "W"})";
  // A missing or wrong param is blamed on the placement that should give it, not on the holder. In
  // the nested case 'in' becomes "H" through "$inner" but has no params itself, so the error lies
  // with 'in' of 'O'. In the last case no symbol names itself directly: 'B' places "H" with wall
  // "B", and the loop B > H > B appears only when the param is followed.
  const Case cases[] = {
      {R"({"name": "A", "children": [{"name": "h1", "symbol": "H", "params": {"wall": "W"}}, {"name": "h2", "symbol": "H"}]})",
       "rooms.json: symbol 'A': children[1] 'h2': params: gives no \"wall\", which names the symbol of children[1] "
       "'dor' "
       "of 'H' (\"$wall\")"},
      {R"({"name": "A", "children": [{"name": "h", "symbol": "H", "params": {"wall": 3}}]})",
       "rooms.json: symbol 'A': children[0] 'h': params.wall: must be a text naming the symbol of children[1] 'dor' of "
       "'H' (\"$wall\"), not a number"},
      {R"({"name": "A", "children": [{"name": "h", "symbol": "H", "params": {"wall": false}}]})",
       "rooms.json: symbol 'A': children[0] 'h': params.wall: must be a text naming the symbol of children[1] 'dor' of "
       "'H' (\"$wall\"), not a flag"},
      {R"({"name": "A", "children": [{"name": "h", "symbol": "H", "params": {"wall": "Nope"}}]})",
       "rooms.json: symbol 'A': children[0] 'h': params.wall: unknown symbol \"Nope\" (for children[1] 'dor' of 'H' "
       "(\"$wall\"))"},
      {R"({"name": "A", "children": [{"name": "h", "symbol": "H", "params": {"wall": [1]}}]})",
       "rooms.json: symbol 'A': children[0] 'h': params.wall: must be a text, a number or a flag, not [1]"},
      {R"({"name": "A", "children": [{"name": "h", "symbol": "H", "params": "W"}]})",
       "rooms.json: symbol 'A': children[0] 'h': params: must map names to a text, a number or a flag, not \"W\""},
      {R"({"name": "A", "children": [{"name": "h", "symbol": "$"}]})",
       "rooms.json: symbol 'A': children[0] 'h': symbol: \"$\" needs the name of a param after it, as \"$wall\""},
      // A holder inside a holder: the inner one is built as whatever the outer's placements name.
      {R"({"name": "A", "children": [{"name": "o", "symbol": "O", "params": {"inner": "H"}}]},
          {"name": "O", "children": [{"name": "in", "symbol": "$inner"}]})",
       "rooms.json: symbol 'O': children[0] 'in': params: gives no \"wall\", which names the symbol of children[1] "
       "'dor' of 'H' (\"$wall\")"},
      // Two holders that name each other as their wall never end.
      {R"({"name": "A", "children": [{"name": "h", "symbol": "H", "params": {"wall": "B"}}]},
          {"name": "B", "children": [{"name": "h", "symbol": "H", "params": {"wall": "B"}}]})",
       "rooms.json: symbol 'B': children: contains itself (B > H > B)"},
  };
  for (const Case& c : cases) {
    // 'A' is the root in each case, so "H" is only ever reached through a placement; as the root
    // it would get the different message checked after the loop.
    std::string got = load(std::string(R"({"root": "A", "symbols": [)") + c.symbols + ", " + holder + "]}");
    EXPECT_EQ(got, c.message) << c.symbols;
  }
  // As the root, a holder has no placement to give it the param.
  EXPECT_EQ(load(std::string(R"({"root": "H", "symbols": [)") + holder + "]}"),
            "rooms.json: symbol 'H': children[1] 'dor': symbol: \"$wall\" takes its symbol from the params of a "
            "placement, and the root has none");
  // A holder that names itself as its wall is placed inside itself without
  // the param: that child is the mistake, and nothing loops.
  Library lib;
  // 'h' is built as "H" with wall "H", so its 'dor' is another "H", but one placed without params.
  // The search ends there, since nothing names a further symbol, and the single error points at
  // 'dor' in 'H'.
  auto r = lib.loadText("rooms.json", std::string(R"({"symbols": [{"name": "A", "children": [{"name": "h",
      "symbol": "H", "params": {"wall": "H"}}]}, )") +
                                          holder + "]}");
  ASSERT_TRUE(r.ok());
  auto v = lib.validate();
  ASSERT_EQ(v.errors.size(), 1u);
  EXPECT_EQ(v.errors[0].rfind("rooms.json: symbol 'H': children[1] 'dor': params: gives no \"wall\"", 0), 0u)
      << v.errors[0];
}

// Checks the game's own scenes: the seven views share the symbol "ViewHolder" and differ only in
// the wall their placement names. Changing the root's frame order, the holders' names or the wall
// symbols means changing the numbers and names here too.
TEST(SceneParams, TheGamesSevenViewHoldersAreOneSymbolEachWithItsWall) {
  Library lib;
  auto r = lib.loadDirectories(testing_support::gameSceneFolders());
  ASSERT_TRUE(r.ok()) << r.errors.front();
  auto root = lib.create(lib.rootSymbol());
  const char* walls[] = {"WallMain", "WallF1", "WallF2", "WallF3", "WallF4", "WallF5", "WallF6"};
  for (int v = 0; v < 7; ++v) {
    // The views lie on frames 4 to 10 of the root, in the order of `walls`. For v = 2 that is
    // frame 6, holder "dor3" and wall "WallF2": the holder's number is v + 1, while the wall's
    // lags one behind because "WallMain" comes first.
    root->gotoAndStop(4 + v);
    std::string holder = "dor" + std::to_string(v + 1);
    ClipPtr wall = root->find(holder + "/dor");
    ASSERT_TRUE(wall) << holder;
    EXPECT_EQ(wall->symbol()->name, walls[v]);
    EXPECT_EQ(root->find(holder)->symbol()->name, "ViewHolder");
    EXPECT_TRUE(root->find(holder + "/Down_btn"));
  }
}

// Random play never leads into a dead end. The headless game plays, step by
// step, any action the player could take where they stand (a move, a take,
// a drop, a tap, a puzzle solved), or every other time the solver's next
// step; after each, the game's own saved record must have a way out, and
// must be what the solver's model of the house expected the step to lead to.
// VELMOSS_RANDOM_STATES says how many states (the desktop build's test
// command asks for 10000; a few hundred by default), VELMOSS_RANDOM_SEED
// another seed to play.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/headless.hpp"
#include "app/settings_defs.hpp"
#include "hints/script.hpp"
#include "house/rows.hpp"
#include "tests/support/saved_situation.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

const std::string kAssets = std::string(VELMOSS_SOURCE_DIR) + "/assets";
constexpr const char* kNewGame =
    "until label . playpage within 20000\ntap play_btn\nuntil label . instrcutionpage within 1000\nwait 900\n"
    "tap next_btn\nuntil label . main within 1000\n";

std::uint64_t seed() {
  const char* n = std::getenv("VELMOSS_RANDOM_SEED");
  return n ? std::strtoull(n, nullptr, 10) : 20240611;
}

int statesWanted() {
  const char* n = std::getenv("VELMOSS_RANDOM_STATES");
  return n ? std::max(1, std::atoi(n)) : 300;
}

// Where the model and the game part: each field of the saved record that
// differs, the held lists and the places.
std::string differences(const Model& model, const Situation& expected, const Situation& saved) {
  std::ostringstream out;
  for (const auto& f : MyVar::fields()) {
    if (!f.saved) continue;
    const std::string want = describeField(expected.var, f), got = describeField(saved.var, f);
    if (want != got) out << " " << f.name << ": the model " << want << ", the game " << got << ";";
  }
  if (expected.held != saved.held)
    out << " held: the model " << describeList(expected.held) << ", the game " << describeList(saved.held) << ";";
  if (expected.at.view != saved.at.view || expected.at.closeUp != saved.at.closeUp)
    out << " place: the model " << model.map().view(expected.at.view).label << "/" << expected.at.closeUp
        << ", the game " << model.map().view(saved.at.view).label << "/" << saved.at.closeUp << ";";
  return out.str();
}

// The game played so far, kept as a play script to replay a failure; the
// message names it.
std::string keep(const std::string& walked) {
  const auto path = std::filesystem::temp_directory_path() / "velmoss-random-states.play";
  std::ofstream(path) << walked;
  return "\n(the game so far: " + path.string() + ")";
}

TEST(RandomStates, EveryStateRandomPlayReachesHasAWayOut) {
  SolvedHouse house;
  std::string error;
  ASSERT_TRUE(house.load(kAssets, kAssets + "/house", &error)) << error;
  const Model& model = *house.model;
  const Solver solver(model);
  testing_support::TempDir data("velmoss-random-states"), scratchDir("velmoss-random-saves");
  platform::Store scratch(scratchDir.path(), "velmoss");
  platform::Settings settings(gameSettings());
  AppOptions options;
  options.headless = true;
  options.dataDir = data.path();
  options.assetsDir = kAssets;
  HeadlessGame game(options, settings);
  std::mt19937_64 random(seed());
  const int wanted = statesWanted();
  int states = 0, games = 0;
  auto ads = [&]() -> Ads& { return *game.app().engine().stage.root()->behaviourAs<Ads>(); };
  auto play = [&](const std::string& lines, std::string* said) {
    std::ostringstream out;
    const int rc = game.runner().runText("step", lines, out);
    *said = out.str();
    return rc;
  };
  while (states < wanted) {
    ASSERT_TRUE(game.boot());
    std::string said;
    ASSERT_EQ(play(kNewGame, &said), 0) << said;
    ++games;
    std::optional<Situation> expected;
    std::string last = "a new game";
    std::string walked = kNewGame;
    while (states < wanted) {
      const Situation s = testing_support::savedSituation(house, ads(), scratch);
      ++states;
      if (expected) {
        const std::string diff = differences(model, *expected, s);
        ASSERT_TRUE(diff.empty()) << "game " << games << ", after " << last << ":" << diff
                                  << "\nthe saved game: " << testing_support::savedKeys(scratch) << keep(walked);
      }
      const Plan plan = solver.solve(s);
      ASSERT_TRUE(plan.found) << "no way out in game " << games << " after " << last << ": " << plan.missing
                              << "\nthe saved game: " << testing_support::savedKeys(scratch) << keep(walked);
      if (plan.steps.empty()) break;  // the door opens: a new game
      // The next step: the solver's, or anything the player could do here.
      Plan step;
      Situation after = s;
      if (random() % 2 == 0) {
        step.steps.push_back(plan.steps.front());
      } else {
        std::vector<Step> choices;
        for (const Move& m : model.moves(s)) choices.push_back({true, m, nullptr, {}});
        const std::vector<bool> views = model.reachableViews(*std::make_unique<Now>(model.facts(), s));
        for (const Action& a : model.actions()) {
          Now now(model.facts(), s);
          if (a.does != Does::Arrive && a.does != Does::Look && model.canAt(a, now, views))
            choices.push_back({false, {}, &a, {}});
        }
        const Step pick = choices[random() % choices.size()];
        if (pick.isMove) {
          step.steps.push_back(pick);
        } else {
          Situation there = s;
          for (const Move& m : model.route(s, pick.action->place, false)) {
            step.steps.push_back({true, m, nullptr, {}});
            model.move(m, there);
          }
          step.steps.push_back({false, {}, pick.action, model.prelude(*pick.action, there)});
        }
      }
      last.clear();
      for (const Step& st : step.steps) {
        last += (last.empty() ? "" : ", ") + solver.line(st);
        follow(model, st, after);
      }
      // The advert breaks (tested on their own) are kept away: one would
      // cover the screen in the middle of a step.
      ads().timeCnt = kAdvertBreakSeconds;
      const std::string lines = playScript(model, step);
      walked += lines;
      const int rc = play(lines, &said);
      ASSERT_EQ(rc, 0) << "game " << games << ": the step " << last << " could not be played: " << said
                       << "\nthe saved game: " << testing_support::savedKeys(scratch) << keep(walked);
      if (game.app().engine().stage.root()->currentLabel() == "finalpages") break;
      expected = after;
    }
  }
  RecordProperty("games", games);
  std::printf("%d states in %d games\n", states, games);
  EXPECT_EQ(states, wanted);
}

}  // namespace
}  // namespace velmoss

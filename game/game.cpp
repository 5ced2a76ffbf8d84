// The game as the application sees it: the progress record for the whole
// run, the behaviours registered by class name, and the play-script checks
// of the record and of the game-wide values.
#include <algorithm>
#include <climits>
#include <cmath>

#include "effects/effects.hpp"
#include "effects/glow.hpp"
#include "effects/snow_effect.hpp"
#include "hints/guide.hpp"
#include "house/house.hpp"
#include "house/scene_paths.hpp"
#include "inventory/item_clips.hpp"
#include "inventory/play_commands.hpp"
#include "platform/host/game_host.hpp"
#include "scenes/scenes.hpp"
#include "services/services.hpp"
#include "shell/ads.hpp"
#include "shell/navigation.hpp"

namespace velmoss {

namespace {

using platform::Check;
using platform::ScriptError;
using platform::ScriptRunner;

// The main game object on the stage the script drives.
Ads& currentAds(ScriptRunner& runner) {
  const auto& root = runner.engine().stage.root();
  Ads* ads = root ? root->behaviourAs<Ads>() : nullptr;
  if (!ads) throw ScriptError("the game is not on the stage");
  return *ads;
}

// An expected value written the way describeField writes the field's kind.
std::string expectedValue(FieldKind kind, const std::string& text) {
  switch (kind) {
    case FieldKind::Flag: return ScriptRunner::boolean(text) ? "true" : "false";
    case FieldKind::Integer:
    case FieldKind::Number: return platform::numberText(ScriptRunner::number(text, "value"));
    case FieldKind::Text: return text;
    case FieldKind::List: {
      if (text == "-") return "-";
      std::vector<int> ids;
      std::size_t start = 0;
      while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const double n = ScriptRunner::number(part, "item id", INT_MIN, INT_MAX);
        if (n != std::floor(n)) throw ScriptError("not an item id: " + part);
        ids.push_back(static_cast<int>(n));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      return describeList(ids);
    }
  }
  return text;
}

// `expect var NAME VALUE` and `expect ads NAME VALUE`.
template <class R, class Get>
ScriptRunner::Expect fieldExpect(ScriptRunner& runner, const char* kind, Get record) {
  return [&runner, kind, record](const ScriptRunner::Args& given) -> Check {
    ScriptRunner::Args a = given;
    if (!a.empty() && a.front() == kind) a.erase(a.begin());
    if (a.size() != 2) throw ScriptError(std::string("expect ") + kind + " NAME VALUE");
    const Field<R>* f = R::field(a[0]);
    if (!f) throw ScriptError(std::string("no such field of ") + kind + ": " + a[0]);
    const R& r = record(currentAds(runner));
    // A failure says what the field holds, from the field table.
    const std::string want = expectedValue(f->kind, a[1]), got = describeField(r, *f);
    return {want == got, std::string(f->name) + " " + want + " (" + std::string(f->meaning) + ")", got};
  };
}

class VelmossGame : public Game {
 public:
  VelmossGame(PlatformServices& services, std::string houseDir) : services_(services), houseDir_(std::move(houseDir)) {
    record_.store = &services.store;
  }

  std::vector<std::string> load() override {
    std::vector<std::string> problems;
    house_ = House::load(houseDir_, problems);
    return problems;
  }

  void install() override {
    installShell(services_, record_, *house_);
    installServices(services_);
    installEffects(services_);
    installInventory(services_.engine.library, *house_);
    installScenes(services_.engine.library, *house_);
  }

  std::vector<std::string> check(const platform::Library& library) const override {
    std::vector<std::string> problems = house_->check(library);
    for (auto& p : checkWallViews(library, *house_)) problems.push_back(std::move(p));
    for (auto& p : checkSnowPlacements(library)) problems.push_back(std::move(p));
    for (auto& p : checkScenes(library, *house_)) problems.push_back(std::move(p));
    // A class that nothing of the game attaches a behaviour to is a name
    // mistyped in a scene file, or a row the house lacks.
    if (const platform::Symbol* root = library.symbol(library.rootSymbol()); root && root->className == "Ads")
      for (const auto& [name, sym] : library.symbols())
        if (!sym.className.empty() && !library.hasBehaviour(sym.className))
          problems.push_back(sym.file + ": symbol '" + name +
                             "': class: nothing of the game and no row of the house is \"" + sym.className + "\"");
    // What the hint needs of the house: where its things stand, and its
    // texts (hints.json), for a house that holds together otherwise.
    if (problems.empty() && ScenePaths(library).playsTheGame()) Guide(*house_, library, problems);
    return problems;
  }

  void addScriptCommands(ScriptRunner& runner) override {
    runner.addExpect("var", fieldExpect<MyVar>(runner, "var", [](Ads& a) -> const MyVar& { return a.myVar; }));
    runner.addExpect("ads", fieldExpect<GameValues>(runner, "ads", [](Ads& a) -> const GameValues& { return a; }));
    // `expect spots PATH,PATH,...` (or -): the clips outlined now, in any order.
    runner.addExpect("spots", [&runner](const ScriptRunner::Args& a) -> Check {
      if (a.size() != 2) throw ScriptError("usage: spots PATH,PATH,...|-");
      std::vector<std::string> want;
      if (a[1] != "-") {
        std::size_t start = 0;
        while (start <= a[1].size()) {
          const std::size_t comma = a[1].find(',', start);
          want.push_back(a[1].substr(start, comma == std::string::npos ? std::string::npos : comma - start));
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
      }
      std::sort(want.begin(), want.end());
      auto join = [](const std::vector<std::string>& v) {
        std::string out;
        for (const auto& s : v) out += (out.empty() ? "" : ",") + s;
        return out.empty() ? std::string("-") : out;
      };
      return platform::checkEqual(join(want), join(currentAds(runner).spots().shown()));
    });
    // `expect spot PATH true|false`: that clip is among those outlined now.
    runner.addExpect("spot", [&runner](const ScriptRunner::Args& a) -> Check {
      if (a.size() != 3) throw ScriptError("usage: spot PATH true|false");
      ScriptRunner::boolean(a[2]);
      const auto& shown = currentAds(runner).spots().shown();
      const bool in = std::find(shown.begin(), shown.end(), a[1]) != shown.end();
      return platform::checkEqual(a[2], in ? "true" : "false");
    });
    // `expect glow PATH true|false`: the clip glows (the hint's pointer, a
    // selected tile).
    runner.addExpect("glow", [&runner](const ScriptRunner::Args& a) -> Check {
      if (a.size() != 3) throw ScriptError("usage: glow PATH true|false");
      ScriptRunner::boolean(a[2]);
      return platform::checkEqual(a[2], glows(*runner.resolve(a[1])) ? "true" : "false");
    });
    // `expect held 9,6,2`: the held list, newest first ("-" when empty).
    runner.addExpect("held", [&runner](const ScriptRunner::Args& a) -> Check {
      if (a.size() != 2) throw ScriptError("usage: expect held ID,ID,... or -");
      return platform::checkEqual(expectedValue(FieldKind::List, a[1]), describeList(currentAds(runner).array));
    });
    addItemCommands(runner, [&runner] {
      Ads& a = currentAds(runner);
      return ItemsInPlay{a.house(), a, a.strip(), a.root()};
    });
  }

 private:
  PlatformServices& services_;
  std::string houseDir_;
  std::unique_ptr<House> house_;
  MyVar record_;
};

}  // namespace

std::unique_ptr<Game> makeGame(PlatformServices& services, const std::string& contentDir) {
  return std::make_unique<VelmossGame>(services, contentDir);
}

}  // namespace velmoss

// The game as the application sees it: the progress record for the whole
// run, the behaviours registered by class name, and the play-script checks
// of the record and of the game-wide values.
#include <climits>
#include <cmath>

#include "platform/host/game_host.hpp"
#include "shell/navigation.hpp"
#include "shell/ads.hpp"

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
        const std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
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
    return platform::checkEqual(expectedValue(f->kind, a[1]), describeField(r, *f));
  };
}

class VelmossGame : public Game {
 public:
  explicit VelmossGame(PlatformServices& services) : services_(services) {
    record_.store = &services.store;
  }

  void install() override { installShell(services_, record_); }

  std::vector<std::string> check(const platform::Library& library) const override {
    return checkWallViews(library);
  }

  void addScriptCommands(ScriptRunner& runner) override {
    runner.addExpect("var", fieldExpect<MyVar>(runner, "var",
                                               [](Ads& a) -> const MyVar& { return a.myVar; }));
    runner.addExpect("ads", fieldExpect<GameValues>(
                                runner, "ads", [](Ads& a) -> const GameValues& { return a; }));
  }

 private:
  PlatformServices& services_;
  MyVar record_;
};

}  // namespace

std::unique_ptr<Game> makeGame(PlatformServices& services) {
  return std::make_unique<VelmossGame>(services);
}

}  // namespace velmoss

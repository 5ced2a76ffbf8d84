#pragma once
// The real game, headless, on a data folder of its own: booted as a new
// process would be, driven by play-script lines, with its main game object
// at hand for what a script cannot reach.
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/game_app.hpp"
#include "app/settings_defs.hpp"
#include "platform/core/script.hpp"
#include "shell/ads.hpp"

namespace testing_support {

class HeadlessGame {
 public:
  HeadlessGame(std::string dataDir, std::string assetsDir = std::string(VELMOSS_SOURCE_DIR) + "/assets")
      : dataDir_(std::move(dataDir)), assetsDir_(std::move(assetsDir)) {}

  // Starts (again) on the same data folder; false with the reason.
  bool boot(std::string* error) {
    runner_.reset();
    app_.reset();
    velmoss::AppOptions o;
    o.headless = true;
    o.dataDir = dataDir_;
    o.assetsDir = assetsDir_;
    app_ = std::make_unique<velmoss::GameApp>(o, settings_);
    if (!app_->start(error)) return false;
    runner_ = std::make_unique<platform::ScriptRunner>([this]() -> platform::Engine& { return app_->engine(); });
    app_->game()->addScriptCommands(*runner_);
    return true;
  }

  // Runs play-script lines: 0 when every check held; `out` gets the messages.
  int play(const std::string& lines, std::string* out) {
    std::ostringstream said;
    const int rc = runner_->runText("test", lines, said);
    if (out) *out = said.str();
    return rc;
  }

  // From the title into the first wall view "main", as a player does.
  static constexpr const char* kNewGame =
      "until label . playpage within 20000\n"
      "tap play_btn\n"
      "until label . instrcutionpage within 1000\n"
      "wait 900\n"
      "tap next_btn\n"
      "until label . main within 1000\n";

  velmoss::GameApp& app() { return *app_; }
  platform::Engine& engine() { return app_->engine(); }
  platform::ScriptRunner& runner() { return *runner_; }
  velmoss::Ads& ads() { return *engine().stage.root()->behaviourAs<velmoss::Ads>(); }
  platform::Clip& root() { return *engine().stage.root(); }

 private:
  std::string dataDir_, assetsDir_;
  platform::Settings settings_{velmoss::gameSettings()};
  std::unique_ptr<velmoss::GameApp> app_;
  std::unique_ptr<platform::ScriptRunner> runner_;
};

// An assets folder made of the game's own assets with the wall views (every
// scenes/view-*.json) replaced by the scene files of `fixtureScenes`: the
// shell, the strip and the panels are the real ones, the walls hold only
// what a test needs.
inline bool composeAssets(const std::string& into, const std::string& fixtureScenes, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path real = fs::path(VELMOSS_SOURCE_DIR) / "assets";
  std::error_code ec;
  fs::create_directories(fs::path(into) / "scenes", ec);
  // Copied, not linked: the game refuses files reached through links that
  // lead out of its assets folder.
  for (const auto& e : fs::directory_iterator(real, ec)) {
    if (e.path().filename() == "scenes") continue;
    fs::copy(e.path(), fs::path(into) / e.path().filename(), fs::copy_options::recursive, ec);
    if (ec) break;
  }
  for (const auto& e : fs::directory_iterator(real / "scenes", ec)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("view-")) continue;
    fs::create_symlink(e.path(), fs::path(into) / "scenes" / name, ec);
    if (ec) break;
  }
  for (const auto& e : fs::directory_iterator(fixtureScenes, ec)) {
    fs::create_symlink(e.path(), fs::path(into) / "scenes" / e.path().filename(), ec);
    if (ec) break;
  }
  if (ec && error) *error = ec.message();
  return !ec;
}

}  // namespace testing_support

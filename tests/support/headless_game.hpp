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
  HeadlessGame(std::string dataDir, std::string assetsDir = std::string(VELMOSS_SOURCE_DIR) + "/assets",
               std::string houseDir = {})
      : dataDir_(std::move(dataDir)), assetsDir_(std::move(assetsDir)), houseDir_(std::move(houseDir)) {}

  // Starts (again) on the same data folder; false with the reason.
  bool boot(std::string* error) {
    runner_.reset();
    app_.reset();
    velmoss::AppOptions o;
    o.headless = true;
    o.dataDir = dataDir_;
    o.assetsDir = assetsDir_;
    o.houseDir = houseDir_;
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
  std::string dataDir_, assetsDir_, houseDir_;
  platform::Settings settings_{velmoss::gameSettings()};
  std::unique_ptr<velmoss::GameApp> app_;
  std::unique_ptr<platform::ScriptRunner> runner_;
};

}  // namespace testing_support

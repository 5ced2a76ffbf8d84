#pragma once
// The headless runner: the game on the virtual clock, driven by a play script.
#include "app/game_app.hpp"

#include <memory>
#include <string>

#include "platform/core/script.hpp"
#include "platform/render/offscreen.hpp"

namespace velmoss {

// The game headless with every play-script command: the engine's, the
// game's and those of the world around it (restart, deactivate, network,
// adverts, screenshots, the store and disk checks). The play-script runner
// and the monkey both drive the game through one of these.
class HeadlessGame {
 public:
  HeadlessGame(const AppOptions& options, const platform::Settings& settings);
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  // Starts the game (again, for a restart: as after a kill, nothing is
  // flushed). False with the reason on stderr when it cannot start.
  bool boot();

  GameApp& app() { return *app_; }
  platform::ScriptRunner& runner() { return runner_; }
  // Called after each boot, once the new game is in place.
  void onBoot(std::function<void(GameApp&)> fn) { onBoot_ = std::move(fn); }

 private:
  void addCommands();
  AppOptions options_;
  const platform::Settings& settings_;
  std::unique_ptr<GameApp> app_;
  platform::ScriptRunner runner_;
  std::function<void(GameApp&)> onBoot_;
  std::unique_ptr<platform::StageCanvas> canvas_;  // kept from one screenshot to the next
};

// Runs the play script of `options`; returns the script's exit status
// (0 held, 1 a check failed, 2 a script error; 3 the game could not start).
int runHeadless(const AppOptions& options, const platform::Settings& settings);

}  // namespace velmoss

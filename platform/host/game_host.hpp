#pragma once
// What the application hands the game, and what the game offers back. The
// application builds the platform (window or headless twins); the game
// registers its behaviours on the library and runs on the stage.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/script.hpp"
#include "platform/os/audio.hpp"
#include "platform/os/browser.hpp"
#include "platform/os/lifecycle.hpp"
#include "platform/os/network.hpp"
#include "platform/os/picture_loader.hpp"
#include "platform/os/settings.hpp"
#include "platform/os/store.hpp"
#include "platform/sim/adverts.hpp"

namespace velmoss {

struct PlatformServices {
  platform::Engine& engine;
  platform::Audio& audio;
  platform::Network& network;
  platform::Lifecycle& lifecycle;
  platform::Browser& browser;
  platform::Adverts& adverts;
  platform::Store& store;  // the save store "velmoss"
  const platform::Settings& settings;
  platform::PictureLoader& pictures;  // pictures from an address (the snow's slideshow)
};

class Game {
 public:
  virtual ~Game() = default;
  // Reads the game's own content from the folder the application was given
  // (for this game, the house the player is shut in). Called first; each
  // problem names the file and the place, and the game does not start on any.
  virtual std::vector<std::string> load() = 0;
  // Registers every behaviour by class name on services.engine.library.
  // Called after the scene files are loaded and before the root is built.
  virtual void install() = 0;
  // Checks what the game expects of the loaded scenes (the views on their
  // frames, say); each problem names the file and the place. The game does
  // not start on any.
  virtual std::vector<std::string> check(const platform::Library& library) const = 0;
  // Adds the game's own play-script commands and expects (var, ads, ...).
  virtual void addScriptCommands(platform::ScriptRunner& runner) = 0;
};

// Built by the game (game/game.cpp) on its content folder; the application
// owns it.
std::unique_ptr<Game> makeGame(PlatformServices& services, const std::string& contentDir);

}  // namespace velmoss

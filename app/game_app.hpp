#pragma once
// One run of the game: the engine, the platform services (real ones for the
// window, twins for headless play) and the game installed on them.
#include <memory>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/host/game_host.hpp"
#include "platform/os/settings.hpp"

namespace platform {
class RecordingAudio;
class FakeNetwork;
class RecordingBrowser;
class SimulatedAdverts;
class PictureLoader;
class HeadlessPictureLoader;
class PageAudio;
}  // namespace platform

namespace velmoss {

struct AppOptions {
  bool headless = false;
  std::string script;         // play script (headless)
  std::string dataDir;        // where the save store lives
  std::string assetsDir;      // scenes, images, sounds
  std::string houseDir;       // the house played (its data, scenes and pictures); "": <assetsDir>/house
  bool canQuit = true;        // false: the host cannot be left from within (a page)
  bool checkPictures = true;  // read every picture before the start
};

class GameApp {
 public:
  GameApp(AppOptions options, const platform::Settings& settings);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // Loads the scenes, installs the game and builds the stage. False with a
  // message naming the file and place when the content is broken.
  bool start(std::string* error);

  platform::Engine& engine() { return *engine_; }
  platform::Lifecycle& lifecycle() { return *lifecycle_; }
  platform::Store& store() { return *store_; }
  platform::Audio& audio() { return *audio_; }
  platform::Network& network() { return *network_; }
  platform::Browser& browser() { return *browser_; }
  platform::SimulatedAdverts& adverts() { return *adverts_; }
  platform::PictureLoader& pictures() { return *pictures_; }
  Game* game() { return game_.get(); }
  const AppOptions& options() const { return options_; }
  // The house folder played.
  const std::string& houseDir() const { return houseDir_; }

  // Headless twins; null in a window.
  platform::RecordingAudio* recordingAudio() { return recordingAudio_; }
  platform::FakeNetwork* fakeNetwork() { return fakeNetwork_; }
  platform::RecordingBrowser* recordingBrowser() { return recordingBrowser_; }
  platform::HeadlessPictureLoader* headlessPictures() { return headlessPictures_; }
  // The page's sound (the browser build); null elsewhere.
  platform::PageAudio* pageAudio() { return pageAudio_; }

 private:
  AppOptions options_;
  std::string houseDir_;
  const platform::Settings& settings_;
  std::unique_ptr<platform::Engine> engine_;
  std::unique_ptr<platform::Lifecycle> lifecycle_;
  std::unique_ptr<platform::Store> store_;
  std::unique_ptr<platform::Audio> audio_;
  std::unique_ptr<platform::Network> network_;
  std::unique_ptr<platform::Browser> browser_;
  std::unique_ptr<platform::SimulatedAdverts> adverts_;
  std::unique_ptr<platform::PictureLoader> pictures_;
  std::unique_ptr<PlatformServices> services_;
  std::unique_ptr<Game> game_;
  platform::RecordingAudio* recordingAudio_ = nullptr;
  platform::FakeNetwork* fakeNetwork_ = nullptr;
  platform::RecordingBrowser* recordingBrowser_ = nullptr;
  platform::HeadlessPictureLoader* headlessPictures_ = nullptr;
  platform::PageAudio* pageAudio_ = nullptr;
};

// Where the assets are when no --assets is given: beside the build folder of
// the executable, else the source tree it was built from.
std::string findAssets(const std::string& argv0);

}  // namespace velmoss

/*
 * Finds the asset folder, then builds one run of the game in dependency order. The engine comes
 * first because the picture loaders and the adverts are handed its timers. The save store, the
 * asset checks, the platform services, the scene library, the game and finally the root clip
 * follow. Each check that fails returns false from start() with a message, leaving what was
 * already built for the destructor. The headless flag chooses between recording twins and real
 * services, and both kinds sit behind the same base pointers. Teardown runs the other way: engine
 * activity stops before the game and the services go.
 */
#include "app/game_app.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>

#include "platform/os/asset_names.hpp"
#include "platform/os/audio.hpp"
#include "platform/os/browser.hpp"
#include "platform/os/network.hpp"
#include "platform/os/picture_loader.hpp"
#include "platform/os/store.hpp"
#include "platform/sim/adverts.hpp"
#ifdef __EMSCRIPTEN__
#include "platform/os/web_page.hpp"
#include "platform/os/web_picture_loader.hpp"
#endif
#include "platform/core/text.hpp"
#include "platform/render/pictures.hpp"

namespace velmoss {

namespace fs = std::filesystem;

// Climbs from the executable's own folder towards the root and takes the first folder that holds
// assets/scenes. For /work/build/velmoss it tries /work/build, then /work, so a build folder
// inside the tree still finds its assets. The root folder itself is not tried.
std::string findAssets(const std::string& argv0) {
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  // Without /proc the path the program was called by serves instead, made absolute against the
  // current folder.
  if (ec) exe = fs::absolute(argv0, ec);
  for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
    if (fs::exists(dir / "assets" / "scenes", ec)) return (dir / "assets").string();
  }
  return std::string(VELMOSS_SOURCE_DIR) + "/assets";
}

GameApp::GameApp(AppOptions options, const platform::Settings& settings)
    : options_(std::move(options)), settings_(settings) {}

GameApp::~GameApp() {
  // The game's clips may hold on to services: let them go first.
  if (engine_) {
    // Tweens and timers go before the stage, so no callback can run on clips or services that are
    // being taken down. The network poll set up in start() is one of these timers.
    engine_->tweens.stopAll();
    engine_->timers.cancelAll();
    engine_->stage.setRoot(nullptr);
  }
  // The game goes explicitly here, while every service is still alive. The remaining members then
  // fall in reverse order of declaration, the engine last of them.
  game_.reset();
}

bool GameApp::start(std::string* error) {
  platform::EngineConfig cfg;
  cfg.fps = settings_.number("fps");  // within the setting's range
  engine_ = std::make_unique<platform::Engine>(cfg);
  lifecycle_ = std::make_unique<platform::Lifecycle>();
  lifecycle_->setCanQuit(options_.canQuit);

  std::string dataDir = options_.dataDir;
  // The first non-empty folder wins: the command line, then the setting, then the platform's
  // default.
  if (dataDir.empty()) dataDir = settings_.get("data.dir");
  if (dataDir.empty()) dataDir = platform::defaultDataDir("velmoss");
  store_ = std::make_unique<platform::Store>(dataDir, "velmoss");

  const std::string& assets = options_.assetsDir;
  engine_->library.assetDir = assets;
  // Clashes and sound problems gather in one list, so a single failed start reports them all. This
  // runs before any service is made.
  std::vector<std::string> problems = platform::caseClashes(assets);
  for (auto& m : platform::SoundFiles::read(assets, &problems).missing()) problems.push_back(m);
  if (!problems.empty()) {
    if (error) {
      *error = "the assets are broken:";
      for (auto& p : problems) *error += "\n  " + platform::printable(p);
    }
    return false;
  }
  platform::AdvertOptions adOptions;
  adOptions.banner = settings_.flag("adverts.banner");
  adOptions.interstitial = settings_.flag("adverts.interstitial");
  adOptions.video = settings_.flag("adverts.video");
  adOptions.rating = settings_.flag("adverts.rating");
  adOptions.fill = settings_.flag("adverts.fill");
  adOptions.ratingPage = settings_.get("url.rating");
  // A headless run gets its video events from play scripts, which hand them to deliver().
  adOptions.manual = options_.headless;
  platform::PictureLimits pictureLimits;
  // The lower bound is applied before the cast, because converting a negative double to an
  // unsigned type is undefined. A setting of -5 becomes 1 byte.
  pictureLimits.maxBytes = static_cast<std::size_t>(std::max(1.0, settings_.number("pictures.maxBytes")));
  pictureLimits.timeoutSeconds = std::max(0.1, settings_.number("pictures.timeout"));
  // Clamped while still a double, so the cast to int cannot overflow: 20000 gives 16384, and 0
  // gives 1.
  pictureLimits.maxSide = static_cast<int>(std::clamp(settings_.number("pictures.maxSide"), 1.0, 16384.0));
  if (options_.headless) {
    auto pictures = std::make_unique<platform::HeadlessPictureLoader>(engine_->timers, assets, pictureLimits);
    // The typed pointer is taken before ownership moves to the base-class member. It stays valid
    // because the object itself does not move, and it must not be deleted through this pointer.
    // The audio, network and browser twins below follow the same pattern.
    headlessPictures_ = pictures.get();
    pictures_ = std::move(pictures);
    auto audio = std::make_unique<platform::RecordingAudio>(engine_->clock(), assets);
    recordingAudio_ = audio.get();
    audio_ = std::move(audio);
    auto net = std::make_unique<platform::FakeNetwork>();
    fakeNetwork_ = net.get();
    network_ = std::move(net);
    auto browser = std::make_unique<platform::RecordingBrowser>();
    recordingBrowser_ = browser.get();
    browser_ = std::move(browser);
  } else {
#ifdef __EMSCRIPTEN__
    // A page in the browser: its services follow what the browser says.
    auto audio = std::make_unique<platform::PageAudio>(assets);
    pageAudio_ = audio.get();
    audio_ = std::move(audio);
    network_ = std::make_unique<platform::BrowserNetwork>();
    browser_ = std::make_unique<platform::PageBrowser>();
    pictures_ = std::make_unique<platform::FetchPictureLoader>(engine_->timers, assets, pictureLimits);
#else
    audio_ = std::make_unique<platform::SdlAudio>(assets);
    network_ = std::make_unique<platform::SystemNetwork>();
    browser_ = std::make_unique<platform::SystemBrowser>();
    pictures_ = std::make_unique<platform::ThreadedPictureLoader>(engine_->timers, assets, pictureLimits);
    // A light poll of the network interfaces stands in for the system's notice.
    engine_->timers.every(std::chrono::milliseconds(2000), [this] { network_->poll(); });
#endif
  }
  // Built after the if/else because it needs the browser, whichever kind was chosen.
  adverts_ = std::make_unique<platform::SimulatedAdverts>(engine_->timers, *browser_, adOptions, engine_->stage.width(),
                                                          engine_->stage.height());

  // Always returns false, so a caller can report and leave in one statement. The message is
  // skipped when the caller passed no error string.
  auto refuse = [&](const char* what, const platform::LoadResult& result) {
    if (error) {
      *error = what;
      for (auto& e : result.errors) *error += "\n  " + platform::printable(e);
    }
    return false;
  };
  // The shell's scenes, and those of the house the player is shut in, with
  // its pictures beside them.
  houseDir_ = options_.houseDir.empty() ? assets + "/house" : options_.houseDir;
  std::vector<std::string> sceneDirs{assets + "/scenes"};
  std::error_code ec;
  // The error_code overload makes a missing or unreadable path count as no folder instead of
  // throwing.
  if (!fs::is_directory(houseDir_, ec)) {
    if (error) *error = houseDir_ + ": no house here (not a folder)";
    return false;
  }
  // A house may come without scenes of its own; the shell's are then the only ones loaded.
  if (fs::exists(houseDir_ + "/scenes", ec)) sceneDirs.push_back(houseDir_ + "/scenes");
  // The default house lies under the asset folder already given to caseClashes(), so only a house
  // elsewhere is checked here. The list was empty on reaching this point, so whatever it holds now
  // belongs to the house.
  if (!fs::equivalent(houseDir_, assets + "/house", ec))
    for (auto& c : platform::caseClashes(houseDir_)) problems.push_back(c);
  if (!problems.empty()) return refuse("the house is broken:", platform::LoadResult{problems});
  auto loaded = engine_->library.loadDirectories(sceneDirs);
  if (!loaded.ok()) return refuse("the scene files are broken:", loaded);
  // Every picture is read now, so that a broken one stops the start here
  // rather than leaving a hole in a room later. (The page leaves it to the
  // checks of its build: read on one thread, they would hold its first frame.)
  if (options_.checkPictures) {
    auto pictures = platform::checkPictures(engine_->library, assets);
    if (!pictures.ok()) return refuse("the pictures are broken:", pictures);
  }
  // Known only once the scene files are loaded, as one of them has to name it.
  const std::string& rootName = engine_->library.rootSymbol();
  if (rootName.empty()) {
    if (error) *error = assets + "/scenes: no scene file names the \"root\" symbol";
    return false;
  }

  // The values are matched to the fields by position, so their order must follow the declaration
  // of PlatformServices. Every pointer is dereferenced here, so all the services must exist by
  // now.
  services_ = std::unique_ptr<PlatformServices>(new PlatformServices{
      *engine_, *audio_, *network_, *lifecycle_, *browser_, *adverts_, *store_, settings_, *pictures_});
  game_ = makeGame(*services_, houseDir_);
  // makeGame() may give no game; the scenes are then shown without one.
  if (game_) {
    // The order matters: the house data is read, the game is installed, and then the library is
    // checked against what the game needs. The root clip is created only after all three have
    // passed.
    if (auto read = game_->load(); !read.empty()) return refuse("the house is broken:", platform::LoadResult{read});
    game_->install();
    auto problems = game_->check(engine_->library);
    if (!problems.empty()) {
      if (error) {
        *error = "the scene files do not hold what the game needs:";
        for (auto& p : problems) *error += "\n  " + platform::printable(p);
      }
      return false;
    }
  }

  auto root = engine_->library.create(rootName);
  engine_->stage.setRoot(root);
  // Headless, nothing else stands for the system launching the application:
  // it is invoked and becomes active. (The window sends both itself.)
  if (options_.headless) {
    lifecycle_->invoke();
    lifecycle_->activate();
  }
  return true;
}

}  // namespace velmoss

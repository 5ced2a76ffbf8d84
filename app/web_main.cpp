// velmoss as a page in the browser: the game on a canvas of the page, its
// services the browser's (the browser build only; app/main.cpp is the
// desktop's and the headless runner's).
//
// The page hands over its address's settings as the arguments
// "--set KEY=VALUE", checked as the command line's are; anything wrong (a bad
// setting, no storage, broken assets) is shown on the page instead of the
// game. Besides the game, a few questions the page and its tests may ask:
//   velmoss_page_state()     what the game is doing, as JSON
//   velmoss_page_where(PATH) the stage box of the clip at PATH ("x y w h")
//   velmoss_page_check(LINE) a play-script expect against the running game
#include <emscripten.h>

#include <SDL.h>

#include <malloc.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_app.hpp"
#include "app/settings_defs.hpp"
#include "app/windowed.hpp"
#include "platform/core/script.hpp"
#include "platform/core/text.hpp"
#include "platform/os/web_page.hpp"
#include "platform/os/web_store.hpp"
#include "platform/os/web_window.hpp"
#include "platform/sim/adverts.hpp"

namespace {

// Where the page's build puts the assets, and where the save lives on the
// page's file system (its copy is kept in the browser's storage). The save
// notice names this folder.
constexpr const char* kAssets = "/assets";
constexpr const char* kSaveFolder = "/browser storage";

// Shows a problem on the page in place of the game.
// clang-format off
EM_JS(void, velmoss_page_fail, (const char* title, const char* text), {
  var t = UTF8ToString(title), x = UTF8ToString(text);
  console.error(t + ': ' + x);
  if (window['velmossPage'] && window['velmossPage']['fail']) window['velmossPage']['fail'](t, x);
});
// clang-format on

// Whether another tab of the game holds the save (the page asks before the
// game starts, web/page/page.js).
// clang-format off
EM_JS(int, velmoss_other_tab, (), { return Module['velmossOtherTab'] ? 1 : 0; });
// clang-format on

// Whether WebGL would be drawn by the processor (SwiftShader, llvmpipe): then
// the software renderer draws this game's flat shapes at less cost, as on
// the desktop.
// clang-format off
EM_JS(int, velmoss_webgl_in_software, (), {
  try {
    var gl = document.createElement('canvas').getContext('webgl');
    if (!gl) return 1;
    var info = gl.getExtension('WEBGL_debug_renderer_info');
    var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
    var lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return /swiftshader|llvmpipe|softpipe|software/i.test(name) ? 1 : 0;
  } catch (e) {
    return 1;
  }
});
// clang-format on

// clang-format off
EM_JS(void, velmoss_page_ready, (), {
  if (window['velmossPage'] && window['velmossPage']['ready']) window['velmossPage']['ready']();
});
// clang-format on

// Everything the page's game is made of; it lives as long as the page.
struct Page {
  platform::Settings settings{velmoss::gameSettings()};
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<velmoss::GameApp> app;
  std::unique_ptr<platform::PageStorage> storage;
  std::unique_ptr<platform::PageLifecycle> lifecycle;
  std::unique_ptr<platform::ScriptRunner> checks;
  std::string answer;  // the last answer handed to the page
};
Page* page = nullptr;

int fail(const std::string& title, const std::string& text) {
  velmoss_page_fail(title.c_str(), text.c_str());
  return 1;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* velmoss_page_state() {
  if (!page) return "{}";
  nlohmann::json s = nlohmann::json::object();
  if (page && page->app) {
    auto& app = *page->app;
    const auto& root = app.engine().stage.root();
    s["screen"] = root ? root->currentLabel() : "";
    s["active"] = page->lifecycle && page->lifecycle->active();
    s["frames"] = page->window ? page->window->presentedFrames() : 0;
    int w = 0, h = 0;
    if (page->window) SDL_GetWindowSize(page->window->sdlWindow(), &w, &h);
    s["canvas"] = {w, h};
    s["flushes"] = app.store().flushes();
    s["heapInUse"] = mallinfo().uordblks;  // bytes the game holds of its memory now
    if (auto* audio = app.pageAudio()) {
      s["soundAllowed"] = audio->unlocked();
      s["soundWaiting"] = audio->waiting();
      s["music"] = audio->isPlaying("bgSound");
    }
  }
  page->answer = s.dump();
  return page->answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* velmoss_page_where(const char* path) {
  if (!page || !page->checks) return "";
  page->answer.clear();
  try {
    const platform::Rect r = page->checks->resolve(path)->stageBounds();
    std::ostringstream out;
    out << r.x << " " << r.y << " " << r.w << " " << r.h;
    page->answer = out.str();
  } catch (const std::exception&) {
  }
  return page->answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* velmoss_page_check(const char* line) {
  if (!page || !page->checks) return "no game";
  page->answer.clear();
  const std::string text = line;
  if (platform::ScriptRunner::split(text).empty() || platform::ScriptRunner::split(text)[0] != "expect")
    return "only expect lines";
  std::ostringstream said;
  if (page->checks->runText("page", text + "\n", said) != 0) page->answer = said.str().empty() ? "failed" : said.str();
  return page->answer.c_str();
}
}

int main(int argc, char** argv) {
  page = new Page();
  platform::Settings& settings = page->settings;

  // The address's settings, as --set takes them; a bad one is shown, never applied.
  std::vector<std::string> problems;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a != "--set" || i + 1 >= argc) {
      problems.push_back("'" + platform::printable(a) + "' is not a setting");
      continue;
    }
    const std::string kv = argv[++i];
    const auto eq = kv.find('=');
    std::string why;
    if (eq == std::string::npos)
      problems.push_back("set takes KEY=VALUE, not '" + platform::printable(kv) + "'");
    else if (!settings.set(kv.substr(0, eq), kv.substr(eq + 1), &why))
      problems.push_back("set " + platform::printable(kv.substr(0, eq)) + ": " + why);
  }
  if (!problems.empty()) {
    std::string text;
    for (auto& p : problems) text += (text.empty() ? "" : "\n") + p;
    return fail("This address's settings are not ones the game takes", text);
  }

  std::string why;
  if (!platform::PageStorage::available(&why))
    return fail("The game cannot keep its progress here", why + ". Allow this site to store data and reload the page.");
  platform::PageStorage::restore(kSaveFolder);

  platform::WindowOptions wo;
  wo.assetDir = kAssets;
  const std::string& renderer = settings.get("window.renderer");
  wo.renderer = renderer == "software" || (renderer != "accelerated" && velmoss_webgl_in_software())
                    ? platform::RendererChoice::Software
                    : platform::RendererChoice::Accelerated;
  wo.followFocus = false;
  wo.highDpi = false;
  wo.traceFrames = settings.flag("trace.frames");
  // A phone's memory: the page keeps less than a desktop's window would.
  constexpr std::size_t kPageKeptMegabytes = 20;
  const auto kept = std::size_t(settings.number("window.memory"));
  wo.keptMemory = (kept > 0 ? kept : kPageKeptMegabytes) << 20;
  wo.toggleFullscreen = [] { platform::togglePageFullscreen(); };
  wo.fullscreenShown = [] { return platform::pageFullscreen(); };
  std::string error;
  page->window = platform::Window::open(wo, &error);
  if (!page->window) return fail("The game cannot draw on this page", error);

  velmoss::AppOptions options;
  options.assetsDir = kAssets;
  options.dataDir = kSaveFolder;
  options.canQuit = false;
  // The same build's headless runner reads every picture in its tests.
  options.checkPictures = false;
  page->app = std::make_unique<velmoss::GameApp>(options, settings);
  if (!page->app->start(&error)) return fail("The game's files are broken", error);
  velmoss::GameApp& app = *page->app;
  page->storage = std::make_unique<platform::PageStorage>(app.store(), !velmoss_other_tab());
  if (settings.flag("trace.screens")) velmoss::traceScreens(app.engine().stage, std::cout);
  page->checks = std::make_unique<platform::ScriptRunner>([&app]() -> platform::Engine& { return app.engine(); });
  if (app.game()) app.game()->addScriptCommands(*page->checks);

  platform::PageAudio* audio = app.pageAudio();
  platform::runInPage(
      *page->window, app.engine(), app.lifecycle(), [&app] { return app.adverts().overlay(); },
      [&app](platform::Point p) { return app.adverts().tap(p); },
      [audio] {
        if (audio) audio->poll();
      });
  // After the window's start (invoke): activation follows the page.
  page->lifecycle = std::make_unique<platform::PageLifecycle>(app.lifecycle());
  velmoss_page_ready();
  return 0;
}

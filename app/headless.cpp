#include "app/headless.hpp"

#include <iostream>

#include "platform/sim/adverts.hpp"
#include "platform/os/audio.hpp"
#include "platform/os/browser.hpp"
#include "platform/os/network.hpp"
#include "platform/render/render.hpp"
#include "platform/core/script.hpp"
#include "platform/os/store.hpp"
#include "platform/core/text.hpp"

namespace velmoss {

namespace {

using platform::Check;
using platform::ScriptError;
using Args = platform::ScriptRunner::Args;

// A stored value as play scripts write it: true, 12, text, 9,6,2 and - for an
// empty list.
std::string scriptText(const platform::StoreValue& v) {
  struct Visit {
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(double d) const { return platform::numberText(d); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const std::vector<double>& l) const {
      if (l.empty()) return "-";
      std::string out;
      for (size_t i = 0; i < l.size(); ++i) out += (i ? "," : "") + platform::numberText(l[i]);
      return out;
    }
  };
  return std::visit(Visit{}, v);
}

void need(const Args& a, size_t n, const char* usage) {
  if (a.size() != n) throw ScriptError(std::string("usage: ") + usage);
}

bool onOff(const std::string& s, const char* a, const char* b) {
  if (s == a) return true;
  if (s == b) return false;
  throw ScriptError("'" + s + "' is not " + a + " or " + b);
}

}  // namespace

int runHeadless(const AppOptions& options, const platform::Settings& settings) {
  std::unique_ptr<GameApp> app;
  auto boot = [&]() -> bool {
    app.reset();
    app = std::make_unique<GameApp>(options, settings);
    std::string error;
    if (!app->start(&error)) {
      std::cerr << "velmoss: " << error << "\n";
      return false;
    }
    return true;
  };
  if (!boot()) return 3;

  platform::ScriptRunner runner([&]() -> platform::Engine& { return app->engine(); });
  auto addGameCommands = [&] {
    if (app->game()) app->game()->addScriptCommands(runner);
  };
  addGameCommands();
  runner.setTouchFilter([&](platform::Point p) { return app->adverts().tap(p); });

  runner.addCommand("restart", [&](const Args& a) {
    need(a, 1, "restart");
    // As a kill: no deactivation, nothing flushed; the next run reads storage.
    if (!boot()) throw ScriptError("the game did not start again");
    addGameCommands();
  });
  runner.addCommand("deactivate", [&](const Args& a) {
    need(a, 1, "deactivate");
    app->lifecycle().deactivate();
  });
  runner.addCommand("activate", [&](const Args& a) {
    need(a, 1, "activate");
    app->lifecycle().activate();
  });
  runner.addCommand("network", [&](const Args& a) {
    need(a, 2, "network on|off");
    app->fakeNetwork()->setOn(onOff(a[1], "on", "off"));
  });
  runner.addCommand("advert", [&](const Args& a) {
    need(a, 2, "advert filled|unfilled|closed");
    using K = platform::VideoAdEvent::Kind;
    K kind = a[1] == "filled" ? K::RequestFilled : a[1] == "unfilled" ? K::RequestNotFilled
           : a[1] == "closed" ? K::Closed : K::Other;
    if (kind == K::Other) throw ScriptError("advert takes filled, unfilled or closed, not '" + a[1] + "'");
    app->adverts().deliver(kind);
  });
  runner.addCommand("drag", [&](const Args& a) {
    need(a, 3, "drag FROM_PATH TO_PATH");
    auto from = runner.resolve(a[1])->stageBounds().centre();
    auto to = runner.resolve(a[2])->stageBounds().centre();
    runner.press(from);
    app->engine().frames(1);
    runner.move(to);
    app->engine().frames(1);
    runner.release(to);
  });
  std::unique_ptr<platform::StageCanvas> canvas;  // kept from one screenshot to the next
  runner.addCommand("screenshot", [&](const Args& a) {
    need(a, 2, "screenshot FILE");
    std::string error;
    if (!canvas) canvas = std::make_unique<platform::StageCanvas>(app->options().assetsDir);
    if (!canvas->screenshot(app->engine().stage, app->adverts().overlay(), a[1], &error))
      throw ScriptError("screenshot: " + error);
  });

  auto storeCheck = [&](const Args& a, bool disk) {
    need(a, 3, disk ? "disk KEY VALUE|absent" : "store KEY VALUE|absent");
    std::optional<platform::StoreValue> v;
    if (disk) {
      std::string error;
      auto data = platform::Store::readFile(app->store().path(), &error);
      auto it = data.find(a[1]);
      if (it != data.end()) v = it->second;
    } else {
      v = app->store().read(a[1]);
    }
    return platform::checkEqual(a[2], v ? scriptText(*v) : "absent");
  };
  runner.addExpect("store", [&](const Args& a) { return storeCheck(a, false); });
  runner.addExpect("disk", [&](const Args& a) { return storeCheck(a, true); });
  runner.addExpect("playing", [&](const Args& a) {
    need(a, 3, "playing NAME true|false");
    platform::ScriptRunner::boolean(a[2]);
    return platform::checkEqual(a[2], app->audio().isPlaying(a[1]) ? "true" : "false");
  });
  runner.addExpect("browser", [&](const Args& a) {
    need(a, 2, "browser URL");
    const std::string& last = app->recordingBrowser()->lastOpened();
    return platform::checkEqual(a[1], last.empty() ? "-" : last);
  });
  runner.addExpect("advert", [&](const Args& a) {
    need(a, 3, "advert banner|interstitial|video shown|hidden");
    onOff(a[2], "shown", "hidden");  // only shown or hidden may be asked for
    auto& ads = app->adverts();
    bool shown;
    if (a[1] == "banner") shown = ads.bannerShown();
    else if (a[1] == "interstitial") shown = ads.interstitialShown();
    else if (a[1] == "video") shown = ads.videoShown();
    else throw ScriptError("advert checks banner, interstitial or video, not '" + a[1] + "'");
    return platform::checkEqual(a[2], shown ? "shown" : "hidden");
  });
  runner.addExpect("left", [&](const Args& a) {
    need(a, 2, "left true|false");
    platform::ScriptRunner::boolean(a[1]);
    return platform::checkEqual(a[1], app->lifecycle().exitRequested() ? "true" : "false");
  });

  int rc = runner.runFile(options.script, std::cout);
  std::cout.flush();
  return rc;
}

}  // namespace velmoss

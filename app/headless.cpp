#include "app/headless.hpp"

#include <cctype>
#include <cmath>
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
  runner.addCommand("key", [&](const Args& a) {
    need(a, 2, "key LETTER");
    const std::string& k = a[1];
    if (k.size() != 1 || !std::isalpha(static_cast<unsigned char>(k[0])))
      throw ScriptError("key takes one letter, not '" + k + "'");
    // Letter keys reach the game as their lower-case character, as from the window.
    app->lifecycle().key(std::tolower(static_cast<unsigned char>(k[0])));
  });
  runner.addCommand("goto", [&](const Args& a) {
    need(a, 2, "goto LABEL");
    auto& root = app->engine().stage.root();
    if (!root || root->frameOfLabel(a[1]) == 0) throw ScriptError("the main timeline has no label '" + a[1] + "'");
    root->gotoAndStop(a[1]);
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
  runner.addExpect("pages", [&](const Args& a) {
    need(a, 2, "pages N");
    const double n = platform::ScriptRunner::number(a[1], "page count");
    return platform::checkEqual(platform::numberText(n),
                                platform::numberText(double(app->recordingBrowser()->opened().size())));
  });
  runner.addExpect("advertcount", [&](const Args& a) {
    need(a, 3, "advertcount NAME N");
    const auto& c = app->adverts().counts();
    const std::pair<const char*, int> counts[] = {
        {"bannerShows", c.bannerShows},           {"bannerDestroys", c.bannerDestroys},
        {"interstitialLoads", c.interstitialLoads}, {"interstitialRefused", c.interstitialRefused},
        {"interstitialShows", c.interstitialShows}, {"videoRequests", c.videoRequests},
        {"videoShows", c.videoShows},             {"ratingPagesOpened", c.ratingPagesOpened}};
    for (const auto& [name, value] : counts)
      if (a[1] == name)
        return platform::checkEqual(platform::numberText(platform::ScriptRunner::number(a[2], "count")),
                                    platform::numberText(value));
    throw ScriptError("advertcount knows no count '" + a[1] + "'");
  });
  runner.addExpect("scale", [&](const Args& a) {
    need(a, 3, "scale PATH N");
    auto c = runner.resolve(a[1]);
    const std::string want = platform::numberText(platform::ScriptRunner::number(a[2], "scale"));
    // Both axes, to three decimals.
    auto round3 = [](double v) { return platform::numberText(std::round(v * 1000) / 1000); };
    const std::string got = round3(c->scaleX) == round3(c->scaleY) ? round3(c->scaleX)
                                                                    : round3(c->scaleX) + " x " + round3(c->scaleY);
    return platform::checkEqual(want, got);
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

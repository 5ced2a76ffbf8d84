/*
 * Turns lines of a play script into actions on a headless game and into checks of its state.
 * boot() replaces the whole GameApp, while the script runner and the screenshot canvas outlive it,
 * so a script carries on across a restart. For that reason the handlers keep no reference to the
 * app's parts: they go through app_ on each call. Commands act or throw ScriptError for a badly
 * written line, whereas expectations return a Check comparing the wanted text with the actual one.
 * The handlers rely on the twins that GameApp creates only when its headless option is set.
 */
#include "app/headless.hpp"

#include <cctype>
#include <cmath>
#include <iostream>

#include "platform/core/script.hpp"
#include "platform/core/text.hpp"
#include "platform/os/audio.hpp"
#include "platform/os/browser.hpp"
#include "platform/os/network.hpp"
#include "platform/os/store.hpp"
#include "platform/render/bitmap.hpp"
#include "platform/render/offscreen.hpp"
#include "platform/render/render.hpp"
#include "platform/sim/adverts.hpp"

namespace velmoss {

namespace {

using platform::Check;
using platform::ScriptError;
using Args = platform::ScriptRunner::Args;

// A stored value as play scripts write it: true, 12, text, 9,6,2 and - for an
// empty list.
std::string scriptText(const platform::StoreValue& v) {
  // One overload for each kind of value a store can hold; std::visit does not compile if one is
  // left out. The kind is lost in the text, so the number 12 and the text "12" compare as equal.
  struct Visit {
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(double d) const { return platform::numberText(d); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const std::vector<double>& l) const {
      if (l.empty()) return "-";
      std::string out;
      // The comma goes before each element but the first, so 9, 6 and 2 give "9,6,2" with nothing
      // trailing.
      for (size_t i = 0; i < l.size(); ++i) out += (i ? "," : "") + platform::numberText(l[i]);
      return out;
    }
  };
  return std::visit(Visit{}, v);
}

// The count includes the command word itself, a[0]: a command without arguments needs 1. Handlers
// call this first, since they index a[1] and a[2] unchecked afterwards.
void need(const Args& a, size_t n, const char* usage) {
  if (a.size() != n) throw ScriptError(std::string("usage: ") + usage);
}

// True for the first word, false for the second. Anything else, a difference in case included, is
// a script error and not a false.
bool onOff(const std::string& s, const char* a, const char* b) {
  if (s == a) return true;
  if (s == b) return false;
  throw ScriptError("'" + s + "' is not " + a + " or " + b);
}

}  // namespace

// The runner asks for the engine through this function each time, so it finds the new one after a
// restart. It must not be asked before boot() has filled app_.
HeadlessGame::HeadlessGame(const AppOptions& options, const platform::Settings& settings)
    : options_(options), settings_(settings), runner_([this]() -> platform::Engine& { return app_->engine(); }) {}

bool HeadlessGame::boot() {
  // Read before the reset below, which would make every boot look like the first.
  const bool first = !app_;
  // The old game is gone before the new one is built, so the two never have the same save folder
  // open together.
  app_.reset();
  app_ = std::make_unique<GameApp>(options_, settings_);
  std::string error;
  if (!app_->start(&error)) {
    std::cerr << "velmoss: " << error << "\n";
    return false;
  }
  // The commands registered here stay good for later games, so they are added once. The game's own
  // belong to one Game object and are added again after each boot.
  if (first) addCommands();
  if (app_->game()) app_->game()->addScriptCommands(runner_);
  if (onBoot_) onBoot_(*app_);
  return true;
}

void HeadlessGame::addCommands() {
  platform::ScriptRunner& runner = runner_;
  runner.setTouchFilter([this](platform::Point p) { return app_->adverts().tap(p); });

  // Replaces app_ in the middle of a script. The runner is a member of HeadlessGame, so the rest
  // of the script runs on the new game.
  runner.addCommand("restart", [this](const Args& a) {
    need(a, 1, "restart");
    // As a kill: no deactivation, nothing flushed; the next run reads storage.
    if (!boot()) throw ScriptError("the game did not start again");
  });
  runner.addCommand("deactivate", [this](const Args& a) {
    need(a, 1, "deactivate");
    app_->lifecycle().deactivate();
  });
  runner.addCommand("activate", [this](const Args& a) {
    need(a, 1, "activate");
    app_->lifecycle().activate();
  });
  runner.addCommand("network", [this](const Args& a) {
    need(a, 2, "network on|off");
    app_->fakeNetwork()->setOn(onOff(a[1], "on", "off"));
  });
  runner.addCommand("advert", [this](const Args& a) {
    need(a, 2, "advert filled|unfilled|closed");
    using K = platform::VideoAdEvent::Kind;
    // Other doubles as the mark for an unknown word, which the next statement refuses, so it is
    // never delivered.
    K kind = a[1] == "filled"     ? K::RequestFilled
             : a[1] == "unfilled" ? K::RequestNotFilled
             : a[1] == "closed"   ? K::Closed
                                  : K::Other;
    if (kind == K::Other) throw ScriptError("advert takes filled, unfilled or closed, not '" + a[1] + "'");
    app_->adverts().deliver(kind);
  });
  runner.addCommand("key", [this](const Args& a) {
    need(a, 2, "key LETTER");
    const std::string& k = a[1];
    // The cast is needed because isalpha() and tolower() are undefined for negative values, which
    // a plain char may hold for non-ASCII bytes. "Q" passes and arrives as 'q'; "ab" and "7" are
    // refused.
    if (k.size() != 1 || !std::isalpha(static_cast<unsigned char>(k[0])))
      throw ScriptError("key takes one letter, not '" + k + "'");
    // Letter keys reach the game as their lower-case character, as from the window.
    app_->lifecycle().key(std::tolower(static_cast<unsigned char>(k[0])));
  });
  runner.addCommand("goto", [this](const Args& a) {
    need(a, 2, "goto LABEL");
    auto& root = app_->engine().stage.root();
    // Frame 0 means that no frame carries the label. It is refused here so that a misspelt label
    // stops the script instead of passing unnoticed.
    if (!root || root->frameOfLabel(a[1]) == 0) throw ScriptError("the main timeline has no label '" + a[1] + "'");
    root->gotoAndStop(a[1]);
  });
  runner.addCommand("drag", [this, &runner](const Args& a) {
    need(a, 3, "drag FROM_PATH TO_PATH");
    // Both centres are taken before the press, so the drop goes to where the target stood at the
    // start, even if the press makes clips move.
    auto from = runner.resolve(a[1])->stageBounds().centre();
    auto to = runner.resolve(a[2])->stageBounds().centre();
    runner.press(from);
    // A frame runs after the press and another after the move, so the game meets press, move and
    // release at different moments. The pointer jumps straight to the target with no points in
    // between.
    app_->engine().frames(1);
    runner.move(to);
    app_->engine().frames(1);
    runner.release(to);
  });
  runner.addCommand("screenshot", [this](const Args& a) {
    if (a.size() == 3 && a[2] != "half") throw ScriptError("screenshot takes FILE and maybe half, not '" + a[2] + "'");
    // Three words were settled on the line above. Any other count must be exactly 2, so one word
    // or four give the usage message.
    if (a.size() != 3) need(a, 2, "screenshot FILE [half]");
    std::string error;
    // One canvas from one screenshot to the next: fonts and texts stay cached.
    if (!canvas_) canvas_ = std::make_unique<platform::StageCanvas>(app_->options().assetsDir);
    platform::Bitmap shot = canvas_->renderStage(app_->engine().stage, app_->adverts().overlay(), &error);
    if (!shot.empty() && a.size() == 3) shot = platform::halved(shot);
    // Rendering and saving share one error string. An empty picture skips the save, so the message
    // is still the renderer's.
    if (shot.empty() || !platform::savePng(shot, a[1], &error)) throw ScriptError("screenshot: " + error);
  });

  // Serves both expectations below, which hold copies of it because it goes out of scope when this
  // method ends. "store" asks the running game's store, while "disk" reads the save file afresh.
  // After a change not yet flushed, `store KEY 12` and `disk KEY absent` can therefore both hold.
  auto storeCheck = [this](const Args& a, bool disk) {
    need(a, 3, disk ? "disk KEY VALUE|absent" : "store KEY VALUE|absent");
    std::optional<platform::StoreValue> v;
    if (disk) {
      std::string error;
      auto data = platform::Store::readFile(app_->store().path(), &error);
      auto it = data.find(a[1]);
      if (it != data.end()) v = it->second;
    } else {
      v = app_->store().read(a[1]);
    }
    return platform::checkEqual(a[2], v ? scriptText(*v) : "absent");
  };
  runner.addExpect("store", [storeCheck](const Args& a) { return storeCheck(a, false); });
  runner.addExpect("disk", [storeCheck](const Args& a) { return storeCheck(a, true); });
  runner.addExpect("playing", [this](const Args& a) {
    need(a, 3, "playing NAME true|false");
    // Called only for its complaint: a misspelt true or false becomes a script error, not a failed
    // check. "left" below does the same.
    platform::ScriptRunner::boolean(a[2]);
    return platform::checkEqual(a[2], app_->audio().isPlaying(a[1]) ? "true" : "false");
  });
  runner.addExpect("browser", [this](const Args& a) {
    need(a, 2, "browser URL");
    // A "-" in the script stands for no page opened so far.
    const std::string& last = app_->recordingBrowser()->lastOpened();
    return platform::checkEqual(a[1], last.empty() ? "-" : last);
  });
  runner.addExpect("advert", [this](const Args& a) {
    need(a, 3, "advert banner|interstitial|video shown|hidden");
    onOff(a[2], "shown", "hidden");  // only shown or hidden may be asked for
    auto& ads = app_->adverts();
    bool shown;
    if (a[1] == "banner")
      shown = ads.bannerShown();
    else if (a[1] == "interstitial")
      shown = ads.interstitialShown();
    else if (a[1] == "video")
      shown = ads.videoShown();
    else
      throw ScriptError("advert checks banner, interstitial or video, not '" + a[1] + "'");
    return platform::checkEqual(a[2], shown ? "shown" : "hidden");
  });
  runner.addExpect("pages", [this](const Args& a) {
    need(a, 2, "pages N");
    // The wanted number is parsed and written out again, so "2.0" and "2" both match a count of
    // two.
    const double n = platform::ScriptRunner::number(a[1], "page count");
    return platform::checkEqual(platform::numberText(n),
                                platform::numberText(double(app_->recordingBrowser()->opened().size())));
  });
  runner.addExpect("advertcount", [this](const Args& a) {
    need(a, 3, "advertcount NAME N");
    const auto& c = app_->adverts().counts();
    // Filled anew on each call, so the values are the current ones. A counter becomes known to
    // scripts by a row here.
    const std::pair<const char*, int> counts[] = {{"bannerShows", c.bannerShows},
                                                  {"bannerDestroys", c.bannerDestroys},
                                                  {"interstitialLoads", c.interstitialLoads},
                                                  {"interstitialRefused", c.interstitialRefused},
                                                  {"interstitialShows", c.interstitialShows},
                                                  {"videoRequests", c.videoRequests},
                                                  {"videoShows", c.videoShows},
                                                  {"ratingPagesOpened", c.ratingPagesOpened}};
    for (const auto& [name, value] : counts)
      if (a[1] == name)
        return platform::checkEqual(platform::numberText(platform::ScriptRunner::number(a[2], "count")),
                                    platform::numberText(value));
    throw ScriptError("advertcount knows no count '" + a[1] + "'");
  });
  runner.addExpect("scale", [&runner](const Args& a) {
    need(a, 3, "scale PATH N");
    auto c = runner.resolve(a[1]);
    const std::string want = platform::numberText(platform::ScriptRunner::number(a[2], "scale"));
    // Both axes, to three decimals.
    auto round3 = [](double v) { return platform::numberText(std::round(v * 1000) / 1000); };
    // Equal axes give one number. Unequal ones give text such as "1 x 0.5", which matches no
    // single number, so the check fails and shows both. Rounding first lets 0.33349 pass as 0.333.
    const std::string got =
        round3(c->scaleX) == round3(c->scaleY) ? round3(c->scaleX) : round3(c->scaleX) + " x " + round3(c->scaleY);
    return platform::checkEqual(want, got);
  });
  runner.addExpect("left", [this](const Args& a) {
    need(a, 2, "left true|false");
    platform::ScriptRunner::boolean(a[1]);
    return platform::checkEqual(a[1], app_->lifecycle().exitRequested() ? "true" : "false");
  });
}

int runHeadless(const AppOptions& options, const platform::Settings& settings) {
  HeadlessGame game(options, settings);
  // boot() has already printed the reason.
  if (!game.boot()) return 3;
  int rc = game.runner().runFile(options.script, std::cout);
  std::cout.flush();
  return rc;
}

}  // namespace velmoss

#include "app/monkey.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "app/headless.hpp"
#include "inventory/catalogue.hpp"
#include "inventory/counters.hpp"
#include "platform/core/text.hpp"
#include "platform/os/store.hpp"
#include "platform/sim/adverts.hpp"
#include "shell/ads.hpp"
#include "state/save_game.hpp"

namespace velmoss {

namespace {

namespace fs = std::filesystem;
using platform::Clip;
using platform::Micros;
using platform::Point;

using Event = MonkeyEvent;

// The longest the input lock may stay on with nothing moving.
constexpr Micros kLongestLock = 5'000'000;
// Exit status of a child whose invariant failed (a crash or a sanitizer gives another).
constexpr int kInvariantFailed = 3;
constexpr int kCannotStart = 4;

using Failure = MonkeyFailure;
using Dice = MonkeyDice;

std::string at(const char* command, Point p) {
  return std::string(command) + " " + platform::numberText(std::round(p.x)) + " " +
         platform::numberText(std::round(p.y));
}

std::string waitLine(double ms) { return "wait " + platform::numberText(std::round(ms)); }

// A clip and every clip above it are visible.
bool shown(const Clip& c) {
  for (const Clip* p = &c; p; p = p->parent())
    if (!p->visible) return false;
  return true;
}

bool anyPlaying(const Clip& c) {
  if (c.isPlaying()) return true;
  for (const auto& k : c.children())
    if (k && anyPlaying(*k)) return true;
  return false;
}

}  // namespace

// The game driven by events, with the invariants checked as it goes.
struct Monkey::Impl {
 public:
  Impl(AppOptions options, const platform::Settings& settings)
      : options_(std::move(options)),
        dataDir_(freshFolder()),
        game_(withData(options_, dataDir_), settings),
        steps_(escapeSteps(options_)) {
    game_.onBoot([this](GameApp& app) {
      background_ = false;
      stuckSince_ = -1;
      platform::Store& store = app.store();
      store.onFlushed([this, &store] {
        std::string error;
        auto onDisk = platform::Store::readFile(store.path(), &error);
        if (!error.empty()) return fail("store", "after a flush the save does not read back: " + error);
        if (platform::Store::format(onDisk) != platform::Store::format(store.data()))
          fail("store", "after a flush the save on disk differs from what was flushed");
      });
    });
  }
  ~Impl() {
    std::error_code ec;
    if (!dataDir_.empty()) fs::remove_all(dataDir_, ec);
  }

  bool start() { return game_.boot(); }
  GameApp& app() { return game_.app(); }

  // Runs one event; the first failure it shows, if any.
  std::optional<Failure> run(const Event& event) {
    for (const auto& line : event) {
      runLine(line);
      if (failure_) break;
      check();
      if (failure_) break;
    }
    if (const auto& root = game_.app().engine().stage.root()) {
      ++screens_[root->currentLabel().empty() ? "start-up" : root->currentLabel()];
      ++views_[viewNow()];
    }
    return failure_;
  }

  // Where the player is: a wall view's label, with "/mN" while its close-up
  // N is open; any other screen by its label.
  std::string viewNow() {
    const auto& root = game_.app().engine().stage.root();
    if (!root) return "start-up";
    const std::string label = root->currentLabel().empty() ? "start-up" : root->currentLabel();
    const Ads* ads = root->behaviourAs<Ads>();
    if (!ads || !ads->house().view(label) || ads->myVar.TopCount <= 0) return label;
    return label + "/m" + std::to_string(ads->myVar.TopCount);
  }

  // A new event, made from what the game shows now.
  Event next(Dice& dice) {
    const int roll = static_cast<int>(dice.below(1000));
    if (roll < 420) return tap(dice, true);
    if (roll < 540) return tap(dice, false);
    if (roll < 660) return drag(dice);
    if (roll < 855) return {waitLine(waitLength(dice))};
    if (roll < 860) {
      // On to a point along the way out: the house's later rooms get their
      // share of the events, not only the first one.
      if (steps_.empty()) return {waitLine(waitLength(dice))};
      networkOn_ = true;
      return count("saved games continued", {"savedgame " + std::to_string(dice.below(steps_.size())),
                                             "until label . playpage within 20000", "tap loadbtn"});
    }
    if (roll < 900) {
      ++counts_["leave and come back"];
      return {"deactivate", waitLine(dice.between(0, 3000)), "activate"};
    }
    if (roll < 940) {
      ++counts_["network"];
      networkOn_ = !networkOn_;
      return {networkOn_ ? "network on" : "network off"};
    }
    if (roll < 960) {
      using V = platform::SimulatedAdverts::Video;
      const V state = game_.app().adverts().videoState();
      if (state == V::Requested) return count("video answered", {dice.below(2) ? "advert filled" : "advert unfilled"});
      if (state == V::Shown) return count("video closed", {"advert closed"});
      return {waitLine(dice.between(0, 500))};
    }
    if (roll < 963) {
      networkOn_ = true;  // a new run finds the network
      return count("restart", {"restart"});
    }
    Event e = tap(dice, true);  // a long press
    if (e.size() == 3) e[1] = waitLine(dice.between(500, 1500));
    return e;
  }

  const std::map<std::string, long>& counts() const { return counts_; }
  double gameSeconds() const { return seconds_; }
  const std::set<int>& unmappedItems() const { return unmapped_; }
  const std::map<std::string, long>& screens() const { return screens_; }
  const std::map<std::string, long>& views() const { return views_; }

 private:
  // Every run plays on a save folder of its own, removed afterwards.
  static std::string freshFolder() {
    std::string t = (fs::temp_directory_path() / "velmoss-monkey-XXXXXX").string();
    return ::mkdtemp(t.data()) ? t : "";
  }
  static AppOptions withData(AppOptions o, const std::string& dir) {
    o.dataDir = dir.empty() ? (fs::temp_directory_path() / "velmoss-monkey").string() : dir;
    o.headless = true;
    return o;
  }

  // The steps of the escape (NN_*.inc) that the saved games to start from
  // are made with; none for a game other than the real one.
  static std::vector<std::string> escapeSteps(const AppOptions& o) {
    const std::string source = VELMOSS_SOURCE_DIR;
    std::error_code ec;
    if (!fs::equivalent(o.assetsDir, source + "/assets", ec) ||
        !(o.houseDir.empty() || fs::equivalent(o.houseDir, source + "/assets/house", ec)))
      return {};
    std::vector<std::string> steps;
    for (auto it = fs::directory_iterator(kStepsDir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.size() > 7 && std::isdigit(static_cast<unsigned char>(name[0])) &&
          std::isdigit(static_cast<unsigned char>(name[1])) && name[2] == '_' && it->path().extension() == ".inc")
        steps.push_back(name);
    }
    std::sort(steps.begin(), steps.end());
    return steps;
  }
  static inline const std::string kStepsDir = std::string(VELMOSS_SOURCE_DIR) + "/tests/scripts/steps/escape";

  // The game as the escape leaves it after each step, saved: made once, the
  // first time one is asked for, by playing the steps on a new game.
  void makeSavedGames() {
    made_ = true;
    std::error_code ec;
    fs::remove(game_.app().store().path(), ec);
    if (!game_.boot()) return fail("script", "savedgame: the game did not start again");
    std::ostringstream out;
    const std::string here = kStepsDir + "/monkey-saves.play";
    for (const std::string& step : steps_) {
      if (game_.runner().runText(here, "include " + step + "\ndeactivate\n", out) != 0) break;
      std::ifstream in(game_.app().store().path(), std::ios::binary);
      saves_.push_back({std::istreambuf_iterator<char>(in), {}});
      game_.runner().runText(here, "activate\n", out);
    }
    if (saves_.size() < steps_.size())
      std::cerr << "velmoss: the monkey made " << saves_.size() << " of " << steps_.size()
                << " saved games to start from: " << out.str();
  }

  // "savedgame N": the game killed and started again on the N-th saved game
  // along the way out (as it was saved after step N of the escape).
  void savedGame(const platform::ScriptRunner::Args& words) {
    if (words.size() != 2) return fail("script", "usage: savedgame N");
    double n = 0;
    try {
      n = platform::ScriptRunner::number(words[1], "saved game", 0, 1e6);
    } catch (const platform::ScriptError& e) {
      return fail("script", "savedgame: " + e.message());
    }
    if (!made_) makeSavedGames();
    if (failure_) return;
    if (saves_.empty()) return fail("script", "savedgame: no saved games to start from");
    {
      std::ofstream(game_.app().store().path(), std::ios::binary | std::ios::trunc)
          << saves_[static_cast<std::size_t>(n) % saves_.size()];
    }
    background_ = false;
    stuckSince_ = -1;
    if (!game_.boot()) fail("script", "savedgame: the game did not start again");
  }

  void fail(std::string kind, std::string message) {
    if (!failure_) failure_ = Failure{std::move(kind), std::move(message)};
  }

  Event count(const char* what, Event e) {
    ++counts_[what];
    return e;
  }

  void runLine(const std::string& line) {
    platform::ScriptRunner::Args words;
    double ms = -1;
    try {
      words = platform::ScriptRunner::split(line);
      if (words.size() == 2 && words[0] == "wait")
        ms = platform::ScriptRunner::number(words[1], "milliseconds", 0, platform::kLongestWait);
    } catch (const platform::ScriptError& e) {
      return fail("script", line + ": " + e.what());
    }
    if (words.empty()) return;
    if (ms >= 0) return wait(ms);
    if (words[0] == "savedgame") return savedGame(words);
    if (words[0] == "deactivate") background_ = true;
    if (words[0] == "activate" || words[0] == "restart") background_ = false;
    if (words[0] == "restart") stuckSince_ = -1;
    std::ostringstream out;
    const int rc = game_.runner().runText("monkey", line + "\n", out);
    if (rc != 0) {
      std::string said = out.str();
      while (!said.empty() && said.back() == '\n') said.pop_back();
      fail(said.find("asked for a clip that is not there") != std::string::npos ? "missing" : "script",
           line + ": " + said);
    }
  }

  // Moves the clock on frame by frame, checking after each: the same as a
  // play script's `wait`, which runs the timers and frames in the same order.
  void wait(double ms) {
    platform::Engine& engine = game_.app().engine();
    const Micros end = engine.now() + platform::fromMs(ms);
    while (!failure_ && engine.now() < end) {
      const Micros step = std::min(end, std::max(engine.nextFrameAt(), engine.now() + 1)) - engine.now();
      engine.advance(static_cast<double>(step) / 1000.0);
      check();
    }
    seconds_ += ms / 1000;
  }

  void check() {
    if (failure_) return;
    const auto& misses = platform::MissingPaths::instance().reported();
    if (missesSeen_ < misses.size())
      return fail("missing", "the game asked for a clip that is not there: \"" + misses[missesSeen_] + "\"");
    GameApp& app = game_.app();
    const auto& root = app.engine().stage.root();
    if (!root) return;
    // The input lock, with nothing moving and the game in front of the player.
    auto& adverts = app.adverts();
    const bool inFront = !background_ && !adverts.interstitialShown() && !adverts.videoShown();
    const bool locked = !root->inputEnabled || !root->childrenInput;
    const Micros now = app.engine().now();
    if (locked && inFront && app.engine().tweens.running() == 0 && !anyPlaying(*root)) {
      if (stuckSince_ < 0) stuckSince_ = now;
      if (now - stuckSince_ > kLongestLock)
        return fail("lock", "the input lock has been on for " + platform::numberText((now - stuckSince_) / 1000) +
                                " ms with no tween running and nothing playing (screen " +
                                (root->currentLabel().empty() ? "start-up" : root->currentLabel()) + ")");
    } else {
      stuckSince_ = -1;
    }
    const Ads* ads = root->behaviourAs<Ads>();
    if (!ads) return;
    std::set<int> seen;
    for (int id : ads->array) {
      if (!ads->house().holdable(id))
        return fail("held", "the held list " + describeList(ads->array) + " holds " + std::to_string(id));
      if (!seen.insert(id).second)
        return fail("held", "the held list " + describeList(ads->array) + " holds " + std::to_string(id) + " twice");
      if (!taken(*ads, id))
        return fail("taken", "item " + std::to_string(id) + " is held but its taken flag " + flagOf(*ads, id) +
                                 " is not set (held list " + describeList(ads->array) + ")");
    }
  }

  // Whether item `id` counts as taken: its taken flag in the catalogue, or
  // for a counted kind one of its pieces picked up.
  bool taken(const Ads& ads, int id) {
    if (const CountedKind* kind = ads.house().countedKind(id)) {
      for (int MyVar::*piece : kind->piece)
        if (ads.myVar.*piece == 1) return true;
      return false;
    }
    const Item* it = ads.house().item(id);
    if (!it || !it->taken) {
      unmapped_.insert(id);
      return true;
    }
    return ads.myVar.*(it->taken);
  }

  std::string flagOf(const Ads& ads, int id) const {
    const Item* it = ads.house().item(id);
    return it ? std::string(it->name) + "_taken" : "item" + std::to_string(id) + "_taken";
  }

  // The controls on the stage now: shown clips with press or tap handlers.
  std::vector<const Clip*> controls() {
    std::vector<const Clip*> out;
    const auto& root = game_.app().engine().stage.root();
    std::vector<const Clip*> stack;
    if (root) stack.push_back(root.get());
    while (!stack.empty()) {
      const Clip* c = stack.back();
      stack.pop_back();
      if (!c->visible) continue;
      if (c->hasHandlers(platform::EventType::Press) || c->hasHandlers(platform::EventType::Tap)) {
        const platform::Rect r = c->stageBounds();
        const auto& stage = game_.app().engine().stage;
        if (!r.empty() && r.x < stage.width() && r.y < stage.height() && r.x + r.w > 0 && r.y + r.h > 0)
          out.push_back(c);
      }
      for (const auto& k : c->children())
        if (k) stack.push_back(k.get());
    }
    return out;
  }

  // The strip's slots that can be dragged now.
  std::vector<const Clip*> slots() {
    std::vector<const Clip*> out;
    const auto& root = game_.app().engine().stage.root();
    auto content = root ? root->find("pannals/content") : nullptr;
    if (!content) return out;
    for (const auto& k : content->children())
      if (k && k->name().rfind("md", 0) == 0 && shown(*k) && !k->stageBounds().empty()) out.push_back(k.get());
    return out;
  }

  Point near(Dice& dice, const Clip& c) const {
    const platform::Rect r = c.stageBounds();
    return {dice.between(r.x - 10, r.x + r.w + 10), dice.between(r.y - 10, r.y + r.h + 10)};
  }
  Point anywhere(Dice& dice) {
    const auto& stage = game_.app().engine().stage;
    return {dice.between(0, stage.width()), dice.between(0, stage.height())};
  }

  // The controls of a kind: the arrows between the wall views (and out of
  // a close-up), what belongs to the strip, and what the wall view itself
  // offers (the spots that open a close-up, a passage, a loose item). Taps
  // lean towards them, so that the player's moves through
  // the house get their share; the rest go to any control.
  static bool isArrow(const Clip& c) {
    const std::string& n = c.name();
    return n == "Right_btn" || n == "Left_btn" || n == "Up_btn" || n == "Down_btn";
  }
  static bool inStrip(const Clip& c) {
    for (const Clip* p = &c; p; p = p->parent())
      if (p->name() == "pannals") return true;
    return false;
  }
  // What a wall view itself offers: its close-ups, passages, loose items.
  static bool inTheRoom(const Clip& c) { return c.parent() && c.parent()->name() == "dor"; }

  // How long the run has stayed where it is, against a fair share: the
  // events that ended here over those of the average wall view (or, in a
  // close-up, of the average close-up seen so far). 1 before there is
  // anything to go by.
  double overstay() {
    const std::string here = viewNow();
    const bool closeUp = here.find('/') != std::string::npos;
    const auto& root = game_.app().engine().stage.root();
    const Ads* ads = root ? root->behaviourAs<Ads>() : nullptr;
    if (!ads || !ads->house().view(here.substr(0, here.find('/')))) return 1;
    long mine = 0, all = 0;
    std::set<std::string> places;
    for (const auto& [v, n] : views_) {
      const bool isCloseUp = v.find('/') != std::string::npos;
      if (!ads->house().view(v.substr(0, v.find('/'))) || isCloseUp != closeUp) continue;
      all += n;
      places.insert(v);
      if (v == here) mine += n;
    }
    const double fair = closeUp ? double(all) / std::max<std::size_t>(places.size(), 1)
                                : double(all) / std::max<std::size_t>(ads->house().views().size(), 1);
    return all < 200 || fair <= 0 ? 1 : double(mine) / fair;
  }

  bool closeUpOpen() {
    const auto& root = game_.app().engine().stage.root();
    const Ads* ads = root ? root->behaviourAs<Ads>() : nullptr;
    return ads && ads->myVar.TopCount > 0;
  }

  Event tap(Dice& dice, bool onControl) {
    auto list = onControl ? controls() : std::vector<const Clip*>();
    const bool aimed = !list.empty();
    if (aimed) {
      // In a close-up its arrow leads back out: leant on less there. And
      // where the run has stayed longer than its share so far, the arrows
      // lead away sooner; where it has stayed less, later.
      const int kind = static_cast<int>(dice.below(100));
      const int arrows = static_cast<int>(std::lround((closeUpOpen() ? 8 : 25) * std::clamp(overstay(), 0.25, 2.0)));
      bool (*of)(const Clip&) = kind < arrows        ? isArrow
                                : kind < arrows + 15 ? inStrip
                                : kind < arrows + 35 ? inTheRoom
                                                     : nullptr;
      std::vector<const Clip*> some;
      if (of)
        for (const Clip* c : list)
          if (of(*c)) some.push_back(c);
      if (!some.empty()) list = std::move(some);
    }
    const Point p = aimed ? near(dice, *list[dice.below(list.size())]) : anywhere(dice);
    ++counts_[aimed ? "taps near controls" : "taps away"];
    return {at("pressat", p), waitLine(dice.between(0, 150)), at("releaseat", p)};
  }

  Event drag(Dice& dice) {
    auto from = slots();
    if (from.empty()) return tap(dice, true);
    ++counts_["drags from the strip"];
    const platform::Rect r = from[dice.below(from.size())]->stageBounds();
    Point p = r.centre();
    auto targets = controls();
    const Point to =
        !targets.empty() && dice.below(2) ? near(dice, *targets[dice.below(targets.size())]) : anywhere(dice);
    Event e{at("pressat", p)};
    const int steps = 2 + static_cast<int>(dice.below(5));
    for (int i = 1; i <= steps; ++i) {
      e.push_back(waitLine(dice.between(16, 60)));
      e.push_back(at("moveat", {p.x + (to.x - p.x) * i / steps, p.y + (to.y - p.y) * i / steps}));
    }
    e.push_back(at("releaseat", to));
    return e;
  }

  double waitLength(Dice& dice) {
    ++counts_["waits"];
    const int kind = static_cast<int>(dice.below(100));
    if (kind < 50) return dice.between(30, 500);
    if (kind < 85) return dice.between(500, 3000);
    if (kind < 98) return dice.between(3000, 12000);
    return dice.between(30000, 120000);
  }

  AppOptions options_;
  std::string dataDir_;
  HeadlessGame game_;
  std::vector<std::string> steps_;  // the escape's steps, for the saved games
  std::vector<std::string> saves_;  // the saved games they leave, once made
  bool made_ = false;
  // Misses reported before this monkey began are not its game's.
  std::size_t missesSeen_ = platform::MissingPaths::instance().reported().size();
  std::optional<Failure> failure_;
  Micros stuckSince_ = -1;
  bool background_ = false;
  bool networkOn_ = true;
  double seconds_ = 0;
  std::set<int> unmapped_;
  std::map<std::string, long> counts_;
  std::map<std::string, long> screens_;  // events that ended on each screen
  std::map<std::string, long> views_;    // ... and in each wall view and close-up
};

Monkey::Monkey(const AppOptions& options, const platform::Settings& settings)
    : impl_(std::make_unique<Impl>(options, settings)) {}
Monkey::~Monkey() = default;
bool Monkey::start() { return impl_->start(); }
std::optional<MonkeyFailure> Monkey::run(const MonkeyEvent& event) { return impl_->run(event); }
MonkeyEvent Monkey::next(MonkeyDice& dice) { return impl_->next(dice); }
GameApp& Monkey::app() { return impl_->app(); }
const std::map<std::string, long>& Monkey::counts() const { return impl_->counts(); }
double Monkey::gameSeconds() const { return impl_->gameSeconds(); }
const std::set<int>& Monkey::unmappedItems() const { return impl_->unmappedItems(); }
const std::map<std::string, long>& Monkey::screens() const { return impl_->screens(); }
const std::map<std::string, long>& Monkey::views() const { return impl_->views(); }

namespace {

// ---- runs in a child process, so that a crash is seen and shrunk too ----

// What a child said: its events as it ran them, and how it ended.
struct Outcome {
  std::vector<Event> events;
  std::optional<Failure> failure;
  std::string summary;
  bool cannotStart = false;
  std::string noChild;  // why nothing could be played at all
};

class Pipe {
 public:
  explicit Pipe(int fd) : fd_(fd) {}
  void say(const std::string& s) {
    const char* p = s.data();
    std::size_t left = s.size();
    while (left > 0) {
      ssize_t n = ::write(fd_, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  void event(const Event& e) {
    std::string s = "E\n";
    for (const auto& l : e) s += "L " + l + "\n";
    say(s);
  }

 private:
  int fd_;
};

std::string oneLine(std::string s) {
  for (char& c : s)
    if (c == '\n') c = ' ';
  return s;
}

// The share of events that ended in each view, for the summary: one line a
// wall view with its close-ups, then the other screens, and one line of
// counts that tools/monkey.sh adds up over seeds.
std::string viewShares(const std::map<std::string, long>& views) {
  long all = 0;
  for (const auto& [v, n] : views) all += n;
  if (all == 0) return "";
  auto share = [&](long n) {
    char b[16];
    std::snprintf(b, sizeof b, "%.1f%%", 100.0 * double(n) / double(all));
    return std::string(b);
  };
  // Wall views and their close-ups together, in the order of their names.
  std::map<std::string, std::pair<long, std::vector<std::pair<std::string, long>>>> walls;
  for (const auto& [v, n] : views) {
    const auto slash = v.find('/');
    auto& w = walls[v.substr(0, slash)];
    w.first += n;
    w.second.push_back({slash == std::string::npos ? "wall" : v.substr(slash + 1), n});
  }
  std::string out = "S events by view (where each ended):\n";
  for (const auto& [wall, parts] : walls) {
    out += "S   " + wall + " " + share(parts.first);
    if (parts.second.size() > 1) {
      out += ":";
      for (const auto& [part, n] : parts.second) out += " " + part + " " + share(n) + ",";
      out.pop_back();
    }
    out += "\n";
  }
  out += "S views:";
  for (const auto& [v, n] : views) out += " " + v + "=" + std::to_string(n);
  return out + "\n";
}

// Runs `body` in a child (quiet: its stderr thrown away) and reads what it says.
Outcome inChild(const std::function<int(Pipe&)>& body, bool quiet) {
  Outcome out;
  int fds[2];
  std::cout.flush();
  std::cerr.flush();
  if (::pipe(fds) != 0) {
    out.noChild = std::string("cannot make a pipe: ") + std::strerror(errno);
    return out;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    // No child, so nothing was played: that is no pass.
    out.noChild = std::string("cannot start a process to play in: ") + std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return out;
  }
  if (pid == 0) {
    ::close(fds[0]);
    if (quiet) {
      int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) ::dup2(null, 2);
    }
    Pipe pipe(fds[1]);
    const int rc = body(pipe);
    std::cout.flush();
    std::exit(rc);  // atexit work runs, the leak check with it
  }
  ::close(fds[1]);
  std::string text;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line == "E")
      out.events.emplace_back();
    else if (line.rfind("L ", 0) == 0 && !out.events.empty())
      out.events.back().push_back(line.substr(2));
    else if (line.rfind("F ", 0) == 0) {
      auto space = line.find(' ', 2);
      out.failure = Failure{line.substr(2, space - 2), space == std::string::npos ? "" : line.substr(space + 1)};
    } else if (line.rfind("S ", 0) == 0) {
      out.summary += line.substr(2) + "\n";
    }
  }
  const bool normal = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == kInvariantFailed);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotStart)
    out.cannotStart = true;
  else if (!normal && !out.failure)
    out.failure = Failure{"crash", WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                                       : "exit status " + std::to_string(WEXITSTATUS(status)) +
                                                             " (a sanitizer's report is on stderr)"};
  return out;
}

// Plays `events` on a fresh game; how it ended.
Outcome replay(const AppOptions& app, const platform::Settings& settings, const std::vector<Event>& events,
               bool quiet) {
  return inChild(
      [&](Pipe& pipe) {
        Monkey monkey(app, settings);
        if (!monkey.start()) return kCannotStart;
        for (const auto& e : events) {
          pipe.event(e);
          if (auto f = monkey.run(e)) {
            pipe.say("F " + f->kind + " " + oneLine(f->message) + "\n");
            return kInvariantFailed;
          }
        }
        return 0;
      },
      quiet);
}

// The shortest list of events found, within the time given, that still
// fails in the same way (delta debugging on events, then on their lines).
std::vector<Event> shrink(const AppOptions& app, const platform::Settings& settings, std::vector<Event> events,
                          const std::string& kind, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  auto fails = [&](const std::vector<Event>& candidate) {
    Outcome o = replay(app, settings, candidate, true);
    return o.failure && o.failure->kind == kind;
  };
  auto pass = [&](std::vector<Event>& list) {
    for (std::size_t chunk = std::max<std::size_t>(list.size() / 2, 1); chunk >= 1; chunk /= 2) {
      for (std::size_t i = 0; i < list.size() && list.size() > 1;) {
        if (std::chrono::steady_clock::now() > until) return;
        std::vector<Event> candidate(list.begin(), list.begin() + static_cast<long>(i));
        candidate.insert(candidate.end(), list.begin() + static_cast<long>(std::min(i + chunk, list.size())),
                         list.end());
        if (fails(candidate))
          list = std::move(candidate);
        else
          i += chunk;
      }
      if (chunk == 1) break;
    }
  };
  pass(events);
  // Then line by line.
  std::vector<Event> lines;
  for (const auto& e : events)
    for (const auto& l : e) lines.push_back({l});
  pass(lines);
  return lines;
}

std::vector<Event> readScript(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot read the monkey's script";
    return {};
  }
  std::vector<Event> events;
  for (std::string line; std::getline(in, line);) {
    auto words = platform::ScriptRunner::split(line);
    if (!words.empty()) events.push_back({line});
  }
  return events;
}

}  // namespace

int runMonkey(const AppOptions& app, const platform::Settings& settings, const MonkeyOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  Outcome run;
  std::string error;
  if (!options.replay.empty()) {
    auto events = readScript(options.replay, &error);
    if (!error.empty()) {
      std::cerr << "velmoss: " << error << "\n";
      return 2;
    }
    run = replay(app, settings, events, false);
  } else {
    run = inChild(
        [&](Pipe& pipe) {
          Monkey monkey(app, settings);
          if (!monkey.start()) return kCannotStart;
          Dice dice(options.seed);
          for (long i = 0; i < options.events; ++i) {
            Event e = monkey.next(dice);
            pipe.event(e);
            if (auto f = monkey.run(e)) {
              pipe.say("F " + f->kind + " " + oneLine(f->message) + "\n");
              return kInvariantFailed;
            }
          }
          std::ostringstream s;
          s << "S " << options.events << " events, " << platform::numberText(std::round(monkey.gameSeconds()))
            << " s of game time:";
          for (const auto& [what, n] : monkey.counts()) s << " " << n << " " << what << ",";
          std::string line = s.str();
          line.pop_back();
          pipe.say(line + "\n");
          pipe.say(viewShares(monkey.views()));
          if (!monkey.unmappedItems().empty()) {
            std::string ids;
            for (int id : monkey.unmappedItems()) ids += " " + std::to_string(id);
            pipe.say("S held items without a taken flag to check:" + ids + "\n");
          }
          return 0;
        },
        false);
  }
  if (!run.noChild.empty()) {
    std::cerr << "velmoss: the monkey played nothing: " << run.noChild << "\n";
    return 1;
  }
  if (run.cannotStart) return 3;
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const std::string who = options.replay.empty() ? "seed " + std::to_string(options.seed) : options.replay;
  if (!run.failure) {
    std::cout << "monkey: " << who << ": every invariant held (" << run.events.size() << " events in "
              << platform::numberText(std::round(took)) << " s)\n"
              << run.summary;
    return 0;
  }
  std::cout << "monkey: " << who << ": FAILED at event " << run.events.size() << ": " << run.failure->kind << ": "
            << run.failure->message << "\n";
  std::cout << "monkey: shrinking (up to " << platform::numberText(options.shrinkSeconds) << " s)...\n";
  std::cout.flush();
  auto shortest = shrink(app, settings, run.events, run.failure->kind, options.shrinkSeconds);
  std::string file = options.failureScript;
  if (file.empty()) {
    file = (fs::temp_directory_path() /
            ("velmoss-monkey-" + (options.replay.empty() ? std::to_string(options.seed) : std::string("replay")) +
             ".play"))
               .string();
  }
  std::ostringstream script;
  script << "# monkey " << who << ": " << run.failure->kind << ": " << run.failure->message << "\n"
         << "# replay with: velmoss --monkey --replay " << file << "\n";
  for (const auto& e : shortest)
    for (const auto& l : e) script << l << "\n";
  std::ofstream(file) << script.str();
  std::cout << "monkey: the shortest script that shows it (" << shortest.size() << " lines), in " << file << ":\n"
            << script.str();
  return 1;
}

}  // namespace velmoss

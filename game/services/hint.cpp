#include "services/hint.hpp"

#include <algorithm>
#include <iostream>

#include "effects/glow.hpp"
#include "hints/guide.hpp"
#include "platform/host/game_host.hpp"
#include "state/game_values.hpp"
#include "state/my_var.hpp"

namespace velmoss {

using platform::EventType;
using platform::InputEvent;
using platform::VideoAdEvent;

namespace {

constexpr const char* kOffer = "watch_vid";
constexpr const char* kCard = "hintCard";
constexpr const char* kWalk = "walkCard";
constexpr const char* kVideoPage = "url.walkthroughVideo";
constexpr const char* kWalkPage = "url.walkthrough";
constexpr const char* kFollow = "hint.follow";
constexpr int kLevels = 3;
constexpr int kLinesAPage = 7;
// A control that does nothing now looks it.
constexpr double kInert = 0.35;

void active(platform::Clip& c, bool on) {
  c.alpha = on ? 1 : kInert;
  c.buttonMode = on;
  c.inputEnabled = on;
  c.childrenInput = on;
}

}  // namespace

Hint::Hint(const Context& context) : c_(context) {}

Hint::~Hint() {
  // The advert services and the stage outlive the game object.
  if (handlerSet_) c_.services.adverts.setVideoHandler(nullptr);
  c_.services.engine.stage.offFrame(kFollow);
}

void Hint::setUp() {
  const auto& set = c_.services.settings;
  cur_app_id = set.get("adverts.videoAppId");
  cur_video_zone = set.get("adverts.videoZone");
  auto& adverts = c_.services.adverts;
  if (!adverts.videoSupported()) return;
  adverts.setVideoHandler([this](const VideoAdEvent& e) { handleInterstitialEvent(e); });
  handlerSet_ = true;
  adverts.configureVideo(cur_app_id, cur_video_zone);
}

void Hint::arm() {
  platform::Clip& root = c_.root;
  for (const char* name : {kOffer, kCard, kWalk})
    if (auto c = root.find(name)) c->visible = false;
  if (auto info = root.find(std::string(kOffer) + "/info"))
    info->setText(inGame(kVideoPage) ? "Watch a short video advert, then a hint shows your next step."
                                     : "Watch a short video advert, then the walkthrough video opens.");
  // (Armed again on every arrival in the first view: a glow that shows the
  // way goes on showing it.)
  root.at("walk_btn").on(EventType::Tap, "walk_fun", [this](InputEvent&) { walk_fun(); });
}

void Hint::walk_fun() {
  c_.root.at(kOffer).visible = true;
  c_.record.Hint_clicked = true;
  c_.services.audio.stopAll();
}

void Hint::accept() {
  c_.record.yes_Clicked = true;
  playVideo();
}

void Hint::decline() {
  c_.record.no_Clicked = true;
  playVideo();
}

void Hint::playVideo() {
  MyVar& var = c_.record;
  auto& adverts = c_.services.adverts;
  if (var.yes_Clicked) {
    var.yes_Clicked = false;
    // The offer stays either way: the network's answer or the decline takes
    // it away (in the game, the hint given at once takes its place).
    if (adverts.videoSupported() && !var.screenDismiss) {
      if (!var.monVal) adverts.requestVideo(cur_video_zone);
    } else if (var.screenDismiss) {
      if (inGame(kVideoPage))
        closeOffer();
      else
        openVideoPage();
    }
  } else if (var.no_Clicked) {
    var.no_Clicked = false;
    if (auto offer = c_.root.find(kOffer)) offer->visible = false;
    var.Hint_clicked = false;
    c_.sounds.soundFun_new();
  }
}

void Hint::handleInterstitialEvent(const VideoAdEvent& event) {
  if (event.carriesAdvert) {
    zoneStr = event.zone;
    if (event.zone == cur_video_zone) interstitialVideoAd = event.zone;
  } else {
    zoneStr = event.zone;
  }
  MyVar& var = c_.record;
  switch (event.kind) {
    case VideoAdEvent::Kind::RequestFilled:
      if (interstitialVideoAd) c_.services.adverts.showVideo(*interstitialVideoAd);
      break;
    case VideoAdEvent::Kind::Closed:
      if (var.screenDismiss) break;
      var.screenDismiss = true;
      closeOffer();
      break;
    case VideoAdEvent::Kind::RequestNotFilled:
      // The next acceptance asks for a video advert again.
      if (var.Hint_clicked) closeOffer();
      break;
    case VideoAdEvent::Kind::Other: break;
  }
}

void Hint::closeOffer() {
  c_.record.no_Clicked = false;
  if (auto offer = c_.root.find(kOffer)) offer->visible = false;
  c_.record.Hint_clicked = false;
  giveHint();
}

void Hint::giveHint() {
  if (!inGame(kVideoPage)) {
    // The music comes back when the player returns from the page.
    openVideoPage();
    return;
  }
  c_.sounds.soundFun_new();
  showCard();
}

bool Hint::inGame(const char* pageSetting) const { return c_.services.settings.get(pageSetting).empty(); }

void Hint::openVideoPage() { c_.services.browser.open(c_.services.settings.get(kVideoPage)); }

const Guide* Hint::guide() {
  if (!guideTried_) {
    guideTried_ = true;
    std::vector<std::string> problems;
    guide_ = std::make_unique<Guide>(c_.house, c_.services.engine.library, problems);
    // The start has checked the house; what is left is said once.
    for (const std::string& p : problems) std::cerr << "velmoss: the hint: " << p << "\n";
  }
  return guide_.get();
}

// ---- the card ----

void Hint::showCard() {
  const Guide* g = guide();
  std::optional<Situation> s = g ? g->now(c_.record, c_.values.array, c_.root) : std::nullopt;
  const Plan plan = s ? g->plan(*s) : Plan{};
  const Step* next = plan.found ? plan.firstAction() : nullptr;
  const std::string step = next ? next->action->name : std::string();
  // A step read as far as it was, unless it is another one, or one of
  // another game (whose clock started again).
  const int played = c_.values.timerunss;
  if (step != step_ || levels_.empty() || played < stepAt_) {
    step_ = step;
    stepAt_ = played;
    level_ = 1;
    const HintText& t = next ? g->text(*next->action) : plainHint();
    levels_ = {t.where, t.need, t.todo};
  }
  if (auto card = c_.root.find(kCard)) card->visible = true;
  showLevels();
  // The way to the step glows until it is done.
  followed_.clear();
  follow();
  if (!step_.empty()) c_.services.engine.stage.onFrame(kFollow, [this] { follow(); });
}

void Hint::showLevels() {
  auto card = c_.root.find(kCard);
  if (!card) return;
  for (int k = 1; k <= kLevels; ++k) {
    platform::Clip& level = card->at("hint" + std::to_string(k));
    level.setText(levels_[k - 1]);
    level.visible = k <= level_;
  }
  active(card->at("more"), level_ < kLevels);
}

void Hint::more() {
  c_.sounds.playSound("Button");
  if (level_ >= kLevels) return;
  ++level_;
  showLevels();
}

void Hint::closeCard() {
  c_.sounds.playSound("Button");
  if (auto card = c_.root.find(kCard)) card->visible = false;
}

// ---- the glow ----

void Hint::follow() {
  const Guide* g = guide();
  platform::Clip& root = c_.root;
  std::optional<Situation> s = g ? g->now(c_.record, c_.values.array, root) : std::nullopt;
  auto stop = [this] {
    glow("");
    c_.services.engine.stage.offFrame(kFollow);
  };
  if (!s || step_.empty()) return stop();  // the title or the end screen: the game is left
  // Asked again only when the player has moved or done something.
  std::string key = root.currentLabel() + "|" + std::to_string(s->at.closeUp) + "|" + std::to_string(s->at.page) + "|";
  for (int id : s->held) key += std::to_string(id) + ",";
  key += "|";
  for (bool MyVar::*f : g->model().facts().flagFields()) key += s->var.*f ? '1' : '0';
  for (int MyVar::*n : g->model().facts().numberFields()) key += std::to_string(s->var.*n) + ",";
  if (key == followed_) return;
  followed_ = key;
  // Followed until what the step does has been done: only the way there is
  // worked out anew, not the whole plan.
  const Action* a = g->model().action(step_);
  if (!a || g->model().done(*a, *s)) return stop();
  const auto moves = g->model().route(*s, a->place, a->does == Does::Arrive);
  Plan way;
  for (const Move& m : moves) way.steps.push_back({true, m, nullptr, {}});
  glow(Guide::pointer(way));
}

void Hint::glow(const std::string& path) {
  platform::Clip& root = c_.root;
  if (!glowing_.empty())
    if (auto c = root.find(glowing_)) setGlow(*c, false);
  glowing_ = path;
  // Shown anew (a view's close-ups are), the clip glows again.
  if (!path.empty())
    if (auto c = root.find(path)) setGlow(*c, true);
}

// ---- the written walkthrough ----

void Hint::walk() {
  c_.sounds.playSound("Button");
  if (!inGame(kWalkPage)) {
    c_.services.browser.open(c_.services.settings.get(kWalkPage));
    return;
  }
  const Guide* g = guide();
  std::optional<Situation> s = g ? g->now(c_.record, c_.values.array, c_.root) : std::nullopt;
  const Plan plan = s ? g->plan(*s) : Plan{};
  walkLines_.clear();
  if (plan.found) {
    const auto lines = g->walkthrough(plan);
    for (std::size_t k = 0; k < lines.size(); ++k) walkLines_.push_back(std::to_string(k + 1) + ". " + lines[k]);
    if (walkLines_.empty()) walkLines_.push_back("The front door is open: go out.");
  } else {
    walkLines_.push_back(plainHint().where);
  }
  walkPage_ = 0;
  if (auto card = c_.root.find(kWalk)) card->visible = true;
  showPage();
}

void Hint::showPage() {
  auto card = c_.root.find(kWalk);
  if (!card) return;
  const int pages = std::max(1, static_cast<int>((walkLines_.size() + kLinesAPage - 1) / kLinesAPage));
  walkPage_ = std::clamp(walkPage_, 0, pages - 1);
  for (int k = 0; k < kLinesAPage; ++k) {
    const std::size_t n = static_cast<std::size_t>(walkPage_ * kLinesAPage + k);
    card->at("line" + std::to_string(k + 1)).setText(n < walkLines_.size() ? walkLines_[n] : std::string());
  }
  card->at("pageNo").setText("Page " + std::to_string(walkPage_ + 1) + " of " + std::to_string(pages));
  active(card->at("prev"), walkPage_ > 0);
  active(card->at("next"), walkPage_ + 1 < pages);
}

void Hint::turnPage(int by) {
  c_.sounds.playSound("Button");
  walkPage_ += by;
  showPage();
}

void Hint::closeWalkthrough() {
  c_.sounds.playSound("Button");
  if (auto card = c_.root.find(kWalk)) card->visible = false;
}

}  // namespace velmoss

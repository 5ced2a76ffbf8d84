/*
 * Shows a wall with its close-ups and moves between the two behind a fade cover. setUp finds the
 * view's row by the holder's name and offers close-ups, loose items and passages. A tap runs
 * openFun, which switches input off, shows the cover and, after a delay, raises the close-up on
 * its frame 2; the back button runs dfun, which covers the way back and calls endFun. The record's
 * HitClip and TopCount tell that a close-up is open and which one, and clipFun1 reads TopCount to
 * reopen it when the view is shown again.
 */
#include "scenes/wall_view.hpp"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <optional>

#include "context/context.hpp"
#include "platform/core/stage.hpp"
#include "scenes/offer.hpp"

namespace velmoss {

using namespace std::chrono_literals;
using platform::Clip;
using platform::ClipPtr;
using platform::EventType;
using platform::InputEvent;
using platform::Stage;

namespace {

// The pause of an open or a close behind the fade cover.
constexpr auto kCoverDelay = 200ms;

constexpr const char* kBackButton = "Down_btn";
constexpr const char* kCover = "BlackTween";

bool retired(const velmoss::CloseUp& r, const MyVar& v) { return allHold(r.doneWhen, v); }

// What a wall view and its holder work with of the game: the input lock, the
// root with its arrows and cover, the record, the house's views.
struct Reach {
  // These are references, so a Reach is fetched anew in each handler and again after each delay,
  // when the clip may have left the stage.
  InputLock& input;
  Clip& root;
  MyVar& record;
  const House& house;
};

// The game the clip is part of; none off the stage.
std::optional<Reach> reach(Clip& c) {
  InputLock* input = contextOf<InputLock>(c);
  StageRoot* stage = contextOf<StageRoot>(c);
  MyVar* record = recordOf(c);
  const HouseData* house = contextOf<HouseData>(c);
  // All four parts or nothing, so a caller needs one test and does not work with half a game.
  if (!input || !stage || !record || !house) return std::nullopt;
  return Reach{*input, stage->root(), *record, house->house()};
}

}  // namespace

// ---- the wall view ----

WallViewClip::WallViewClip(Clip& c) {
  clip = &c;
  c.setFrameAction(1, [this] { setUp(); });
}

WallViewClip* WallViewClip::of(Clip& c) {
  // The search begins with the clip itself, so a wall finds itself, and the nearest wall above
  // wins.
  for (Clip* p = &c; p; p = p->parent())
    if (auto* w = p->behaviourAs<WallViewClip>()) return w;
  return nullptr;
}

// k counts from 1. Null means either a number out of range or a close-up the scene lacks, whose
// entry stays in the list without a clip.
Clip* WallViewClip::closeUp(int k) const {
  if (k < 1 || k > closeUps()) return nullptr;
  return closeUps_[k - 1].clip.get();
}

// The tap handler of close-up k: its name with "_fun1" (m1_fun1).
static std::string openKey(const WallRow* row, int k) {
  const velmoss::CloseUp* up = row ? row->closeUp(k) : nullptr;
  return up ? up->name + "_fun1" : std::string();
}

// The handler itself is the evidence, so a retired close-up whose earlier handler still waits
// counts as offered.
bool WallViewClip::offeredNow(int k) const {
  const Clip* c = closeUp(k);
  return c && c->hasHandler(EventType::Tap, openKey(row_, k));
}

// The button is a child of the holder, beside the wall, hence the step up to the parent.
Clip* WallViewClip::backButton() const {
  if (!clip->parent()) return nullptr;
  return clip->parent()->find(kBackButton).get();
}

void WallViewClip::arrows(bool shown) {
  if (auto game = reach(*clip))
    for (const char* a : {"Right_btn", "Left_btn", "Up_btn"}) game->root.at(a).visible = shown;
}

void WallViewClip::setUp() {
  Clip& wall = *clip;
  wall.stop();
  auto game = reach(wall);
  // One behaviour serves all the walls because the holder's name picks the row; without a game, a
  // parent or a matching row nothing is offered.
  row_ = game && wall.parent() ? game->house.viewOfHolder(wall.parent()->name()) : nullptr;
  if (!row_) return;
  // Must come before clipFun1(), which offers the close-ups in the list built here or reopens one
  // of them.
  MoveFun1();
  clipFun1();
  for (const std::string& item : row_->loose) {
    if (ClipPtr c = wall.find(item))
      offerItem(*c, item + "Fun");
    else
      wall.at(item);  // reported: the scene lacks it
  }
  for (const auto& passage : row_->passages) {
    ClipPtr spot = wall.find(passage.child);
    if (!spot) {
      wall.at(passage.child);
      continue;
    }
    spot->visible = true;
    spot->buttonMode = true;
    // The target is copied into the handler, which then needs nothing from the row when the tap
    // comes.
    const std::string to(passage.to);
    spot->on(EventType::Tap, passage.child + "Fun", [this, to](InputEvent&) {
      if (auto* stage = contextOf<StageRoot>(*clip)) stage->root().gotoAndStop(to);
    });
  }
}

// A missing close-up still gets an entry, so closeUps_[k - 1] is close-up k and lines up with the
// row's list.
void WallViewClip::MoveFun1() {
  closeUps_.clear();
  for (int k = 1; k <= static_cast<int>(row_->closeUps.size()); ++k) {
    CloseUp c;
    c.num = k;
    const std::string& name = row_->closeUps[k - 1].name;
    c.clip = clip->find(name);
    if (!c.clip) {
      clip->at(name);  // reported: the scene lacks it
    } else {
      c.clip->gotoAndStop(1);
      // Read before clipFun1() can raise a close-up; endFun() puts the clip back at this place.
      c.ind = c.clip->index();
    }
    closeUps_.push_back(std::move(c));
  }
}

void WallViewClip::clipFun1() {
  auto game = reach(*clip);
  if (!game || !row_) return;
  MyVar& v = game->record;
  if (v.TopCount >= 1) {
    // The lookup tests the saved number: in a view of four close-ups, 6 gives null and is cleared
    // below. The return leaves the others without offers until endFun() calls this method again.
    if (closeUp(v.TopCount)) return reopen(v.TopCount);
    // A saved number that names no close-up of this view: the view is shown
    // at the wall, with the arrows its arrival gives, rather than with no
    // way back.
    v.TopCount = 0;
    v.HitClip = false;
    const View* here = game->house.view(game->root.currentLabel());
    game->root.at("Right_btn").visible = true;
    game->root.at("Left_btn").visible = true;
    game->root.at("Up_btn").visible = here && here->upArrow;
    if (Clip* back = backButton()) back->visible = false;
  }
  for (std::size_t i = 0; i < closeUps_.size(); ++i)
    if (closeUps_[i].clip) offer(closeUps_[i], row_->closeUps[i]);
}

void WallViewClip::offer(CloseUp& c, const velmoss::CloseUp& r) {
  auto game = reach(*clip);
  if (!game) return;
  if (retired(r, game->record)) {
    // A handler added earlier in this showing stays until it is used.
    c.clip->buttonMode = false;
    return;
  }
  c.clip->buttonMode = true;
  // The handler takes the number, not the entry, because the list is rebuilt by MoveFun1() and a
  // reference into it would go stale.
  const int k = c.num;
  c.clip->on(EventType::Tap, openKey(row_, k), [this, k](InputEvent&) { openFun(k); });
}

// Opens at once, without cover, delay or a change of input. The caller has made sure that close-up
// k has a clip. `select` can stay false, since endFun() resets the close-ups whether marked or
// not.
void WallViewClip::reopen(int k) {
  auto game = reach(*clip);
  if (!game) return;
  arrows(false);
  if (Clip* back = backButton()) back->visible = true;
  game->record.HitClip = true;
  Clip& c = *closeUps_[k - 1].clip;
  c.gotoAndStop(2);
  // The last place among the children is drawn in front: with 12 children that is index 11.
  c.setIndex(static_cast<int>(clip->children().size()) - 1);
}

void WallViewClip::openFun(int k) {
  Clip* c = closeUp(k);
  auto game = reach(*clip);
  // Only a close-up on its closed frame opens, so a tap that reaches one already open changes
  // nothing.
  if (!c || !game || c->currentFrame() != 1) return;
  // Taken off so that taps inside the open close-up do not open it again; endFun() offers it anew
  // through clipFun1().
  c->off(EventType::Tap, openKey(row_, k));
  c->buttonMode = false;
  game->input.DisabledFunc();
  game->root.at(kCover).visible = true;
  game->record.HitClip = true;
  // The mark carries the choice across the delay to setFun() and setFun1(), which are given no
  // number.
  closeUps_[k - 1].select = true;
  // The open close-up's pictures are made ready while the cover comes.
  if (Stage* stage = clip->stage()) stage->foresee(kForeseenView, c->foreseeFrame(2), clip->stageTransform());
  clip->after(kCoverDelay, [this] {
    auto game = reach(*clip);
    if (!game) return;
    if (Stage* stage = clip->stage()) stage->forget(kForeseenView);
    game->input.EnabledFunc();
    game->root.at(kCover).gotoAndPlay(2);
    arrows(false);
    if (Clip* back = backButton()) back->visible = true;
    // HitClip was set at the tap, TopCount only here. The number goes into the record before
    // setFun1() shows frame 2, so whatever that frame runs can already read it.
    setFun();
    setFun1();
  });
}

void WallViewClip::setFun() {
  auto game = reach(*clip);
  if (!game) return;
  for (const auto& c : closeUps_)
    if (c.select) game->record.TopCount = c.num;
}

void WallViewClip::setFun1() {
  for (auto& c : closeUps_) {
    if (!c.select || !c.clip) continue;
    // Raised before it changes frame, so the open picture does not appear behind its neighbours.
    c.clip->setIndex(static_cast<int>(clip->children().size()) - 1);
    c.clip->gotoAndStop(2);
  }
}

void WallViewClip::endFun() {
  auto game = reach(*clip);
  if (!game) return;
  arrows(true);
  if (Clip* back = backButton()) back->visible = false;
  // Back to the places taken when the view was shown, lowest first: with one
  // close-up raised, this gives back exactly the order the view had.
  std::vector<CloseUp*> byPlace;
  for (auto& c : closeUps_)
    if (c.clip) byPlace.push_back(&c);
  std::stable_sort(byPlace.begin(), byPlace.end(), [](const CloseUp* a, const CloseUp* b) { return a->ind < b->ind; });
  for (CloseUp* c : byPlace) {
    c->clip->setIndex(c->ind);
    // The close-ups that were not opened are already on frame 1, so resetting the whole list needs
    // no test of which one was open.
    c->clip->gotoAndStop(1);
  }
  // A mark left behind would make the next setFun1() raise two close-ups.
  for (auto& c : closeUps_) c.select = false;
  game->record.HitClip = false;
  // Must be 0 before clipFun1(), which would otherwise reopen the close-up just closed.
  game->record.TopCount = 0;
  clipFun1();
}

// ---- the holder ----

ViewHolder::ViewHolder(Clip& c) {
  clip = &c;
  c.setFrameAction(1, [this] {
    Clip& back = clip->at(kBackButton);
    // There is nothing to go back from at the wall; openFun() and reopen() show the button once a
    // close-up is open.
    back.visible = false;
    back.buttonMode = true;
    back.on(EventType::Tap, "dfun", [this](InputEvent&) { dfun(); });
  });
}

// The way back in the same steps as openFun(): input off and cover first, the change itself after
// the delay. The holder sees to the cover and its button, and leaves the close-ups and the record
// to the wall's endFun().
void ViewHolder::dfun() {
  auto game = reach(*clip);
  if (!game) return;
  game->input.DisabledFunc();
  game->root.at(kCover).visible = true;
  // The wall comes back into view: its pictures, which the close-up hid
  // for a while, are made ready while the cover comes.
  ClipPtr wall = clip->find("dor");
  if (Stage* stage = clip->stage(); stage && wall) stage->foresee(kForeseenView, wall, clip->stageTransform());
  clip->after(kCoverDelay, [this] {
    auto game = reach(*clip);
    if (!game) return;
    if (Stage* stage = clip->stage()) stage->forget(kForeseenView);
    game->input.EnabledFunc();
    game->root.at(kCover).gotoAndPlay(2);
    clip->at(kBackButton).visible = false;
    // Looked up again by name, so the timer does not depend on the clip found before the delay.
    if (ClipPtr wall = clip->find("dor"))
      if (auto* w = wall->behaviourAs<WallViewClip>()) w->endFun();
  });
}

// ---- what the scenes must hold ----

std::vector<std::string> checkWallContent(const platform::Library& library, const House& house) {
  std::vector<std::string> problems;
  const platform::Symbol* root = library.symbol(library.rootSymbol());
  // Only a root of class "Ads" is held to the house's views; a library with another root passes
  // without a message.
  if (!root || root->className != "Ads") return problems;
  for (const WallRow& row : house.views()) {
    for (const auto& holder : root->children) {
      if (holder.name != row.holder) continue;
      const std::string at = root->file + ": symbol '" + root->name + "': children: " + holder.name + ": ";
      const platform::Symbol* h = library.symbol(holder.symbol);
      if (!h) continue;  // the library reports unknown symbols
      const std::string hwhere = h->file + ": symbol '" + h->name + "': ";
      if (h->className != "ViewHolder") problems.push_back(hwhere + "class: a view holder is a \"ViewHolder\"");
      bool hasBack = false;
      std::string wallName;
      for (const auto& p : h->children) {
        if (p.name == kBackButton) hasBack = true;
        if (p.name == "dor") {
          // The wall's symbol is either fixed in the holder or a parameter each placement of the
          // holder fills in, so one holder symbol can serve several walls. A parameter that is
          // absent or not a string leaves no wall name, which is reported below.
          if (auto key = p.paramKey(); !key.empty()) {
            auto it = holder.params.find(key);
            if (it != holder.params.end())
              if (auto* s = std::get_if<std::string>(&it->second)) wallName = *s;
          } else {
            wallName = p.symbol;
          }
        }
      }
      if (!hasBack) problems.push_back(hwhere + "children: no back button " + kBackButton);
      const platform::Symbol* wall = library.symbol(wallName);
      if (!wall) {
        problems.push_back(at + "holds no wall view dor");
        // The remaining checks all look inside the wall, so this holder ends here.
        continue;
      }
      const std::string where = wall->file + ": symbol '" + wall->name + "': ";
      if (wall->className != "WallView")
        problems.push_back(where + "class: the wall of " + holder.name + " is a \"WallView\"");
      // Matches by name on whatever frame the child stands, unlike SymbolCheck::child(), which
      // also asks for the frame.
      auto placed = [&](std::string_view name) -> const platform::Placement* {
        for (const auto& p : wall->children)
          if (p.name == name) return &p;
        return nullptr;
      };
      const int n = static_cast<int>(row.closeUps.size());
      // A close-up the wall holds past those of the view's row was forgotten.
      const std::string next = "m" + std::to_string(n + 1);
      // With five close-ups in the row the name tried is m6; it passes if the row itself uses that
      // name for one of them.
      if (placed(next) && !row.closeUpNumber(next))
        problems.push_back(where + "children: " + next + ": the wall of " + holder.name + " has " + std::to_string(n) +
                           " close-ups");
      for (int k = 1; k <= n; ++k) {
        const std::string& name = row.closeUps[k - 1].name;
        const platform::Placement* p = placed(name);
        if (!p) {
          problems.push_back(where + "children: no close-up " + name + " (the wall of " + holder.name + " has " +
                             std::to_string(n) + ")");
          continue;
        }
        const platform::Symbol* s = library.symbol(p->symbol);
        // Opening goes to frame 2 and closing to frame 1, so a shorter symbol could not show both
        // states.
        if (s && s->frames < 2)
          problems.push_back(s->file + ": symbol '" + s->name + "': frames: close-up " + name +
                             " needs its closed frame 1 and its open frame 2");
      }
      // Loose items and passages are looked for under the same names setUp() uses when the wall is
      // shown.
      for (const std::string& item : row.loose)
        if (!placed(item)) problems.push_back(where + "children: no loose item " + item);
      for (const auto& passage : row.passages)
        if (!placed(passage.child)) problems.push_back(where + "children: no passage " + passage.child);
    }
  }
  return problems;
}

}  // namespace velmoss

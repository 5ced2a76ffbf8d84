// The rules and completions of a house: reading rules.json and
// completions.json, and working out from the scenes and the targets' rows
// what each rule needs of its target and does to it.
#include "house/rules.hpp"

#include <algorithm>
#include <optional>
#include <set>

#include "house/house.hpp"
#include "house/rows.hpp"
#include "house/scene_paths.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

// With no parts this is true at once, so a completion without parts would count as done;
// readCompletions reports such a row.
bool partsDone(const Completion& c, const MyVar& var) {
  for (auto part : c.parts)
    if (!(var.*part)) return false;
  return true;
}

namespace {

// The path "panel/dor" is where the target of a page's rule starts. The second name is also looked
// up inside a view's holder to find its wall.
constexpr const char* kPanel = "panel";
constexpr const char* kContent = "dor";

// k is a position from 0, so 0 is shown as row 1.
std::string rowAt(const std::string& file, std::size_t k) { return file + ": row " + std::to_string(k + 1) + ": "; }

// The longest path that holds every one of these paths (whole names only).
std::string commonHolder(const std::vector<std::string>& paths) {
  // Compares name by name, not letter by letter: "a/b/c" and "a/b/d" give "a/b", while "a/d1" and
  // "a/d12" give "a". A single path gives itself, and paths with no first name in common give "".
  if (paths.empty()) return {};
  std::vector<std::string> common = ScenePaths::split(paths.front());
  for (const std::string& p : paths) {
    const auto names = ScenePaths::split(p);
    std::size_t n = 0;
    while (n < common.size() && n < names.size() && common[n] == names[n]) ++n;
    // n is at most the current length, so the common part can shrink but not grow from one path to
    // the next.
    common.resize(n);
  }
  std::string out;
  for (const auto& n : common) out += (out.empty() ? "" : "/") + n;
  return out;
}

}  // namespace

// Works out what the rows alone can tell: item, place, target path and way. The frames and actions
// wait for checkRules, which needs the scenes. Items, views, decisions and counted kinds are
// looked up here, so they must be loaded first; readCompletions in turn needs the rules.
void House::readRules(std::vector<std::string>& problems) {
  std::vector<bool MyVar::*> setByRules;
  readRows(dir_, "rules", problems, [&](const Row& row) {
    row.only({"item", "view", "closeUp", "page", "child", "sets"});
    Rule r;
    const std::string itemName = row.text("item", true);
    if (const Item* it = itemNamed(itemName))
      r.item = it->id;
    else if (!itemName.empty())
      row.fail("item", "no item \"" + itemName + "\" in items.json");
    r.view = row.text("view");
    r.closeUp = row.text("closeUp");
    r.child = row.text("child");
    const std::string page = row.text("page");
    // The two tests are equal when both places are given or neither is, and either case is
    // refused.
    if (r.view.empty() == page.empty()) {
      row.fail("view", "a rule's place is a wall view or a page of the panel, one of them");
    } else if (!r.view.empty()) {
      // The tests form one chain, so a rule gets one problem for its place at most, and v is not
      // used when the view is unknown.
      const View* v = view(r.view);
      if (!v)
        row.fail("view", "no view \"" + r.view + "\" in the house");
      else if (!r.closeUp.empty() && !v->closeUpNumber(r.closeUp))
        row.fail("closeUp", "the view \"" + r.view + "\" has no close-up \"" + r.closeUp + "\"");
      else if (r.closeUp.empty() && r.child.empty())
        row.fail("child", "a rule in the wall itself names the child it drops on");
    } else if (!page.empty()) {
      if (!r.closeUp.empty()) row.fail("closeUp", "a page of the panel has no close-up");
      const Item* it = itemNamed(page);
      // The page is kept as its item's id; checkRules later looks up the panel frame by it and
      // takes 0 as no page.
      if (!it || it->kind != ItemKind::Examinable)
        row.fail("page", "\"" + page + "\" is no examined item of items.json");
      else
        r.page = it->id;
    }
    r.sets = row.recordFlag("sets", true);
    // A flag belongs to one rule, since completions and counted pieces find their rules by it. A
    // null from a refused name is not compared, so two such rows do not clash.
    if (r.sets && std::find(setByRules.begin(), setByRules.end(), r.sets) != setByRules.end())
      row.fail("sets", "\"" + std::string(fieldName(r.sets)) + "\" is set by a rule above");
    if (r.sets) setByRules.push_back(r.sets);
    if (const View* v = view(r.view)) {
      r.target = v->wallPath();
      if (!r.closeUp.empty()) r.target += "/" + r.closeUp;
      // The outer clip is the close-up that holds a named child. For wall path W, close-up C and
      // child X, the target becomes W/C/X and the outer clip W/C. Without a child the close-up is
      // itself the target and outer is not set.
      if (!r.closeUp.empty() && !r.child.empty()) r.outer = r.target;
      r.noCloseUp = r.closeUp.empty();
    } else {
      r.target = std::string(kPanel) + "/" + kContent;
      // On a page the content clip takes the close-up's part: child X gives the target panel/dor/X
      // and the outer clip panel/dor.
      if (!r.child.empty()) r.outer = r.target;
    }
    // Appended last, because outer above must be the path without the child.
    if (!r.child.empty()) r.target += "/" + r.child;
    // A tool that a call-back decides is held; a piece of a counted kind is placed.
    if (decisionFor(r.item))
      r.way = Way::Hold;
    else if (countedKind(r.item))
      r.way = Way::Piece;
    rules_.push_back(std::move(r));
  });
  // The pieces of a kind are placed by the rules that use its slot's item.
  for (CountedKind& k : counted_)
    for (const Rule& r : rules_)
      if (r.item == k.slot && r.sets) k.placed.push_back(r.sets);
}

// Finds the clip each completion moves on from the targets of the rules that set its parts, so
// readRules must have run.
void House::readCompletions(std::vector<std::string>& problems) {
  const std::string file = dir_ + "/completions.json";
  readRows(dir_, "completions", problems, [&](const Row& row) {
    row.only({"name", "parts", "sets", "whenRested"});
    Completion c;
    c.name = row.text("name");
    for (const Fact& f : row.facts("parts")) {
      if (!f.flag)
        row.fail("parts", "\"" + factName(f) + "\" is no flag");
      else
        c.parts.push_back(f.flag);
    }
    if (c.parts.empty()) row.fail("parts", "missing");
    c.sets = row.recordFlag("sets", true);
    c.whenRested = row.flag("whenRested");
    // What it moves on is what holds the targets of the rules of its parts.
    std::vector<std::string> targets;
    std::set<int> pages;
    // Some parts may be set by something other than a rule; the holder comes from those that have
    // one. It is a problem just when none has.
    for (const Rule& r : rules_)
      if (std::find(c.parts.begin(), c.parts.end(), r.sets) != c.parts.end()) {
        targets.push_back(r.target);
        pages.insert(r.page);
      }
    if (targets.empty() && !c.parts.empty()) row.fail("parts", "no rule sets any of them");
    // The set holds the page id of each rule, and wall rules share one value, so two pages, or a
    // page and a wall, make two entries.
    if (pages.size() > 1) row.fail("parts", "the rules that set them drop on more than one place");
    c.holder = commonHolder(targets);
    // Stored negative to tell it from a real frame: a page whose item is 7 is kept as -7 until
    // checkRules puts the item's panel frame there.
    if (!pages.empty() && *pages.begin())
      c.panelFrame = -*pages.begin();  // the page's item, until the scenes say its frame
    completions_.push_back(std::move(c));
  });
  // Done once the completions are complete. check is a position in completions_, so that list must
  // keep its order afterwards. A completion marked whenRested is not linked, and if two others
  // share a part the later one wins.
  for (Rule& r : rules_)
    for (std::size_t k = 0; k < completions_.size(); ++k) {
      const Completion& c = completions_[k];
      if (!c.whenRested && std::find(c.parts.begin(), c.parts.end(), r.sets) != c.parts.end())
        r.check = static_cast<int>(k);
    }
}

const Decision* House::decisionFor(int item) const {
  for (const Decision& d : decisions_)
    if (d.item == item) return &d;
  return nullptr;
}

const Completion* House::completion(std::string_view name) const {
  // A completion's name is optional, so without this test an empty name would find the first
  // unnamed one.
  if (name.empty()) return nullptr;
  for (const Completion& c : completions_)
    if (c.name == name) return &c;
  return nullptr;
}

// Looks up the clip's class among the props, swaps and covers, and tells the frame it waits on,
// what it does then, and whether that is its opening. A cover's row names no flag, so a cover
// matches whatever flag is asked for.
std::optional<House::Wait> House::waitFor(const platform::Symbol& s, bool MyVar::*flag) const {
  // A label the symbol does not have gives 0.
  auto label = [&s](std::string_view l) {
    auto it = s.labels.find(std::string(l));
    return it == s.labels.end() ? 0 : it->second;
  };
  if (const PropRow* p = prop(s.className)) {
    const PropFrames f = propFrames(*p, label);
    // A stage waits on its first frame and plays on from the next: one that begins on frame 5
    // waits on 5 and plays from 6. Stages come before markers, so a flag used by both counts as
    // the stage's.
    for (int k = 0; k < p->stageCount(); ++k)
      if (p->stages[k].opens == Opens::Rule && p->stages[k].flag == flag) {
        const StageFrames& st = f.stages[k];
        return Wait{st.begin, playFrom(st.begin + 1), st.opening()};
      }
    // Markers appear while the prop stands at its last stage, so the wait is on that stage's first
    // frame and the clip shows a child instead of playing on.
    for (const PropMarker& m : p->markers)
      if (m.fact.flag == flag) return Wait{f.lastBegin(), showChild(m.child), false};
  }
  if (const SwapRow* w = named(swaps(), s.className)) {
    // Slot children count from 1, so slots[0] shows d1. All slots wait on frame 2, and slotsDone
    // plays from 3, which is the tile frame of a puzzle with slots.
    for (std::size_t k = 0; k < w->slots.size(); ++k)
      if (w->slots[k] == flag) return Wait{w->slotFrame(), showChild("d" + std::to_string(k + 1)), false};
    if (w->slotsDone && w->slotsDone == flag) return Wait{w->slotFrame(), playFrom(w->slotFrame() + 1), false};
  }
  // A cover waits shut on its frame 1 and plays its opening from frame 2.
  if (named(covers(), s.className)) return Wait{1, playFrom(2), true};
  // Reached when the class is of none of these kinds, or its row does not wait for the flag;
  // checkRules makes a problem of it.
  return std::nullopt;
}

// The second pass, after readRules and readCompletions: it follows each target through the scenes
// and fills in the frames and actions that the rows could not give. A rule that fails a step is
// reported and left partly filled, and the loop goes on with the next.
std::vector<std::string> House::checkRules(const platform::Library& library) {
  std::vector<std::string> problems;
  const ScenePaths scenes(library);
  // Without the game's scenes there is nothing to compare with, so the rules stay as they were
  // read and no problem is given.
  if (!scenes.playsTheGame()) return problems;
  const std::string file = dir_ + "/rules.json";
  // The symbol at `path`, in the place of rule `r` (its wall or its page's
  // content), and the frame the rule's outer clip must stand at.
  auto find = [&](const Rule& r, const std::string& path, const std::string& at,
                  int& outerFrame) -> const platform::Symbol* {
    // An empty set of parameters for params to point at, so that it is not null when it is
    // dereferenced further down.
    static const platform::Params none;
    const platform::Symbol* s = nullptr;
    const platform::Params* params = &none;
    std::string base;
    if (!r.view.empty()) {
      const View* v = view(r.view);
      // Goes from the root to the view's holder and then to the wall inside it. A null at any step
      // carries through to the single message below. The wall is built with the holder's
      // parameters, and its own are kept for the clips below it.
      const platform::Placement* holder = ScenePaths::placement(*scenes.root(), v->holder);
      const platform::Symbol* h = holder ? scenes.built(*holder, none) : nullptr;
      const platform::Placement* wall = h ? ScenePaths::placement(*h, kContent) : nullptr;
      s = wall ? scenes.built(*wall, holder->params) : nullptr;
      params = wall ? &wall->params : params;
      base = v->wallPath();
      if (!s) {
        problems.push_back(at + "view: the scenes hold no wall " + base);
        return nullptr;
      }
    } else {
      const platform::Symbol* panel = scenes.symbolAt({kPanel});
      const platform::Placement* content = nullptr;
      // The content clip is told apart by frame as well as by name, so panelFrame must be set
      // before find is called for a page.
      if (panel)
        for (const auto& p : panel->children)
          if (p.name == kContent && p.onFrame(r.panelFrame)) content = &p;
      s = content ? scenes.built(*content, none) : nullptr;
      params = content ? &content->params : params;
      base = std::string(kPanel) + "/" + kContent;
      if (!s) {
        problems.push_back(at + "page: the panel holds no content dor on its page's frame " +
                           std::to_string(r.panelFrame));
        return nullptr;
      }
    }
    std::string here = base;
    // Cuts off the base and its slash: "panel/dor" has 9 letters, so "panel/dor/x" is cut from
    // position 10 and leaves "x". A path equal to the base leaves nothing, and the wall or content
    // itself is the answer.
    const std::string below = path.size() > base.size() ? path.substr(base.size() + 1) : "";
    if (below.empty()) return s;
    for (const std::string& name : ScenePaths::split(below)) {
      const platform::Placement* p = ScenePaths::placement(*s, name);
      // Each clip is built with the parameters of the placement above it, which is why params
      // moves down together with s.
      const platform::Symbol* next = p ? scenes.built(*p, *params) : nullptr;
      if (!next) {
        problems.push_back(at + (name == r.closeUp ? "closeUp" : "child") + ": " + here + " holds no " + name + " (" +
                           ScenePaths::where(*s) + ")");
        return nullptr;
      }
      // The outer clip stands where it holds the target.
      if (here == r.outer) outerFrame = p->firstFrame;
      // Extended after the comparison above, so here still names the parent: with outer W/C and
      // target W/C/X, the match comes while X is looked up, and the first frame of X is taken.
      here += "/" + name;
      s = next;
      params = &p->params;
    }
    return s;
  };
  for (std::size_t k = 0; k < rules_.size(); ++k) {
    Rule& r = rules_[k];
    const std::string at = rowAt(file, k);
    if (!r.sets || !r.item || (r.view.empty() && !r.page)) continue;  // reported when read
    if (r.page) {
      const Item* page = item(r.page);
      r.panelFrame = page ? page->panelFrame : 0;
      if (!r.panelFrame) continue;  // the item's page is reported by the items' check
    }
    // Stays 0 for a rule without an outer clip.
    int outerFrame = 0;
    const platform::Symbol* target = find(r, r.target, at, outerFrame);
    if (!target) continue;
    r.outerFrame = outerFrame;
    const auto wait = waitFor(*target, r.sets);
    if (!wait) {
      problems.push_back(at + "sets: the target " + r.target + " (" + ScenePaths::where(*target) + ", class \"" +
                         target->className + "\") waits for no " + std::string(fieldName(r.sets)));
      continue;
    }
    r.state = wait->state;
    r.then = wait->then;
    // Input goes off just when the drop plays the clip's opening, as with a cover. Showing a
    // child, or playing on from the slots to the tiles, leaves it on.
    r.inputOn = r.then.kind == Act::ShowChild || !wait->opening;
    bool hit = false;
    // The drop needs a child named hit on the very frame the clip waits on; one on other frames
    // does not count.
    for (const auto& p : target->children) hit = hit || (p.name == "hit" && p.onFrame(r.state));
    if (!hit)
      problems.push_back(at + "child: the target " + r.target + " has no hit on frame " + std::to_string(r.state) +
                         ", where it waits for the drop (" + ScenePaths::where(*target) + ")");
  }
  // What each completion moves on, and how.
  const std::string cfile = dir_ + "/completions.json";
  for (std::size_t k = 0; k < completions_.size(); ++k) {
    Completion& c = completions_[k];
    if (c.holder.empty() || !c.sets) continue;
    const std::string at = rowAt(cfile, k);
    // Turns the negative item id from readCompletions into the page's frame, or 0 when the item is
    // not found.
    if (c.panelFrame < 0) {
      const Item* page = item(-c.panelFrame);
      c.panelFrame = page ? page->panelFrame : 0;
    }
    // The holder is one of its rules' targets or a clip that holds them.
    const Rule* some = nullptr;
    // A state other than 0 marks a rule that got through the loop above. Any such rule will do,
    // since find needs it just for the wall or page to start from. With none, the rules' own
    // problems already tell why.
    for (const Rule& r : rules_)
      if (std::find(c.parts.begin(), c.parts.end(), r.sets) != c.parts.end() && r.state) some = &r;
    if (!some) continue;
    int ignored = 0;
    // The same walk as for a rule, but to the holder's path; the outer frame has no use here.
    const platform::Symbol* holder = find(*some, c.holder, at, ignored);
    if (!holder) continue;
    const auto wait = waitFor(*holder, c.sets);
    if (!wait) {
      problems.push_back(at + "sets: the clip " + c.holder + " that holds its rules' targets (" +
                         ScenePaths::where(*holder) + ") waits for no " + std::string(fieldName(c.sets)));
      continue;
    }
    // Just the action is kept: nothing is dropped on the holder, so its waiting frame is not
    // needed.
    c.then = wait->then;
  }
  return problems;
}

}  // namespace velmoss

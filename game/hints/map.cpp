/*
 * Finds the clips that rows of the house drive by walking scene symbols. The constructor starts
 * from the wall of each view and from the examine pages. From there walk() goes through the
 * children of a symbol, while add() records those whose class has a row and hands back the index
 * their own children take as holder. things_ only grows during this, so holders are kept as
 * indexes, and a holder comes before what it holds. The house and the library are kept by
 * reference and must outlive the map.
 */
#include "hints/map.hpp"

#include <algorithm>

#include "house/scene_paths.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

namespace {

// Deeper than any house nests its clips; a symbol that places itself stops here.
constexpr int kDeepest = 16;

constexpr const char* kPanel = "panel";
constexpr const char* kContent = "dor";

}  // namespace

const std::string& Thing::className() const { return symbol->className; }

int Thing::label(const std::string& name) const {
  auto it = symbol->labels.find(name);
  return it == symbol->labels.end() ? 0 : it->second;
}

// From "panel/dor/key" this gives "key"; Model::wayOpen() compares it with the child a prop opens.
std::string Thing::name() const {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

HouseMap::HouseMap(const House& house, const platform::Library& library, std::vector<std::string>& problems)
    : house_(house), library_(library) {
  const ScenePaths scenes(library);
  static const platform::Params none;
  // Without the game object the map stays empty, and the caller learns of it only through
  // problems.
  if (!scenes.playsTheGame()) {
    problems.push_back("the scenes hold no main game object to walk");
    return;
  }
  for (int v = 0; v < static_cast<int>(house.views().size()); ++v) {
    const View& row = house.views()[v];
    // The wall sits two placements down, the holder on the root and then "dor" inside it, and each
    // symbol is resolved with the params of the placement that holds it.
    const platform::Placement* holder = ScenePaths::placement(*scenes.root(), row.holder);
    const platform::Symbol* h = holder ? scenes.built(*holder, none) : nullptr;
    const platform::Placement* wall = h ? ScenePaths::placement(*h, kContent) : nullptr;
    const platform::Symbol* w = wall ? scenes.built(*wall, holder->params) : nullptr;
    if (!w) {
      problems.push_back("the scenes hold no wall " + row.wallPath() + " of view \"" + row.label + "\"");
      continue;
    }
    const std::string base = row.wallPath();
    for (const platform::Placement& c : w->children) {
      const platform::Symbol* s = scenes.built(c, wall->params);
      // A child that is no close-up gets 0 and so belongs to the wall itself.
      const int k = row.closeUpNumber(c.name);
      if (!s) continue;
      const Place place{v, k, 0};
      const std::string path = base + "/" + c.name;
      // A close-up holds its content on its open frames; on its closed frame
      // only the mirror of what happened inside.
      const int t = add(*s, path, place, -1, 1, 1 << 30);
      walk(*s, c.params, path, place, t, 1, 1 << 30, 1, k != 0);
    }
    for (const std::string& item : row.loose) loose_.push_back({item, base + "/" + item, Place{v, 0, 0}});
  }
  // The pages of the examine panel: its content on the frame of each
  // examined item.
  if (const platform::Symbol* panel = scenes.symbolAt({kPanel})) {
    for (const Item& it : house.items()) {
      if (it.kind != ItemKind::Examinable || !it.panelFrame) continue;
      for (const platform::Placement& p : panel->children) {
        if (p.name != kContent || !p.onFrame(it.panelFrame)) continue;
        const platform::Symbol* s = scenes.built(p, none);
        if (!s) continue;
        // The pages share the path "panel/dor", so the item id in the place is what keeps their
        // things apart; thingAt() asks for it too.
        const Place place{-1, 0, it.id};
        const std::string path = std::string(kPanel) + "/" + kContent;
        const int t = add(*s, path, place, -1, 1, 1 << 30);
        walk(*s, p.params, path, place, t, 1, 1 << 30, 1, false);
      }
    }
  }
  // Every row that names a class stands somewhere.
  auto placed = [&](const std::string& cls) {
    return std::any_of(things_.begin(), things_.end(), [&](const Thing& t) { return t.className() == cls; });
  };
  auto need = [&](const std::string& what, const std::string& cls) {
    if (!placed(cls)) problems.push_back("the " + what + " " + cls + " is in no wall view, close-up or page");
  };
  for (const LockRow& r : house.locks()) need("lock", r.name);
  for (const SwapRow& r : house.swaps()) need("swap puzzle", r.name);
  for (const DialRow& r : house.dials()) need("dial", r.name);
  for (const KeypadRow& r : house.keypads()) need("keypad", r.name);
  for (const DoorRow& r : house.doors()) need("door", r.name);
  for (const PhoneRow& r : house.phones()) need("phone puzzle", r.name);
  for (const TapsRow& r : house.tapSequences()) need("tap sequence", r.name);
}

int HouseMap::add(const platform::Symbol& s, const std::string& path, const Place& place, int holder, int first,
                  int last) {
  const std::string& cls = s.className;
  // A clip with no class, or one no row names, passes its holder through, so things nested deeper
  // still hang on the nearest thing above.
  if (cls.empty()) return holder;
  Thing t;
  t.path = path;
  t.place = place;
  t.symbol = &s;
  t.holder = holder;
  t.firstFrame = first;
  t.lastFrame = last;
  // Each condition assigns the row pointer it tests, and the first table that knows the class ends
  // the chain.
  if ((t.prop = house_.prop(cls))) {
    t.kind = ThingKind::Prop;
    t.frames = propFrames(*t.prop, [&t](std::string_view l) { return t.label(std::string(l)); });
  } else if ((t.lock = House::named(house_.locks(), cls))) {
    t.kind = ThingKind::Lock;
  } else if ((t.swap = House::named(house_.swaps(), cls))) {
    t.kind = ThingKind::Swap;
  } else if ((t.dial = House::named(house_.dials(), cls))) {
    t.kind = ThingKind::Dial;
  } else if ((t.keypad = House::named(house_.keypads(), cls))) {
    t.kind = ThingKind::Keypad;
  } else if ((t.door = House::named(house_.doors(), cls))) {
    t.kind = ThingKind::Door;
  } else if ((t.cover = House::named(house_.covers(), cls))) {
    t.kind = ThingKind::Cover;
  } else if ((t.phone = House::named(house_.phones(), cls))) {
    t.kind = ThingKind::Phone;
  } else if ((t.taps = House::named(house_.tapSequences(), cls))) {
    t.kind = ThingKind::Taps;
  } else if ((t.way = House::named(house_.ways(), cls))) {
    t.kind = ThingKind::Way;
  } else {
    return holder;  // a class of the engine or a mirror: nothing to do there
  }
  things_.push_back(std::move(t));
  return static_cast<int>(things_.size()) - 1;
}

void HouseMap::walk(const platform::Symbol& s, const platform::Params& params, const std::string& path,
                    const Place& place, int holder, int first, int last, int depth, bool openOnly) {
  if (depth > kDeepest) return;
  const ScenePaths scenes(library_);
  // True while s is the holder's own symbol. Its direct children take the frames of their own
  // placement; whatever lies deeper keeps the frames of the ancestor placed there. A plain clip on
  // frames 3 to 5 of a prop passes 3 to 5 down to a lock inside it, whatever the lock's own frames
  // are.
  const bool holderIsHere = holder >= 0 && things_[holder].symbol == &s;
  for (const platform::Placement& c : s.children) {
    // A clip without a name cannot be reached by a path, so it and all inside it are left out.
    if (c.name.empty()) continue;
    // Only the direct children of a close-up are filtered; the recursion passes false.
    if (openOnly && c.lastFrame < 2) continue;
    const platform::Symbol* child = scenes.built(c, params);
    if (!child) continue;
    const int f = holderIsHere ? c.firstFrame : first;
    const int l = holderIsHere ? c.lastFrame : last;
    const std::string p = path + "/" + c.name;
    const int t = add(*child, p, place, holder, f, l);
    walk(*child, c.params, p, place, t, f, l, depth + 1, false);
  }
}

int HouseMap::thingAt(const std::string& path, int page) const {
  for (std::size_t k = 0; k < things_.size(); ++k)
    if (things_[k].path == path && things_[k].place.page == page) return static_cast<int>(k);
  return -1;
}

int HouseMap::viewIndex(const std::string& label) const {
  const auto views = house_.views();
  for (std::size_t k = 0; k < views.size(); ++k)
    if (views[k].label == label) return static_cast<int>(k);
  return -1;
}

std::string HouseMap::wallPath(int view) const { return house_.views()[view].wallPath(); }

// Close-up 0, or a number the view lacks, gives the path of the wall.
std::string HouseMap::closeUpPath(int view, int closeUp) const {
  const View& v = house_.views()[view];
  const CloseUp* c = v.closeUp(closeUp);
  return c ? v.wallPath() + "/" + c->name : v.wallPath();
}

}  // namespace velmoss

#include "scenes/mirror.hpp"

#include "scenes/named_rows.hpp"
#include "scenes/symbol_check.hpp"
#include "shell/ads.hpp"

namespace velmoss {

using platform::Clip;
using platform::ClipPtr;

namespace {

using V = MyVar;

constexpr MirrorRow kMirrors[] = {
    // ---- "main" ----
    {"StickMirror", &V::pipe_hit, {{{"mm/stick_1", &V::pipe_hit, &V::stick1}}}},  // m1
    {"KeyDoorMirror", &V::key_hit},                                              // m2
    {"NetMirror", &V::key1_hit, {{{"mm/net", &V::key1_hit, &V::net_taken}}}},      // m3
    // m4: the handle fitted on the crank, and where it rests once turned.
    {"CrankMirror", {}, {{{"handle", &V::tape_hit, &V::click1}, {"turned", &V::click1, {}}}}},
    {"PipeMirror", &V::crowbar_hit, {{{"mm/pipe", &V::crowbar_hit, &V::pipe_taken}}}},  // m5
    // m6: the drawer the crank pulls out, on the coin.
    {"Coin1Mirror", &V::click1, {{{"mm/coin1", &V::click1, &V::coin1_taken}}}},
    {"KeyBottleMirror", {}, {{{"bottle", {}, &V::bottle_taken}, {"key", {}, &V::key_taken}}}},  // m7
    {"PencilMirror", &V::open_hit, {{{"mm/pencil", &V::open_hit, &V::pencil_taken}}}},  // m8
    // ---- "f1" ----
    // The cellar hatch, pushed open from below.
    {"Click15Mirror", &V::click15},
    {"CheseMirror", &V::click2, {{{"mm/chese", &V::click2, &V::chese_taken}}}},  // m3: the meat safe
    {"Paper1Mirror", {}, {{{"paper1", &V::paper_hit, &V::paper1_taken}}}},       // m5: the rubbed plate
    // m4: the bookcase open, the book in it until it is taken.
    {"BookMirror", &V::swap, {{{"book", &V::swap, &V::book_taken}}}, {}, ""},
    // ---- "f2" ----
    // m1: the dial solved, its tray open on the second stick.
    {"DialMirror", &V::puzzle, {{{"mm/stick_2", &V::puzzle, &V::stick2}}}},
    {"PencilRevealMirror", &V::pencil_hit},  // m2
    // m3: the sack, its string cut, and the coin that rolled out of it.
    {"SackMirror", &V::sissor_hit, {{{"coin2", &V::click3, &V::coin2_taken}}}},
    {"PaperMirror", {}, {{{"paper", {}, &V::paper_taken}}}},  // m5: the paper on the board
    // ---- "f3" ----
    {"Coin3Mirror", {}, {{{"coin3", {}, &V::coin3_taken}}}},  // m1: the coin by the vase
    {"PhotoMirror", {}, {{{"photo", {}, &V::photo_taken}}}},  // m2: the photo in its frame
    // m3: the chest of the tap sequence, open on the hammer.
    {"ChestMirror", &V::countclick, {{{"mm/hammer", &V::countclick, &V::hammer_taken}}}},
    // m4: the bag on the bottom of the tank, then netted to the front.
    {"PasiMirror", {}, {{{"sunk", {}, &V::net_hit}, {"pasi", &V::net_hit, &V::pasi_taken}}}},
    // m5: the magnet on the top shelf, then on the plank laid over the brackets.
    {"ShelfMirror",
     {},
     {{{"top", {}, &V::wood_hit}, {"plank", &V::wood_hit, {}}, {"magnet", &V::wood_hit, &V::magnet_taken}}}},
    // ---- "f4" ----
    // m2: the ball floats up the tube on the water; before, it lies at the bottom.
    {"BallMirror",
     {},
     {{{"ball", &V::bottle_hit, &V::ball_taken}, {"water", &V::bottle_hit, {}}, {"sunk", {}, &V::bottle_hit}}}},
    {"HandleLockMirror", &V::num236, {{{"mm/handle", &V::num236, &V::handle_taken}}}},  // m3
    {"SimMirror", {}, {{{"sim", &V::click4, &V::sim_taken}}}},                     // m7
    // m1: the truck in the garage; the car that opened its shutter on the tape.
    {"GarageMirror",
     {},
     {{{"truck", {}, &V::truck_taken}, {"shutter", &V::truck_hit, {}}, {"sclo", &V::truck_hit, &V::sclo_taken}}}},
    // m4: the medallion in its socket, and the crack glued.
    {"SocketMirror", {}, {{{"roundIn", &V::round_hit, {}}, {"sealed", &V::sclo_hit, {}}}}},
    // m5: the six balls in their rings; the drawer out on the third stick.
    {"RingMirror",
     &V::balls_hit,
     {{{"b1", &V::blue1_hit, {}},
       {"b2", &V::blue2_hit, {}},
       {"y1", &V::yellow1_hit, {}},
       {"y2", &V::yellow2_hit, {}},
       {"g1", &V::green1_hit, {}},
       {"g2", &V::green2_hit, {}},
       {"mm/stick_3", &V::balls_hit, &V::stick3}}}},
    // m6: the phone puzzle's box, open on the phone.
    {"PhoneBoxMirror", &V::hidden, {{{"mm/phone", &V::hidden, &V::phone_taken}}}},
    // ---- "f5" ----
    {"Coin4Mirror", &V::knife_hit, {{{"mm/coin4", &V::knife_hit, &V::coin4_taken}}}},  // m1
    // m2: a coin put in shows its edge in its slit (on the closed box of the
    // close-up too); the box open on the batteries still in it.
    {"CoinSlitsMirror",
     {},
     {{{"e1", &V::coin1_hit, {}},
       {"e2", &V::coin2_hit, {}},
       {"e3", &V::coin3_hit, {}},
       {"e4", &V::coin4_hit, {}},
       {"e5", &V::coin5_hit, {}}}}},
    {"CoinBoxMirror",
     &V::swap1,
     {{{"battery_1", &V::swap1, &V::battery1},
       {"battery_2", &V::swap1, &V::battery2},
       {"battery_3", &V::swap1, &V::battery3},
       {"battery_4", &V::swap1, &V::battery4}}},
     {},
     ""},
    {"OpenerLockMirror", &V::deer, {{{"mm/opener", &V::deer, &V::opener_taken}}}},      // m4
    // m5: the notes on the music stand, then aside, the little door over the
    // code shut and then open.
    {"MusicStandMirror",
     {},
     {{{"sheet", &V::note_hit, &V::click6},
       {"aside", &V::click6, {}},
       {"code", &V::click6, {}},
       {"door", &V::click6, &V::mouseclick},
       {"open", &V::mouseclick, {}}}}},
    {"OpensLockMirror", &V::smily, {{{"mm/opens", &V::smily, &V::opens_taken}}}},  // m3
    {"SissorMirror", {}, {{{"sissor", {}, &V::sissor_taken}}}},                    // m7
    {"BoxMirror",
     &V::stick_hit,
     {{{"mm/box", &V::stick_hit, &V::box_taken}}},
     {{{"mm/d1", &V::stick1_hit}, {"mm/d2", &V::stick2_hit}, {"mm/d3", &V::stick3_hit}}}},  // m6
    // ---- "f6" ----
    {"Coin5Mirror", {}, {{{"coin5", &V::chese_hit, &V::coin5_taken}}}},  // m1: what the mouse brought out
    // m2: the key deep under the grating, then hanging from the magnet's string.
    {"Key1Mirror",
     {},
     {{{"deep", {}, &V::magnet_hit},
       {"ss", &V::magnet_hit, &V::key1_taken},
       {"lure", &V::magnet_hit, {}},
       {"key1", &V::magnet_hit, &V::key1_taken}}}},
};

}  // namespace

std::span<const MirrorRow> mirrorRows() { return kMirrors; }

const MirrorRow* mirrorRow(std::string_view name) { return rowNamed(mirrorRows(), name); }

Mirror::Mirror(Clip& c, const MirrorRow& row) : row_(row) {
  clip = &c;
  c.setFrameAction(1, [this] { look(); });
}

void Mirror::look() {
  Clip& m = *clip;
  m.stop();
  // It takes no touch: a tap on it is a tap on what lies beneath.
  m.inputEnabled = false;
  m.childrenInput = false;
  Ads* ads = Ads::of(m);
  if (!ads) return;
  const MyVar& v = ads->myVar;
  const bool open = !row_.open.empty() && row_.open.holds(v);
  if (!row_.open.empty()) {
    if (!row_.copy.empty())
      m.at(row_.copy).gotoAndStop(open ? 2 : 1);
    else if (open)
      m.gotoAndStop(2);  // it is the copy, and stands on its closed look now
  }
  for (const MirrorPart& p : row_.parts) {
    if (p.child.empty()) continue;
    if (p.when.empty() || p.when.holds(v)) {
      m.at(p.child).visible = !p.gone.holds(v);
    } else if (ClipPtr c = m.find(p.child)) {
      c->visible = false;  // the look that holds it is not shown yet
    }
  }
  if (open) return;
  for (const MirrorMark& mark : row_.marks)
    if (!mark.child.empty()) m.at(mark.child).visible = mark.fact.holds(v);
}

void installMirrors(platform::Library& library) { registerRows<Mirror>(library, mirrorRows()); }

std::vector<std::string> checkMirrors(const platform::Library& library) {
  std::vector<std::string> problems;
  for (const MirrorRow& r : kMirrors)
    for (const platform::Symbol* sym : symbolsOfClass(library, r.name)) {
      const std::string who = "the mirror " + std::string(r.name);
      const SymbolCheck check(library, *sym, who, problems);
      // The symbol that shows the two looks.
      const platform::Symbol* copy = nullptr;
      if (!r.open.empty() && r.copy.empty()) {
        copy = sym;
        if (sym->frames < 2) {
          check.problem("frames", who + " is its own copy: its closed look on frame 1 and its open look on 2");
          copy = nullptr;
        } else if (sym->autoplay) {
          check.problem("frames", who + " is its own copy and must not play by itself");
        }
      } else if (!r.open.empty() && check.child(r.copy, 1, "shows its two looks")) {
        copy = check.childSymbol(r.copy, 1);
        const std::string name(r.copy);
        if (!copy || copy->frames < 2) {
          check.problem("children", name + " needs its closed look on frame 1 and its open look on 2");
          copy = nullptr;
        } else if (copy->autoplay) {
          check.problem("children", name + ": its symbol '" + copy->name + "' must not play by itself");
        }
      }
      // A picture or marker of the copy belongs to one of its looks.
      auto inCopy = [&](std::string_view name, int look, const char* why) {
        if (!copy) return;
        const SymbolCheck inner(library, *copy, who, problems);
        inner.child(name, look, why);
      };
      const std::string below = r.copy.empty() ? std::string() : std::string(r.copy) + "/";
      auto ofCopy = [&](std::string_view path) {
        return !r.open.empty() && (below.empty() || path.starts_with(below));
      };
      for (const MirrorPart& p : r.parts) {
        if (p.child.empty()) continue;
        if (ofCopy(p.child))
          inCopy(p.child.substr(below.size()), 2, "shows it open");
        else
          check.child(p.child, 1, "shows it");
      }
      for (const MirrorMark& mark : r.marks) {
        if (mark.child.empty()) continue;
        if (ofCopy(mark.child))
          inCopy(mark.child.substr(below.size()), 1, "marks what is placed");
        else
          check.child(mark.child, 1, "marks what is placed");
      }
    }
  return problems;
}

}  // namespace velmoss

/*
 * Sets a clip's look from the game's record. The action on frame 1 stops the clip, takes it out of
 * input, picks the closed or open look, then shows or hides its parts and marks by the row's
 * facts; the record is only read. The check walks the same rows against the library's symbols,
 * asking for the frames and children that this action reaches for.
 */
#include "scenes/mirror.hpp"

#include "context/context.hpp"
#include "scenes/named_rows.hpp"
#include "scenes/symbol_check.hpp"

namespace velmoss {

using platform::Clip;
using platform::ClipPtr;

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
  const MyVar* var = recordOf(m);
  if (!var) return;
  const MyVar& v = *var;
  const bool open = !row_.open.empty() && row_.open.holds(v);
  // The look changes before the parts are reached, because a part inside the copy sits on its
  // frame 2. A row without an `open` fact keeps the look it has.
  if (!row_.open.empty()) {
    if (!row_.copy.empty())
      m.at(row_.copy).gotoAndStop(open ? 2 : 1);
    else if (open)
      m.gotoAndStop(2);  // it is the copy, and stands on its closed look now
  }
  for (const MirrorPart& p : row_.parts) {
    if (p.child.empty()) continue;
    // An empty `when` means the part is always expected here, shown until its `gone` fact holds.
    // Otherwise `when` must hold first.
    if (p.when.empty() || p.when.holds(v)) {
      m.at(p.child).visible = !p.gone.holds(v);
    } else if (ClipPtr c = m.find(p.child)) {
      c->visible = false;  // the look that holds it is not shown yet
    }
  }
  // Marks inside the copy belong to the closed look, so an open mirror leaves them alone. A row
  // without an `open` fact never counts as open, and its marks are set each time.
  if (open) return;
  for (const MirrorMark& mark : row_.marks)
    if (!mark.child.empty()) m.at(mark.child).visible = mark.fact.holds(v);
}

void installMirrors(platform::Library& library, const House& house) { registerRows<Mirror>(library, house.mirrors()); }

std::vector<std::string> checkMirrors(const platform::Library& library, const House& house) {
  std::vector<std::string> problems;
  for (const MirrorRow& r : house.mirrors())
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
        // Without a usable copy there is no symbol to look in, so its parts and marks are passed
        // over.
        if (!copy) return;
        const SymbolCheck inner(library, *copy, who, problems);
        inner.child(name, look, why);
      };
      // With the copy "mm" the prefix is "mm/": a path "mm/lid" is looked up as "lid" in the
      // copy's symbol, while a plain "lid" is looked up on the mirror's own frame 1. A mirror that
      // is its own copy has an empty prefix, so every path counts as inside it and stays whole.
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

/*
 * Tests symbols against what a behaviour needs and turns each failure into a line of text in a
 * list the caller owns. checkClass wraps each symbol of a class in a SymbolCheck and hands it to
 * the caller's function; the tests called there report through problem() and carry on, so one run
 * can gather several faults. childSymbol, placedOn and labelFrame only answer and report nothing.
 */
#include "scenes/symbol_check.hpp"

#include <algorithm>

namespace velmoss {

void SymbolCheck::problem(std::string_view field, const std::string& what) const {
  problems_.push_back(symbol_.file + ": symbol '" + symbol_.name + "': " + std::string(field) + ": " + what);
}

void SymbolCheck::frames(int n) const {
  if (symbol_.frames < n)
    problem("frames", who_ + " uses frame " + std::to_string(n) + ", the symbol has " + std::to_string(symbol_.frames));
}

void SymbolCheck::frames(int n, std::string_view why) const {
  if (symbol_.frames < n) problem("frames", std::string(why) + ", the symbol has " + std::to_string(symbol_.frames));
}

// An absent label and a misplaced one get different messages; with the label on 7 and 10 asked
// for, the second names both frames.
void SymbolCheck::label(std::string_view label, int frame, std::string_view why) const {
  auto it = symbol_.labels.find(std::string(label));
  if (it == symbol_.labels.end())
    problem("labels", "no \"" + std::string(label) + "\" on frame " + std::to_string(frame) + ", where " + who_ + " " +
                          std::string(why));
  else if (it->second != frame)
    problem("labels", "\"" + std::string(label) + "\" is on frame " + std::to_string(it->second) + ", " + who_ + " " +
                          std::string(why) + " on frame " + std::to_string(frame));
}

const platform::Placement* SymbolCheck::child(std::string_view name, int frame, std::string_view why) const {
  // Name and frame must match in the same placement, since one name may be placed several times on
  // different frames.
  for (const auto& p : symbol_.children)
    if (p.name == name && p.onFrame(frame)) return &p;
  problem("children", "no " + std::string(name) + " on frame " + std::to_string(frame) + ", where " + who_ + " " +
                          std::string(why));
  return nullptr;
}

const platform::Symbol* SymbolCheck::childSymbol(std::string_view name, int frame) const {
  for (const auto& p : symbol_.children)
    if (p.name == name && p.onFrame(frame)) return p.symbol.empty() ? nullptr : library_.symbol(p.symbol);
  return nullptr;
}

bool placedOn(const platform::Symbol& s, std::string_view child, int frame) {
  return std::any_of(s.children.begin(), s.children.end(),
                     [&](const platform::Placement& p) { return p.name == child && p.onFrame(frame); });
}

int labelFrame(const platform::Symbol& s, std::string_view label) {
  auto it = s.labels.find(std::string(label));
  // 0 can mean none because frames count from 1.
  return it == s.labels.end() ? 0 : it->second;
}

// When no symbol has the class, `check` does not run and nothing is reported.
void checkClass(const platform::Library& library, std::string_view className, const std::string& who,
                std::vector<std::string>& problems, const std::function<void(const SymbolCheck&)>& check) {
  for (const platform::Symbol* sym : symbolsOfClass(library, className))
    check(SymbolCheck(library, *sym, who, problems));
}

std::vector<const platform::Symbol*> symbolsOfClass(const platform::Library& library, std::string_view className) {
  // The pointers lead to the library's own symbols, so they must not be kept longer than the
  // library.
  std::vector<const platform::Symbol*> found;
  for (const auto& [name, sym] : library.symbols())
    if (sym.className == className) found.push_back(&sym);
  return found;
}

}  // namespace velmoss

#pragma once
// Looking at one symbol of the loaded scenes for the load-time checks of a
// scene table: what frames, labels and children it has. Every problem names
// the file, the symbol and the place, as the library's own messages do:
// "FILE: symbol 'NAME': FIELD: what is wrong".
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/library.hpp"

namespace velmoss {

class SymbolCheck {
 public:
  // `who` names the behaviour that needs it ("the opener lock").
  SymbolCheck(const platform::Library& library, const platform::Symbol& symbol, std::string who,
              std::vector<std::string>& problems)
      : library_(library), symbol_(symbol), who_(std::move(who)), problems_(problems) {}

  const platform::Symbol& symbol() const { return symbol_; }
  const std::string& who() const { return who_; }

  void problem(std::string_view field, const std::string& what) const;
  // It has at least `n` frames.
  void frames(int n) const;
  // The same, `why` saying what needs them ("a step mark ends on frame 22").
  void frames(int n, std::string_view why) const;
  // Label `label` stands on `frame`.
  void label(std::string_view label, int frame, std::string_view why) const;
  // A child `name` is placed on `frame`; its placement, or null (reported).
  const platform::Placement* child(std::string_view name, int frame, std::string_view why) const;
  // The symbol a child on `frame` is built from; null for an inline child or
  // none placed (not reported).
  const platform::Symbol* childSymbol(std::string_view name, int frame) const;

 private:
  const platform::Library& library_;
  const platform::Symbol& symbol_;
  std::string who_;
  std::vector<std::string>& problems_;
};

// The symbols whose class is `className`.
std::vector<const platform::Symbol*> symbolsOfClass(const platform::Library& library, std::string_view className);

// Runs `check` on every symbol whose class is `className`, `who` naming the
// behaviour that needs it.
void checkClass(const platform::Library& library, std::string_view className, const std::string& who,
                std::vector<std::string>& problems, const std::function<void(const SymbolCheck&)>& check);

// Whether a child of that name is placed on `frame` of the symbol, and the
// frame a label stands on (0: none).
bool placedOn(const platform::Symbol& s, std::string_view child, int frame);
int labelFrame(const platform::Symbol& s, std::string_view label);

}  // namespace velmoss

#pragma once
// The house's scenes: the wall views with their close-ups, and the props in
// them. Their behaviours attach to the scene's symbols by class name.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/library.hpp"

namespace velmoss {

// Registers the behaviours of the wall views, their holders and the props.
void installScenes(platform::Library& library);

// What the scene code expects of the loaded scene files; each problem names
// the file and the place. The game does not start on any.
std::vector<std::string> checkScenes(const platform::Library& library);

// For the checks: whether a child of that name is placed on `frame` of the
// symbol, and the frame a label stands on (0: none).
bool placedOn(const platform::Symbol& s, std::string_view child, int frame);
int labelFrame(const platform::Symbol& s, std::string_view label);

// The checks of one symbol, each problem written as
// "FILE: symbol 'NAME': FIELD: what is wrong".
class SymbolCheck {
 public:
  SymbolCheck(const platform::Library& library, const platform::Symbol& sym, std::vector<std::string>& problems)
      : library_(library), sym_(sym), problems_(problems) {}
  const platform::Symbol& symbol() const { return sym_; }
  std::string where() const { return sym_.file + ": symbol '" + sym_.name + "': "; }
  void problem(const std::string& field, const std::string& what) { problems_.push_back(where() + field + ": " + what); }
  // At least `needed` frames; `why` says what needs them.
  void frames(int needed, const std::string& why);
  // The label on exactly that frame; `why` says what happens there.
  void label(std::string_view label, int frame, const std::string& why);
  // A child of that name placed on the frame; the symbol it is built from
  // (null for an inline one, or when it is missing and reported).
  const platform::Symbol* child(std::string_view name, int frame, const std::string& why = {});

 private:
  const platform::Library& library_;
  const platform::Symbol& sym_;
  std::vector<std::string>& problems_;
};

// Runs `check` on every symbol whose class is `cls`.
void checkClass(const platform::Library& library, std::string_view cls, std::vector<std::string>& problems,
                const std::function<void(SymbolCheck&)>& check);

}  // namespace velmoss

#pragma once
// Finding a clip of the loaded scenes by its path of instance names, from
// the root, without building anything: the symbol each name is placed as
// (a child given as "$key" is the symbol its parent's placement names). The
// house's rows name clips by such paths; this is how they are matched to
// the scenes at the start.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/library.hpp"

namespace velmoss {

class ScenePaths {
 public:
  explicit ScenePaths(const platform::Library& library);

  // The root is the main game object: the scenes are the game's (a fixture
  // of the engine is not, and has no house to match).
  bool playsTheGame() const { return root_ && root_->className == "Ads"; }
  const platform::Symbol* root() const { return root_; }

  // The symbol at a path below the root (each name the first child placed
  // so, on any frame); null when a name on the way is not placed or is an
  // inline clip.
  const platform::Symbol* symbolAt(std::initializer_list<std::string_view> path) const;
  const platform::Symbol* symbolAt(const std::vector<std::string>& path) const;
  // The same below `from`, whose own placement gave it `params`.
  const platform::Symbol* below(const platform::Symbol& from, const platform::Params& params,
                                const std::vector<std::string>& path) const;

  // The placement of a child named so in a symbol (the first, on any frame).
  static const platform::Placement* placement(const platform::Symbol& s, std::string_view name);
  static bool placed(const platform::Symbol& s, std::string_view name) { return placement(s, name) != nullptr; }
  // The symbol a placement builds inside a clip placed with `params`.
  const platform::Symbol* built(const platform::Placement& p, const platform::Params& params) const;

  // "a/b/c" as its names.
  static std::vector<std::string> split(std::string_view path);
  // "FILE: symbol 'NAME'" for messages.
  static std::string where(const platform::Symbol& s) { return s.file + ": symbol '" + s.name + "'"; }

 private:
  const platform::Library& library_;
  const platform::Symbol* root_ = nullptr;
};

}  // namespace velmoss

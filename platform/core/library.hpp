#pragma once
// The library of symbols loaded from the scene files under assets/, and the
// behaviours that code attaches to symbols by their class name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/clip.hpp"
#include "platform/core/scene_data.hpp"

namespace platform {

using BehaviourFactory = std::function<std::unique_ptr<Behaviour>(Clip&)>;

// The most clips one symbol may build, itself and all it places on any of
// its frames, further down too: far above what the house builds.
inline constexpr int kMostClips = 20000;

struct LoadResult {
  bool ok() const { return errors.empty(); }
  std::vector<std::string> errors;  // "FILE: symbol 'S': FIELD: what is wrong"
};

class Library {
 public:
  // Loads every *.json scene file in `dir` (sorted by name); all of them are
  // checked together, so a child may name a symbol of another file.
  LoadResult loadDirectory(const std::string& dir) { return loadDirectories({dir}); }
  // The same for several folders, in the order given (each one's files
  // sorted by name), all checked together. The pictures of a folder's files
  // live in the images/ folder beside it. When `assetDir` is set, those of a
  // folder whose images/ is not <assetDir>/images (where the renderer looks)
  // are kept under their full path.
  LoadResult loadDirectories(const std::vector<std::string>& dirs);
  // Loads one scene file given as text (`file` names it in messages).
  LoadResult loadText(const std::string& file, const std::string& text);
  // Puts the children and labels of every symbol a placement includes
  // ({"include": "NAME"}) where that placement stands; loadDirectories calls
  // it before validate().
  LoadResult resolveIncludes();
  // Checks references between symbols; loadDirectory calls it.
  LoadResult validate() const;

  const Symbol* symbol(const std::string& name) const;
  bool has(const std::string& name) const { return symbols_.count(name) != 0; }
  const std::map<std::string, Symbol>& symbols() const { return symbols_; }
  void addSymbol(Symbol s);  // for code-built scenes and tests

  // The behaviour for a class name; attached to every clip of that class when
  // it is built. Registering a name again replaces the factory.
  void registerBehaviour(const std::string& className, BehaviourFactory f);
  bool hasBehaviour(const std::string& className) const { return behaviours_.count(className) != 0; }

  // Builds a clip of the symbol at its frame 1, its children built with it,
  // with `params` as its component parameters (children placed as "$key" take
  // their symbol from them). Frame actions have not run yet: runFrameActions()
  // or placing it on the stage runs them. Null for an unknown symbol.
  ClipPtr create(const std::string& symbolName, const Params& params = {});
  // Runs the pending frame-1 actions of a clip built by create(), outside in.
  static void runFrameActions(Clip& c);

  // Builds the child a placement describes, inside a clip whose params are
  // `parentParams`. Null when its symbol is unknown or, for "$key", not given.
  ClipPtr instantiate(const Placement& p, const Params& parentParams = {});

  // While one of these lives, what the library builds gets no behaviour:
  // clips built only to be looked at (Clip::foreseeFrame).
  class Bare {
   public:
    explicit Bare(Library& l) : l_(l) { ++l_.bare_; }
    ~Bare() { --l_.bare_; }
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;

   private:
    Library& l_;
  };

  std::string assetDir;  // where images and sounds live (for the renderer)
  // The symbol the stage is built from, as a scene file names it ("" if none).
  const std::string& rootSymbol() const { return rootSymbol_; }

 private:
  std::map<std::string, Symbol> symbols_;
  std::map<std::string, BehaviourFactory> behaviours_;
  std::string rootSymbol_, rootFile_;
  int bare_ = 0;
  void attach(Clip& c);
};

}  // namespace platform

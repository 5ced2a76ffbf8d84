/*
 * Finds symbols by walking instance names down the placements of the library's symbols, from the
 * root symbol or a given one. At each name the walk picks the placement, then turns it into a
 * symbol with the parameters that came with the symbol above. The library is kept by reference and
 * has to outlive this object.
 */
#include "house/scene_paths.hpp"

namespace velmoss {

ScenePaths::ScenePaths(const platform::Library& library)
    : library_(library), root_(library.symbol(library.rootSymbol())) {}

const platform::Placement* ScenePaths::placement(const platform::Symbol& s, std::string_view name) {
  for (const auto& p : s.children)
    if (p.name == name) return &p;
  return nullptr;
}

const platform::Symbol* ScenePaths::built(const platform::Placement& p, const platform::Params& params) const {
  if (auto key = p.paramKey(); !key.empty()) {
    // A key that is not given, or whose value is not a string, yields null.
    auto it = params.find(key);
    const std::string* named = it == params.end() ? nullptr : std::get_if<std::string>(&it->second);
    return named ? library_.symbol(*named) : nullptr;
  }
  return p.symbol.empty() ? nullptr : library_.symbol(p.symbol);
}

const platform::Symbol* ScenePaths::below(const platform::Symbol& from, const platform::Params& params,
                                          const std::vector<std::string>& path) const {
  const platform::Symbol* at = &from;
  const platform::Params* given = &params;
  for (const std::string& name : path) {
    const platform::Placement* p = placement(*at, name);
    if (!p) return nullptr;
    at = built(*p, *given);
    if (!at) return nullptr;
    // A key used one level down is filled in by this child's own placement, so the parameters move
    // along with the symbol.
    given = &p->params;
  }
  return at;
}

const platform::Symbol* ScenePaths::symbolAt(const std::vector<std::string>& path) const {
  static const platform::Params none;
  return root_ ? below(*root_, none, path) : nullptr;
}

const platform::Symbol* ScenePaths::symbolAt(std::initializer_list<std::string_view> path) const {
  return symbolAt(std::vector<std::string>(path.begin(), path.end()));
}

std::vector<std::string> ScenePaths::split(std::string_view path) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // With <= a path such as "a/" still yields its last, empty name.
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    out.emplace_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return out;
}

}  // namespace velmoss

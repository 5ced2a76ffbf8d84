#pragma once
// A scene table whose rows are named by the class name of the symbols they
// drive: finding a row by that name, and registering the one behaviour of
// the table under every row's name.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/library.hpp"

namespace velmoss {

template <class Row>
const Row* rowNamed(std::span<const Row> rows, std::string_view name) {
  for (const Row& r : rows)
    if (r.name == name) return &r;
  return nullptr;
}

// Every clip of a row's class gets a Behaviour(clip, row).
template <class Behaviour, class Row>
void registerRows(platform::Library& library, std::span<const Row> rows) {
  for (const Row& r : rows)
    library.registerBehaviour(std::string(r.name),
                              [&r](platform::Clip& c) { return std::make_unique<Behaviour>(c, r); });
}

}  // namespace velmoss

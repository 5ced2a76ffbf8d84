#pragma once
// A record described by one table of fields: name, kind, whether it is part
// of the saved game, what a new game puts back, and where the value lives.
// The table drives resetting, saving, restoring and looking fields up by a
// name composed at run time, so a field is named in exactly one place.
#include <cmath>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/text.hpp"
#include "platform/os/store.hpp"

namespace velmoss {

enum class FieldKind { Flag, Integer, Number, Text, List };

// What a reset does to a field.
enum class OnReset {
  Start,   // back to its start value
  Kept,    // left as it was
  SetOne,  // set to 1
};

template <class R>
using MemberOf = std::variant<bool R::*, int R::*, double R::*, std::string R::*, std::vector<int> R::*>;

template <class R>
struct Field {
  std::string_view name;
  FieldKind kind;
  bool saved;
  OnReset onReset;
  MemberOf<R> member;
  std::string_view meaning;  // what it holds, said of it in messages
};

// Which reset: the start of the process (every field to its start value) or a
// new game after the end screen (as each field's `onReset` says).
enum class ResetPhase { StartUp, Again };

// Start values are those of a default-built record.
template <class R>
void resetFields(R& r, std::span<const Field<R>> table, ResetPhase phase) {
  static const R start{};
  const bool again = phase == ResetPhase::Again;
  for (const auto& f : table) {
    if (again && f.onReset == OnReset::Kept) continue;
    std::visit(
        [&](auto m) {
          using T = std::remove_reference_t<decltype(r.*m)>;
          if (again && f.onReset == OnReset::SetOne) {
            if constexpr (std::is_arithmetic_v<T>) r.*m = T(1);
          } else {
            r.*m = start.*m;
          }
        },
        f.member);
  }
}

template <class R>
const Field<R>* findField(std::span<const Field<R>> table, std::string_view name) {
  for (const auto& f : table)
    if (f.name == name) return &f;
  return nullptr;
}

// "9,6,2"; "-" for an empty list.
std::string describeList(const std::vector<int>& v);

// The value of a field as a play script or a message writes it.
template <class R>
std::string describeField(const R& r, const Field<R>& f) {
  return std::visit(
      [&](auto m) -> std::string {
        using T = std::remove_cvref_t<decltype(r.*m)>;
        const T& v = r.*m;
        if constexpr (std::is_same_v<T, bool>)
          return v ? "true" : "false";
        else if constexpr (std::is_same_v<T, std::string>)
          return v;
        else if constexpr (std::is_same_v<T, std::vector<int>>)
          return describeList(v);
        else
          return platform::numberText(static_cast<double>(v));
      },
      f.member);
}

// Writes every saved field under its own name.
template <class R>
void saveFields(const R& r, std::span<const Field<R>> table, platform::Store& store) {
  for (const auto& f : table) {
    if (!f.saved) continue;
    std::visit(
        [&](auto m) {
          using T = std::remove_cvref_t<decltype(r.*m)>;
          const T& v = r.*m;
          if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
            store.write(std::string(f.name), v);
          } else if constexpr (std::is_same_v<T, std::vector<int>>) {
            store.write(std::string(f.name), std::vector<double>(v.begin(), v.end()));
          } else {
            store.write(std::string(f.name), static_cast<double>(v));
          }
        },
        f.member);
  }
}

// A stored number as a whole number, when it is one that fits.
std::optional<int> wholeNumber(double v);

// The range a saved number may take, both ends included.
struct SavedRange {
  std::string_view name;
  double min, max;
};

// Reads every saved field back. A key the store lacks, one holding a value of
// another type, or a number outside the field's range in `ranges` leaves the
// field at its start value; the names of those fields are returned so that
// the caller can fill in what a new game has.
template <class R>
std::set<std::string, std::less<>> restoreFields(R& r, std::span<const Field<R>> table, const platform::Store& store,
                                                 std::span<const SavedRange> ranges = {}) {
  static const R start{};
  std::set<std::string, std::less<>> missing;
  for (const auto& f : table) {
    if (!f.saved) continue;
    auto stored = store.read(std::string(f.name));
    const SavedRange* range = nullptr;
    for (const auto& g : ranges)
      if (g.name == f.name) range = &g;
    auto inRange = [&](double v) { return !range || (v >= range->min && v <= range->max); };
    bool ok = false;
    std::visit(
        [&](auto m) {
          using T = std::remove_cvref_t<decltype(r.*m)>;
          T& out = r.*m;
          out = start.*m;
          if (!stored) return;
          if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
            if (auto* v = std::get_if<T>(&*stored)) {
              out = *v;
              ok = true;
            }
          } else if constexpr (std::is_same_v<T, std::vector<int>>) {
            if (auto* v = std::get_if<std::vector<double>>(&*stored)) {
              ok = true;
              for (double d : *v)
                if (auto n = wholeNumber(d)) out.push_back(*n);
            }
          } else if constexpr (std::is_same_v<T, int>) {
            if (auto* v = std::get_if<double>(&*stored))
              if (auto n = wholeNumber(*v); n && inRange(*n)) {
                out = *n;
                ok = true;
              }
          } else {
            if (auto* v = std::get_if<double>(&*stored))
              if (std::isfinite(*v) && inRange(*v)) {
                out = *v;
                ok = true;
              }
          }
        },
        f.member);
    if (!ok) missing.insert(std::string(f.name));
  }
  return missing;
}

}  // namespace velmoss

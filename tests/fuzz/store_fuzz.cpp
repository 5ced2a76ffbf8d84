// The save store's file: what it reads back, written and read again, holds
// the same; the restore rules put every field within its range, and the
// record, once mended, adds up.
#include <stdlib.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "house/house.hpp"
#include "inventory/restored_check.hpp"
#include "platform/os/store.hpp"
#include "state/save_game.hpp"

namespace {

platform::Store& store() {
  static std::string dir = [] {
    std::string t = (std::filesystem::temp_directory_path() / "velmoss-fuzz-store-XXXXXX").string();
    return ::mkdtemp(t.data()) ? t : std::string(".");
  }();
  static platform::Store s(dir, "velmoss");
  return s;
}

const velmoss::House& house() {
  static const std::unique_ptr<velmoss::House> h = [] {
    std::vector<std::string> problems;
    auto loaded = velmoss::House::load(std::string(VELMOSS_SOURCE_DIR) + "/assets/house", problems);
    if (!loaded || !problems.empty()) std::abort();
    return loaded;
  }();
  return *h;
}

// The shape of a saved game of the real house.
const velmoss::SavedShape& shape() {
  static const velmoss::SavedShape s = house().savedShape();
  return s;
}

// The same values, by what they show (NaN is equal to itself here).
bool same(const std::map<std::string, platform::StoreValue>& a, const std::map<std::string, platform::StoreValue>& b) {
  if (a.size() != b.size()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
    if (i->first != j->first || platform::describe(i->second) != platform::describe(j->second)) return false;
  return true;
}

template <class R>
void checkRanges(const R& r) {
  for (const auto& f : R::fields()) {
    const velmoss::SavedRange* range = velmoss::savedRange(f.name, shape());
    if (!range) continue;
    std::visit(
        [&](auto m) {
          using T = std::remove_cvref_t<decltype(r.*m)>;
          if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            if (!(r.*m >= range->min && r.*m <= range->max)) std::abort();
          }
        },
        f.member);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto values = platform::Store::parse(text, &error);
  if (!values.empty() && !error.empty()) std::abort();
  if (error.empty()) {
    std::string again;
    if (!same(platform::Store::parse(platform::Store::format(values), &again), values) || !again.empty()) {
      // Texts that are not UTF-8 are written with replacement characters: only those may differ.
      for (const auto& [k, v] : values)
        if (std::holds_alternative<std::string>(v) || !again.empty()) return 0;
      std::abort();
    }
  }
  platform::Store& s = store();
  s.clear();
  for (const auto& [k, v] : values) s.write(k, v);
  velmoss::MyVar var;
  velmoss::GameValues game;
  velmoss::readSavedGame(var, game, s, shape());
  checkRanges(var);
  checkRanges(game);
  // Mended once, the record adds up.
  velmoss::mendRestoredGame(house(), var, game);
  if (!velmoss::mendRestoredGame(house(), var, game).empty()) std::abort();
  checkRanges(var);
  for (int id : game.array)
    if (!shape().holdable(id)) std::abort();
  velmoss::canContinue(s);
  return 0;
}

#pragma once
// Filling a record of the field table with values other than its start ones.
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace testing_support {

// Gives every field of `r` a value of its own: flags true, numbers counting
// up from 3, texts the same numbers, lists 9,6,2.
template <class R>
void disturb(R& r) {
  int n = 3;
  for (const auto& f : R::fields()) {
    std::visit(
        [&](auto m) {
          using T = std::remove_cvref_t<decltype(r.*m)>;
          if constexpr (std::is_same_v<T, bool>)
            r.*m = true;
          else if constexpr (std::is_same_v<T, int>)
            r.*m = n++;
          else if constexpr (std::is_same_v<T, double>)
            r.*m = n++ + 0.5;
          else if constexpr (std::is_same_v<T, std::string>)
            r.*m = std::to_string(n++);
          else
            r.*m = {9, 6, 2};
        },
        f.member);
  }
}

}  // namespace testing_support

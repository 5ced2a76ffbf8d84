/*
 * Holds the parts of the field table that need no record type: writing a list as text, and
 * checking that a stored number can become an int.
 */
#include "state/field_table.hpp"

#include <climits>
#include <cmath>

namespace velmoss {

std::string describeList(const std::vector<int>& v) {
  if (v.empty()) return "-";
  std::string s;
  for (std::size_t i = 0; i < v.size(); ++i) {
    // The comma goes before each item but the first, so a list of one has none and no list ends in
    // one.
    if (i) s += ',';
    s += std::to_string(v[i]);
  }
  return s;
}

// The range is checked before the cast because converting a double that does not fit an int is
// undefined. 3.0 gives 3, while 2.5, NaN and 2147483648.0 give nothing.
std::optional<int> wholeNumber(double v) {
  if (!std::isfinite(v) || v != std::floor(v) || v < INT_MIN || v > INT_MAX) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace velmoss

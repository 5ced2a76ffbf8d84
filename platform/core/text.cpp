#include "platform/core/text.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

std::string numberText(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  if (d == 0) return "0";  // also -0
  char buf[64];
  // Whole numbers as they are counted ("1000000", not "1e+06"); the rest in
  // the shortest form that reads back exactly.
  const bool whole = d == std::floor(d) && std::fabs(d) < 1e15;
#if defined(__cpp_lib_to_chars)
  auto r = whole ? std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed)
                 : std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
#else
  // A standard library without floating-point to_chars (the browser
  // build's): the fewest significant digits that read back exactly.
  if (whole) {
    std::snprintf(buf, sizeof buf, "%.0f", d);
    return buf;
  }
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, d);
    if (std::strtod(buf, nullptr) == d) break;
  }
  return buf;
#endif
}

bool readNumber(const char* begin, const char* end, double& out) {
  if (begin == end) return false;
#if defined(__cpp_lib_to_chars)
  auto r = std::from_chars(begin, end, out);
  return r.ec == std::errc() && r.ptr == end;
#else
  // strtod takes more than from_chars does: leading spaces, a "+" and
  // hexadecimal are refused first.
  const char* digits = *begin == '-' ? begin + 1 : begin;
  if (digits == end || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.' || *digits == 'i' ||
                         *digits == 'n' || *digits == 'I' || *digits == 'N'))
    return false;
  if (end - digits > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return false;
  const std::string text(begin, end);  // strtod wants its end marked
  char* stop = nullptr;
  const double d = std::strtod(text.c_str(), &stop);
  if (stop != text.c_str() + text.size()) return false;
  // Out of range, as from_chars says: too large for a double (read as
  // infinity), or too small (read as zero from digits that are not).
  const bool named = std::isalpha(static_cast<unsigned char>(*digits));
  if (std::isinf(d) && !named) return false;
  if (d == 0) {
    for (const char* c = digits; c != end && *c != 'e' && *c != 'E'; ++c)
      if (*c >= '1' && *c <= '9') return false;
  }
  out = d;
  return true;
#endif
}

bool readDecimal(const std::string& s, double& out) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  auto digits = [&] {
    const std::size_t from = i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
    return i - from;
  };
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < n && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  if (i != n) return false;
  // Plain decimal by now: read as numbers are read everywhere.
  const char* b = s.data();
  if (*b == '+') ++b;
  double v = 0;
  if (!readNumber(b, s.data() + n, v) || !std::isfinite(v)) return false;
  out = v;
  return true;
}

namespace {

// Length of the UTF-8 sequence at s[i] (2 to 4), or 0 when it is not one.
std::size_t utf8Length(const std::string& s, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = at(i);
  const std::size_t n = c > 0xF4 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((at(i + k) & 0xC0) != 0x80) return 0;
  // No overlong forms, surrogates or code points past U+10FFFF.
  if (n == 3 && c == 0xE0 && at(i + 1) < 0xA0) return 0;
  if (n == 3 && c == 0xED && at(i + 1) >= 0xA0) return 0;
  if (n == 4 && c == 0xF0 && at(i + 1) < 0x90) return 0;
  if (n == 4 && c == 0xF4 && at(i + 1) >= 0x90) return 0;
  return n;
}

}  // namespace

std::string printable(const std::string& s) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size());
  auto escape = [&](unsigned char c) {
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15];
  };
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7f) {
      escape(c);
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (const std::size_t n = utf8Length(s, i); n == 0) {
      escape(c);
    } else {
      // U+0080 to U+009F are controls too (C1): escaped byte by byte.
      const bool control = c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0;
      for (std::size_t k = 0; k < n; ++k) {
        if (control)
          escape(static_cast<unsigned char>(s[i + k]));
        else
          out += s[i + k];
      }
      i += n;
      continue;
    }
    ++i;
  }
  return out;
}

}  // namespace platform

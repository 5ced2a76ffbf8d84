#include "platform/render/picture_budget.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace platform {

namespace {

// ---------------------------------------------------------------------------
// Headers of PNG and JPEG files.

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t bigEndian32(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
unsigned bigEndian16(const unsigned char* p) { return (unsigned(p[0]) << 8) | p[1]; }

const unsigned char* bytesOf(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string sizeText(double w, double h) {
  auto n = [](double v) {
    if (!std::isfinite(v) || v > 1e15) return std::string("a huge number of");
    return std::to_string(static_cast<long long>(std::ceil(v)));
  };
  return n(w) + " x " + n(h);
}

// A picture of its own size only (PNG, JPEG): it fits or it is refused.
void fitAsItIs(PicturePlan& plan, const PictureBudget& budget) {
  const double w = plan.ownWidth, h = plan.ownHeight;
  if (w <= 0 || h <= 0) {
    plan.error = "the picture is empty";
  } else if (w > budget.maxSide || h > budget.maxSide) {
    plan.error = "a picture of " + sizeText(w, h) + " pixels (at most " + std::to_string(budget.maxSide) + " a side)";
  } else if (w * h > double(budget.maxPixels)) {
    plan.error =
        "a picture of " + sizeText(w, h) + " pixels (at most " + std::to_string(budget.maxPixels) + " pixels in all)";
  } else {
    plan.width = static_cast<int>(w);
    plan.height = static_cast<int>(h);
  }
}

void planPng(std::string_view bytes, PicturePlan& plan, const PictureBudget& budget) {
  const unsigned char* p = bytesOf(bytes);
  if (bytes.size() < 24 || std::memcmp(p + 12, "IHDR", 4) != 0) {
    plan.error = "a broken PNG header";
    return;
  }
  plan.ownWidth = bigEndian32(p + 16);
  plan.ownHeight = bigEndian32(p + 20);
  fitAsItIs(plan, budget);
}

// The markers of a JPEG up to its end: the size from the first frame header,
// and the scans counted (the data of a scan is passed over to the next marker).
void planJpeg(std::string_view bytes, PicturePlan& plan, const PictureBudget& budget) {
  const unsigned char* p = bytesOf(bytes);
  const std::size_t n = bytes.size();
  std::size_t i = 2;
  int scans = 0;
  bool sized = false;
  while (i + 1 < n) {
    if (p[i] != 0xFF) {
      plan.error = "a broken JPEG: no marker at byte " + std::to_string(i);
      return;
    }
    const unsigned char m = p[i + 1];
    if (m == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    i += 2;
    if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // no length
    if (m == 0xD9) break;                                              // the end
    if (i + 2 > n) break;
    const unsigned len = bigEndian16(p + i);
    if (len < 2 || i + len > n) {
      plan.error = "a broken JPEG: a segment runs past the end of the file";
      return;
    }
    const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (frame && !sized) {
      if (len < 8) {
        plan.error = "a broken JPEG frame header";
        return;
      }
      plan.ownHeight = bigEndian16(p + i + 3);
      plan.ownWidth = bigEndian16(p + i + 5);
      sized = true;
    }
    i += len;
    if (m == 0xDA) {
      if (++scans > budget.maxJpegScans) {
        plan.error = "a JPEG of more than " + std::to_string(budget.maxJpegScans) + " scans";
        return;
      }
      while (i + 1 < n && !(p[i] == 0xFF && p[i + 1] != 0 && !(p[i + 1] >= 0xD0 && p[i + 1] <= 0xD7))) ++i;
    }
  }
  if (!sized) {
    plan.error = "a JPEG without a frame header (no size)";
    return;
  }
  fitAsItIs(plan, budget);
}

// ---------------------------------------------------------------------------
// Reading an SVG's text: numbers, lengths, transforms, styles.

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
void skipSeparators(const char*& s) {
  while (isSpace(*s) || *s == ',') ++s;
}

// A number as SVG writes it ("-1.5e3", ".5"); the rasteriser reads the
// same way. Moves `s` past it; nullopt (and `s` left) when there is none.
std::optional<double> svgNumber(const char*& s) {
  const char* p = s;
  double sign = 1;
  if (*p == '+' || *p == '-') sign = *p++ == '-' ? -1 : 1;
  double v = 0;
  bool digits = false;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p++ - '0');
    digits = true;
  }
  if (*p == '.') {
    ++p;
    double f = 0.1;
    while (*p >= '0' && *p <= '9') {
      v += (*p++ - '0') * f;
      f /= 10;
      digits = true;
    }
  }
  if (!digits) return std::nullopt;
  if ((*p == 'e' || *p == 'E') && (p[1] == '-' || p[1] == '+' || (p[1] >= '0' && p[1] <= '9'))) {
    const char* q = p + 1;
    int esign = 1;
    if (*q == '+' || *q == '-') esign = *q++ == '-' ? -1 : 1;
    if (*q >= '0' && *q <= '9') {
      int e = 0;
      while (*q >= '0' && *q <= '9') {
        if (e < 100000) e = e * 10 + (*q - '0');
        ++q;
      }
      if (v != 0) v *= std::pow(10.0, esign * e);
      p = q;
    }
  }
  s = p;
  return sign * v;
}

// Numbers of a list ("1,2 3"); false when something else stands between them.
bool readNumbers(const char* s, std::vector<double>& out) {
  out.clear();
  for (skipSeparators(s); *s; skipSeparators(s)) {
    auto v = svgNumber(s);
    if (!v) return false;
    out.push_back(*v);
  }
  return true;
}

// A length is so large when it is given in a unit that depends on a font:
// whatever it comes to, the estimate takes it as everywhere.
constexpr double kUnbounded = 1e12;

enum class Unit { Absolute, Percent, Font };

// A length in pixels (96 to the inch, as the rasteriser is asked for);
// a percentage is of `whole`. Nullopt when it is not one.
std::optional<double> readLength(const char* s, double whole, Unit* kind = nullptr) {
  while (isSpace(*s)) ++s;
  auto v = svgNumber(s);
  if (!v) return std::nullopt;
  std::string unit;
  while (*s && !isSpace(*s)) unit += *s++;
  while (isSpace(*s)) ++s;
  if (*s) return std::nullopt;
  if (kind) *kind = unit == "%" ? Unit::Percent : unit == "em" || unit == "ex" ? Unit::Font : Unit::Absolute;
  if (unit.empty() || unit == "px") return *v;
  if (unit == "pt") return *v * 96 / 72;
  if (unit == "pc") return *v * 16;
  if (unit == "mm") return *v * 96 / 25.4;
  if (unit == "cm") return *v * 96 / 2.54;
  if (unit == "in") return *v * 96;
  if (unit == "%") return *v / 100 * whole;
  if (unit == "em" || unit == "ex") return std::copysign(kUnbounded, *v);
  return std::nullopt;
}

struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  // This after `m`: a point goes through `m` first.
  Matrix after(const Matrix& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b,     a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.e + c * m.f + e, b * m.e + d * m.f + f};
  }
  void apply(double x, double y, double& ox, double& oy) const {
    ox = a * x + c * y + e;
    oy = b * x + d * y + f;
  }
  // No length grows by more than this.
  double most() const { return std::sqrt(a * a + b * b + c * c + d * d); }
  // What the rasteriser scales a stroke's width by.
  double average() const { return (std::hypot(a, b) + std::hypot(c, d)) / 2; }
};

// A transform list: matrix(), translate(), scale(), rotate(), skewX(),
// skewY(), each with its own number of arguments. Nullopt for anything else.
std::optional<Matrix> readTransform(const char* s) {
  Matrix m;
  constexpr double kRadians = 3.14159265358979323846 / 180;
  std::vector<double> args;
  for (skipSeparators(s); *s; skipSeparators(s)) {
    const char* name = s;
    while ((*s >= 'a' && *s <= 'z') || (*s >= 'A' && *s <= 'Z')) ++s;
    const std::string fn(name, s);
    while (isSpace(*s)) ++s;
    if (*s++ != '(') return std::nullopt;
    const char* close = std::strchr(s, ')');
    if (!close) return std::nullopt;
    if (!readNumbers(std::string(s, close).c_str(), args)) return std::nullopt;
    s = close + 1;
    const std::size_t n = args.size();
    Matrix t;
    if (fn == "matrix" && n == 6) {
      t = {args[0], args[1], args[2], args[3], args[4], args[5]};
    } else if (fn == "translate" && (n == 1 || n == 2)) {
      t.e = args[0];
      t.f = n == 2 ? args[1] : 0;
    } else if (fn == "scale" && (n == 1 || n == 2)) {
      t.a = args[0];
      t.d = n == 2 ? args[1] : args[0];
    } else if (fn == "rotate" && (n == 1 || n == 3)) {
      const double r = args[0] * kRadians, cx = n == 3 ? args[1] : 0, cy = n == 3 ? args[2] : 0;
      Matrix rot{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
      t = Matrix{1, 0, 0, 1, cx, cy}.after(rot.after(Matrix{1, 0, 0, 1, -cx, -cy}));
    } else if (fn == "skewX" && n == 1) {
      t.c = std::tan(args[0] * kRadians);
    } else if (fn == "skewY" && n == 1) {
      t.b = std::tan(args[0] * kRadians);
    } else {
      return std::nullopt;
    }
    m = m.after(t);
  }
  return m;
}

// ---------------------------------------------------------------------------
// Measuring the document.

// What a drawn element inherits and sets, as far as its cost goes.
struct Paint {
  Matrix toImage;  // user units to the picture's own pixels
  bool stroked = false;
  double strokeWidth = 1;
  bool roundJoin = false, roundCap = false;
  double miterLimit = 4;
  double dashPeriod = 0;  // 0: no dashes
  double dashesPerPeriod = 0;
};

// One shape as the rasteriser will cut it up, in the picture's own pixels.
struct Shape {
  double x0, y0, x1, y1;                   // the box of its outline (control points)
  int lines = 0;                           // straight pieces
  std::size_t firstCurve = 0, curves = 0;  // of Measure::curveLengths
  int subpaths = 1;
  double length = 0;   // of its outline, at most
  double strokeR = 0;  // half its stroke's width; 0 when it has none
  double reach = 0;    // how far the stroke reaches beyond the outline
  bool roundJoin = false, roundCap = false;
  double dashesPerLength = 0;
};

constexpr const char* kShapes[] = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"};

bool isShape(const char* name) {
  return std::any_of(std::begin(kShapes), std::end(kShapes), [&](const char* s) { return std::strcmp(s, name) == 0; });
}

struct Measure {
  explicit Measure(const PictureBudget& b) : budget(b) {}
  const PictureBudget& budget;
  double whole = 0;  // what a percentage is of: the diagonal of the viewport
  SvgCost counts;
  std::vector<Shape> shapes;
  std::vector<PicturePlan::ShapeBox> boxes;  // what each shape element can touch (PicturePlan::shapeBoxes)
  std::vector<float> curveLengths;           // control-polygon length of each curve, own pixels
  std::string error;

  // The outline being read: its box in user units and its pieces.
  struct Outline {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    int lines = 0, subpaths = 0;
    double length = 0;           // user units
    std::vector<double> curves;  // user units
    void point(double x, double y, double grow = 0) {
      x0 = std::min(x0, x - grow);
      y0 = std::min(y0, y - grow);
      x1 = std::max(x1, x + grow);
      y1 = std::max(y1, y + grow);
    }
  };

  bool fail(std::string why) {
    if (error.empty()) error = std::move(why);
    return false;
  }

  // Applies one presentation attribute (or style declaration) to `paint`.
  bool attribute(const std::string& name, const char* value, Paint& paint) {
    if (name == "transform") {
      auto t = readTransform(value);
      if (!t) return fail("a transform it cannot read: \"" + std::string(value).substr(0, 80) + "\"");
      paint.toImage = paint.toImage.after(*t);
    } else if (name == "stroke") {
      std::string v(value);
      v.erase(0, v.find_first_not_of(" \t\r\n"));
      paint.stroked = v.rfind("none", 0) != 0;
    } else if (name == "stroke-width") {
      auto w = readLength(value, whole);
      paint.strokeWidth = w && std::isfinite(*w) ? std::fabs(*w) : kUnbounded;
    } else if (name == "stroke-linejoin") {
      paint.roundJoin = std::strstr(value, "round") != nullptr;
    } else if (name == "stroke-linecap") {
      paint.roundCap = std::strstr(value, "butt") == nullptr;  // round and square both add pieces
    } else if (name == "stroke-miterlimit") {
      const char* s = value;
      skipSeparators(s);
      auto v = svgNumber(s);
      paint.miterLimit = v && std::isfinite(*v) ? std::clamp(std::fabs(*v), 1.0, kUnbounded) : kUnbounded;
    } else if (name == "stroke-dasharray") {
      std::vector<double> dashes;
      std::string v(value);
      paint.dashPeriod = 0;
      paint.dashesPerPeriod = 0;
      if (v.find("none") != std::string::npos) return true;
      for (char& c : v)
        if (c == ',') c = ' ';
      // Lengths with units, separated by spaces: the rasteriser keeps at most eight.
      const char* s = v.c_str();
      double period = 0;
      int count = 0;
      for (;;) {
        while (isSpace(*s)) ++s;
        if (!*s) break;
        const char* end = s;
        while (*end && !isSpace(*end)) ++end;
        auto len = readLength(std::string(s, end).c_str(), whole);
        if (!len || std::isnan(*len)) return fail("a stroke-dasharray it cannot read: \"" + v.substr(0, 80) + "\"");
        if (count < 8) period += std::max(*len, 0.0);  // the rasteriser takes a negative dash as none
        ++count;
        s = end;
      }
      count = std::min(count, 8);
      if (count % 2) period *= 2, count *= 2;
      // Dashes that add up to nothing draw a plain stroke.
      if (period > 1e-6) {
        paint.dashPeriod = period;
        paint.dashesPerPeriod = count / 2.0;
      }
    }
    return true;
  }

  // The element's attributes and its style="" declarations, in order.
  bool attributes(const pugi::xml_node& el, Paint& paint) {
    for (const pugi::xml_attribute& a : el.attributes()) {
      const std::string name = a.name();
      if (name != "style") {
        if (!attribute(name, a.value(), paint)) return false;
        continue;
      }
      const std::string style = a.value();
      std::size_t at = 0;
      while (at < style.size()) {
        std::size_t end = style.find(';', at);
        if (end == std::string::npos) end = style.size();
        const std::string decl = style.substr(at, end - at);
        at = end + 1;
        const std::size_t colon = decl.find(':');
        if (colon == std::string::npos) continue;
        auto trim = [](std::string t) {
          t.erase(0, t.find_first_not_of(" \t\r\n"));
          t.erase(t.find_last_not_of(" \t\r\n") + 1);
          return t;
        };
        if (!attribute(trim(decl.substr(0, colon)), trim(decl.substr(colon + 1)).c_str(), paint)) return false;
      }
    }
    return true;
  }

  double length(const pugi::xml_node& el, const char* name) {
    const pugi::xml_attribute a = el.attribute(name);
    if (!a) return 0;
    auto v = readLength(a.value(), whole);
    return v && std::isfinite(*v) ? *v : kUnbounded;
  }

  // A path's d="": every command and number counted, the outline traced.
  bool path(const char* s, Outline& out) {
    double cx = 0, cy = 0, startX = 0, startY = 0;
    char cmd = 0;
    std::vector<double> a;
    auto arity = [](char c) {
      switch (c | 0x20) {
        case 'h':
        case 'v': return 1;
        case 'm':
        case 'l':
        case 't': return 2;
        case 's':
        case 'q': return 4;
        case 'c': return 6;
        case 'a': return 7;
        default: return 0;
      }
    };
    auto line = [&](double x, double y) {
      out.length += std::hypot(x - cx, y - cy);
      ++out.lines;
      cx = x, cy = y;
      out.point(x, y);
    };
    auto curve = [&](std::initializer_list<double> pts) {
      double len = 0, px = cx, py = cy;
      for (auto it = pts.begin(); it != pts.end(); it += 2) {
        len += std::hypot(it[0] - px, it[1] - py);
        px = it[0], py = it[1];
        out.point(px, py);
      }
      out.curves.push_back(len);
      out.length += len;
      cx = px, cy = py;
    };
    for (;;) {
      skipSeparators(s);
      if (!*s) break;
      if (std::isalpha(static_cast<unsigned char>(*s))) {
        cmd = *s++;
        if (!std::strchr("MmLlHhVvCcSsQqTtAaZz", cmd)) return fail(std::string("a path command '") + cmd + "'");
        if ((cmd | 0x20) == 'z') {
          ++counts.pathCommands;
          line(startX, startY);
          continue;
        }
        if ((cmd | 0x20) == 'm') ++out.subpaths;
        continue;
      }
      const int n = arity(cmd);
      if (n == 0) return fail("a number in a path before any command");
      a.clear();
      for (int k = 0; k < n; ++k) {
        skipSeparators(s);
        // An arc's two flags are one digit each, written together or not.
        if ((cmd | 0x20) == 'a' && (k == 3 || k == 4) && (*s == '0' || *s == '1')) {
          a.push_back(*s++ - '0');
          continue;
        }
        auto v = svgNumber(s);
        if (!v) return fail("a path that stops inside a command");
        a.push_back(*v);
      }
      counts.numbers += n;
      if (++counts.pathCommands > budget.maxPathCommands) return false;
      const bool rel = cmd >= 'a';
      const double ox = rel ? cx : 0, oy = rel ? cy : 0;
      switch (cmd | 0x20) {
        case 'm':
          cx = startX = a[0] + ox;
          cy = startY = a[1] + oy;
          out.point(cx, cy);
          cmd = rel ? 'l' : 'L';  // pairs after a move are lines
          break;
        case 'l': line(a[0] + ox, a[1] + oy); break;
        case 'h': line(a[0] + ox, cy); break;
        case 'v': line(cx, a[0] + oy); break;
        case 'c': curve({a[0] + ox, a[1] + oy, a[2] + ox, a[3] + oy, a[4] + ox, a[5] + oy}); break;
        case 's':
        case 'q': curve({a[0] + ox, a[1] + oy, a[2] + ox, a[3] + oy}); break;
        case 't': curve({a[0] + ox, a[1] + oy}); break;
        case 'a': {
          // Up to four curves around a circle of the larger radius (grown to
          // reach the end point, as the rasteriser grows it).
          const double ex = a[5] + ox, ey = a[6] + oy;
          const double r = std::max({std::fabs(a[0]), std::fabs(a[1]), std::hypot(ex - cx, ey - cy) / 2});
          out.point(cx, cy, 2 * r);
          out.point(ex, ey, 2 * r);
          for (int k = 0; k < 4; ++k) out.curves.push_back(2 * r);
          out.length += 8 * r;
          cx = ex, cy = ey;
          break;
        }
      }
    }
    return true;
  }

  bool shape(const pugi::xml_node& el, const Paint& paint) {
    const std::string name = el.name();
    Outline out;
    std::vector<double> pts;
    auto ellipse = [&](double cx, double cy, double rx, double ry) {
      out.point(cx - rx, cy - ry);
      out.point(cx + rx, cy + ry);
      for (int k = 0; k < 4; ++k) out.curves.push_back(2 * std::max(rx, ry));
      out.length += 8 * std::max(rx, ry);
      out.subpaths = 1;
    };
    if (name == "path") {
      if (!path(el.attribute("d").value(), out)) return false;
    } else if (name == "rect") {
      const double x = length(el, "x"), y = length(el, "y"), w = std::fabs(length(el, "width")),
                   h = std::fabs(length(el, "height"));
      out.point(x, y);
      out.point(x + w, y + h);
      out.lines = 4;
      out.length = 2 * (w + h);
      out.subpaths = 1;
      if (el.attribute("rx") || el.attribute("ry"))
        for (int k = 0; k < 4; ++k) out.curves.push_back(w + h);
    } else if (name == "circle") {
      const double r = std::fabs(length(el, "r"));
      ellipse(length(el, "cx"), length(el, "cy"), r, r);
    } else if (name == "ellipse") {
      ellipse(length(el, "cx"), length(el, "cy"), std::fabs(length(el, "rx")), std::fabs(length(el, "ry")));
    } else if (name == "line") {
      const double x1 = length(el, "x1"), y1 = length(el, "y1"), x2 = length(el, "x2"), y2 = length(el, "y2");
      out.point(x1, y1);
      out.point(x2, y2);
      out.lines = 1;
      out.length = std::hypot(x2 - x1, y2 - y1);
      out.subpaths = 1;
    } else {  // polyline, polygon
      std::vector<double> v;
      const char* s = el.attribute("points").value();
      for (skipSeparators(s); *s; skipSeparators(s)) {
        auto n = svgNumber(s);
        if (!n) break;  // the rasteriser stops there too
        v.push_back(*n);
        if (counts.numbers + int(v.size()) > budget.maxNumbers) return false;
      }
      counts.numbers += int(v.size());
      for (std::size_t k = 0; k + 1 < v.size(); k += 2) {
        if (k) out.length += std::hypot(v[k] - v[k - 2], v[k + 1] - v[k - 1]);
        out.point(v[k], v[k + 1]);
      }
      out.lines = int(v.size() / 2) + 1;
      out.length *= 2;  // a polygon closes
      out.subpaths = 1;
    }
    if (counts.numbers > budget.maxNumbers) return false;
    if (out.x0 > out.x1) {  // nothing to draw
      boxes.push_back({INFINITY, INFINITY, -INFINITY, -INFINITY});
      return true;
    }

    // Into the picture's own pixels: the box by its corners, lengths by the
    // most the transform stretches anything.
    Shape sh;
    const Matrix& m = paint.toImage;
    const double grow = m.most();
    sh.x0 = sh.y0 = INFINITY;
    sh.x1 = sh.y1 = -INFINITY;
    for (double x : {out.x0, out.x1})
      for (double y : {out.y0, out.y1}) {
        double tx, ty;
        m.apply(x, y, tx, ty);
        sh.x0 = std::min(sh.x0, tx), sh.x1 = std::max(sh.x1, tx);
        sh.y0 = std::min(sh.y0, ty), sh.y1 = std::max(sh.y1, ty);
      }
    sh.lines = out.lines;
    sh.firstCurve = curveLengths.size();
    sh.curves = out.curves.size();
    for (double c : out.curves) curveLengths.push_back(static_cast<float>(std::min(c * grow, 1e30)));
    sh.subpaths = std::max(out.subpaths, 1);
    sh.length = out.length * grow;
    if (paint.stroked) {
      sh.strokeR = paint.strokeWidth * m.average() / 2;
      sh.reach = sh.strokeR * (paint.roundJoin ? 1 : std::min(std::max(paint.miterLimit, 1.0), kUnbounded));
      sh.roundJoin = paint.roundJoin;
      sh.roundCap = paint.roundCap;
      if (paint.dashPeriod > 0) sh.dashesPerLength = paint.dashesPerPeriod / (paint.dashPeriod * m.average());
    }
    boxes.push_back({sh.x0 - sh.reach, sh.y0 - sh.reach, sh.x1 + sh.reach, sh.y1 + sh.reach});
    shapes.push_back(sh);
    return true;
  }

  // The rasteriser carries the attributes of <svg> and <g> down to what is
  // inside, and a shape's to itself only; other elements carry nothing.
  bool walk(const pugi::xml_node& el, const Paint& inherited, int depth) {
    if (++counts.elements > budget.maxElements) return false;
    counts.depth = std::max(counts.depth, depth);
    if (depth > budget.maxDepth) return false;
    const char* name = el.name();
    Paint paint = inherited;
    const bool carries = depth == 1 || std::strcmp(name, "g") == 0;
    if (depth > 1 && std::strcmp(name, "svg") == 0) return fail("an <svg> inside the picture");
    if (carries || isShape(name))
      if (!attributes(el, paint)) return false;
    if (isShape(name) && !shape(el, paint)) return false;
    for (pugi::xml_node child = el.first_child(); child; child = child.next_sibling())
      if (child.type() == pugi::node_element && !walk(child, carries ? paint : inherited, depth + 1)) return false;
    return true;
  }
};

// The rasteriser's pieces for a round join or cap of radius `r` pixels over
// `arc` radians, cut finely enough to stay within a quarter pixel.
double roundPieces(double r, double arc) {
  if (!(r > 0)) return 2;
  if (!std::isfinite(r)) return 1e12;
  const double step = 2 * std::acos(r / (r + 0.25));
  return step > 0 ? std::max(2.0, std::ceil(arc / step)) : 1e12;
}

// A curve `len` pixels long is cut in halves until each is flat within half
// a pixel, at most eleven times.
double curvePieces(double len) {
  if (!(len < 1e12)) return 2048;
  return std::min(2048.0, 2 + 2 * std::ceil(std::sqrt(len)));
}

// Each shape passes every row of the raster (in five sub-rows), touches the
// pixels of its box, and each of its edges costs a sort and a step on every
// row it spans: at most all the rows of the box, and all the edges together
// no more rows than the outline is long. An edge is put in its place among
// those already under way by walking past them: at most all of the shape's.
constexpr double kRowWork = 8, kEdgeWork = 32, kEdgeRowWork = 8;
constexpr double kPi = 3.14159265358979323846;

SvgCost costAt(const Measure& m, double scale, int width, int height) {
  SvgCost c = m.counts;
  const double W = width, H = height;
  auto clipped = [&](const Shape& s, double grow, double& rows) {
    const double x0 = std::clamp(s.x0 * scale - grow, 0.0, W), x1 = std::clamp(s.x1 * scale + grow, 0.0, W);
    const double y0 = std::clamp(s.y0 * scale - grow, 0.0, H), y1 = std::clamp(s.y1 * scale + grow, 0.0, H);
    rows = std::max(y1 - y0, 1.0);
    return std::max(x1 - x0, 1.0) * rows;
  };
  auto edgeWork = [](double pieces, double rows, double outline) {
    return pieces * kEdgeWork + kEdgeRowWork * std::min(pieces * rows, outline + pieces) + pieces * pieces / 4;
  };
  for (const Shape& s : m.shapes) {
    double pieces = s.lines;
    for (std::size_t k = 0; k < s.curves; ++k) pieces += curvePieces(m.curveLengths[s.firstCurve + k] * scale);
    const double outline = s.length * scale;
    double rows = 0;
    c.work += kRowWork * H + clipped(s, 0, rows) + edgeWork(pieces, rows, outline);
    c.edges += pieces;
    if (s.strokeR > 0) {
      const double r = s.strokeR * scale;
      const double join = s.roundJoin ? roundPieces(r, kPi) : 3;
      const double cap = s.roundCap ? roundPieces(r, kPi) : 2;
      const double dashes = s.dashesPerLength > 0 ? outline * s.dashesPerLength : 0;
      double strokePieces = pieces * (2 + join) + (s.subpaths + dashes) * 2 * (cap + 2);
      // Both sides of the outline, and around every join and cap.
      double strokeOutline = 2 * outline + (pieces + 2 * (s.subpaths + dashes)) * s.reach * scale * 2 * kPi;
      if (!std::isfinite(strokePieces)) strokePieces = 1e30;
      if (!std::isfinite(strokeOutline)) strokeOutline = 1e30;
      double strokeRows = 0;
      c.work += kRowWork * H + clipped(s, std::min(s.reach * scale, 1e15), strokeRows) +
                edgeWork(strokePieces, strokeRows, strokeOutline);
      c.edges += strokePieces;
    }
  }
  return c;
}

// Elements and attributes only, written anew: quotes and angle brackets
// inside values become references, so no tag can hide where the
// measurement did not look.
void writeAttribute(const char* name, const char* value, std::string& out) {
  out += ' ';
  out += name;
  out += "=\"";
  for (const char* s = value; *s; ++s) {
    switch (*s) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += *s;
    }
  }
  out += '"';
}

void writeElement(const pugi::xml_node& el, std::string& out) {
  out += '<';
  out += el.name();
  for (const pugi::xml_attribute& a : el.attributes()) writeAttribute(a.name(), a.value(), out);
  bool children = false;
  for (pugi::xml_node child = el.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (!children) out += '>';
    children = true;
    writeElement(child, out);
  }
  if (!children) {
    out += "/>";
    return;
  }
  out += "</";
  out += el.name();
  out += '>';
}

void planSvg(std::string_view bytes, int wantWidth, PicturePlan& plan, const PictureBudget& budget) {
  // Every element and attribute is a '<' or an '=' of the text: too many
  // are refused before the document is built in memory.
  const auto tags = std::count(bytes.begin(), bytes.end(), '<');
  if (tags > 2 * std::int64_t(budget.maxElements) + 16) {
    plan.error = "an SVG of more than " + std::to_string(budget.maxElements) + " elements";
    return;
  }
  if (std::count(bytes.begin(), bytes.end(), '=') > 32 * std::int64_t(budget.maxElements)) {
    plan.error = "an SVG of more than " + std::to_string(32 * budget.maxElements) + " attributes";
    return;
  }
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default & ~pugi::parse_cdata);
  if (!parsed) {
    plan.error = std::string("an SVG that is not well-formed XML: ") + parsed.description() + " at byte " +
                 std::to_string(parsed.offset);
    return;
  }
  const pugi::xml_node root = doc.document_element();
  if (std::strcmp(root.name(), "svg") != 0) {
    plan.error = std::string("not an SVG picture: its root element is <") + root.name() + ">";
    return;
  }

  // Its own size: width and height, else the viewBox's.
  std::vector<double> vb;
  const bool hasViewBox = root.attribute("viewBox") && readNumbers(root.attribute("viewBox").value(), vb) &&
                          vb.size() == 4 && vb[2] > 0 && vb[3] > 0 && std::isfinite(vb[2] * vb[3]) &&
                          std::isfinite(vb[0] + vb[1]);
  // A percentage says nothing of the size (the rasteriser takes the
  // viewBox's then too); a length in a font's units cannot be told.
  auto side = [&](const char* name, std::size_t k) -> double {
    if (const pugi::xml_attribute a = root.attribute(name)) {
      Unit unit = Unit::Absolute;
      auto v = readLength(a.value(), 0, &unit);
      if (!v || unit == Unit::Font) return -1;
      if (unit == Unit::Absolute) return *v;
    }
    return hasViewBox ? vb[k] : 0;
  };
  const double ownW = side("width", 2), ownH = side("height", 3);
  if (ownW < 0 || ownH < 0) {
    plan.error = "an SVG whose width or height is not a length in pixels, inches, centimetres or points";
    return;
  }
  if (!(ownW > 0 && ownH > 0 && std::isfinite(ownW) && std::isfinite(ownH))) {
    plan.error = "an SVG that says no size (a width and a height, or a viewBox)";
    return;
  }
  plan.ownWidth = ownW;
  plan.ownHeight = ownH;

  Measure m(budget);
  Paint paint;
  // The viewBox fills the picture's own size as preserveAspectRatio says.
  if (hasViewBox) {
    const std::string par = root.attribute("preserveAspectRatio").value();
    double sx = ownW / vb[2], sy = ownH / vb[3];
    double ox = 0, oy = 0;
    if (par.find("none") == std::string::npos) {
      const double s = par.find("slice") != std::string::npos ? std::max(sx, sy) : std::min(sx, sy);
      const double ax = par.find("xMin") != std::string::npos ? 0 : par.find("xMax") != std::string::npos ? 1 : 0.5;
      const double ay = par.find("YMin") != std::string::npos ? 0 : par.find("YMax") != std::string::npos ? 1 : 0.5;
      ox = (ownW - vb[2] * s) * ax;
      oy = (ownH - vb[3] * s) * ay;
      sx = sy = s;
    }
    paint.toImage = Matrix{sx, 0, 0, sy, ox - vb[0] * sx, oy - vb[1] * sy};
    m.whole = std::hypot(vb[2], vb[3]);
  } else {
    m.whole = std::hypot(ownW, ownH);
  }
  if (!m.walk(root, paint, 1)) {
    if (m.error.empty()) {
      const SvgCost& c = m.counts;
      const auto& b = budget;
      if (c.elements > b.maxElements)
        m.error = "an SVG of more than " + std::to_string(b.maxElements) + " elements";
      else if (c.depth > b.maxDepth)
        m.error = "an SVG nested more than " + std::to_string(b.maxDepth) + " elements deep";
      else if (c.pathCommands > b.maxPathCommands)
        m.error = "an SVG of more than " + std::to_string(b.maxPathCommands) + " path commands";
      else
        m.error = "an SVG of more than " + std::to_string(b.maxNumbers) + " coordinates";
    }
    plan.cost = m.counts;
    plan.error = m.error;
    return;
  }

  // The raster: as wide as wanted, as high as its proportions say; smaller
  // until it fits the sides, the pixels and the work.
  double w = wantWidth > 0 ? wantWidth : std::ceil(ownW - 1e-9);
  double h = std::ceil(w * ownH / ownW - 1e-9);
  const double fit =
      std::min({1.0, budget.maxSide / w, budget.maxSide / h, std::sqrt(double(budget.maxPixels) / (w * h))});
  if (fit < 1) {
    w = std::max(1.0, std::floor(w * fit));
    h = std::max(1.0, std::floor(h * fit));
  }
  SvgCost cost;
  for (int tries = 0;; ++tries) {
    cost = costAt(m, std::min(w / ownW, h / ownH), int(w), int(h));
    if (cost.work <= budget.maxWork && cost.edges <= budget.maxEdges) break;
    if (tries == 3 || (w <= 1 && h <= 1)) {
      plan.cost = cost;
      auto n = [](double v) {
        return v < 1e15 ? std::to_string(static_cast<long long>(v)) : std::string("more than 1e15");
      };
      plan.error = "an SVG too complex to draw even at " + sizeText(w, h) + " pixels: about " + n(cost.edges) +
                   " edges (at most " + n(budget.maxEdges) + ") and " + n(cost.work) + " units of work (at most " +
                   n(budget.maxWork) + ")";
      return;
    }
    w = std::max(1.0, std::floor(w / 2));
    h = std::max(1.0, std::floor(h / 2));
  }
  plan.width = int(w);
  plan.height = int(h);
  plan.cost = cost;
  plan.shapeBoxes = std::move(m.boxes);
  plan.svg.reserve(bytes.size());
  writeElement(root, plan.svg);
}

}  // namespace

PictureFormat pictureFormat(std::string_view bytes) {
  const unsigned char* p = bytesOf(bytes);
  if (bytes.size() >= 8 && std::memcmp(p, kPngSignature, 8) == 0) return PictureFormat::Png;
  if (bytes.size() >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return PictureFormat::Jpeg;
  // XML: what its root is, the reading tells.
  std::size_t i = bytes.size() >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  while (i < bytes.size() && isSpace(bytes[i])) ++i;
  if (i < bytes.size() && bytes[i] == '<') return PictureFormat::Svg;
  return PictureFormat::Unknown;
}

PicturePlan planPicture(std::string_view bytes, int wantWidth, const PictureBudget& budget) {
  PicturePlan plan;
  if (bytes.empty()) {
    plan.error = "no data";
    return plan;
  }
  if (bytes.size() > budget.maxBytes) {
    plan.error = "larger than " + std::to_string(budget.maxBytes) + " bytes";
    return plan;
  }
  plan.format = pictureFormat(bytes);
  switch (plan.format) {
    case PictureFormat::Png: planPng(bytes, plan, budget); break;
    case PictureFormat::Jpeg: planJpeg(bytes, plan, budget); break;
    case PictureFormat::Svg: planSvg(bytes, wantWidth, plan, budget); break;
    case PictureFormat::Unknown: plan.error = "not a PNG, JPEG or SVG picture"; break;
  }
  return plan;
}

namespace {

// Shape elements within `el`, itself included.
std::size_t shapesIn(const pugi::xml_node& el) {
  std::size_t n = isShape(el.name()) ? 1 : 0;
  for (pugi::xml_node child = el.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element) n += shapesIn(child);
  return n;
}

// Writes `el` as far as it can touch own-pixel rows [lo, hi]: a shape
// whole or not at all, a group with what of it can, anything else whole.
// `next` counts the shape elements passed, as the measurement met them.
void writeRows(const pugi::xml_node& el, const std::vector<PicturePlan::ShapeBox>& boxes, double lo, double hi,
               std::size_t& next, std::string& out) {
  if (isShape(el.name())) {
    const std::size_t k = next;
    next += shapesIn(el);
    if (k < boxes.size() && boxes[k].y1 >= lo && boxes[k].y0 <= hi) writeElement(el, out);
    return;
  }
  if (std::strcmp(el.name(), "g") != 0) {
    next += shapesIn(el);
    writeElement(el, out);
    return;
  }
  std::string inside;
  for (pugi::xml_node child = el.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element) writeRows(child, boxes, lo, hi, next, inside);
  if (inside.empty()) return;  // nothing of it there
  out += "<g";
  for (const pugi::xml_attribute& a : el.attributes()) writeAttribute(a.name(), a.value(), out);
  out += '>';
  out += inside;
  out += "</g>";
}

std::string number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

}  // namespace

std::string svgRowsDocument(const PicturePlan& plan, int y0, int rows) {
  if (plan.format != PictureFormat::Svg || !plan.ok() || plan.width <= 0 || rows <= 0 || plan.ownWidth <= 0 ||
      plan.ownHeight <= 0)
    return {};
  pugi::xml_document doc;
  if (!doc.load_buffer(plan.svg.data(), plan.svg.size())) return {};
  const pugi::xml_node root = doc.document_element();
  std::vector<double> vb;
  if (root.attribute("viewBox")) {
    if (!readNumbers(root.attribute("viewBox").value(), vb) || vb.size() != 4 || !(vb[2] > 0 && vb[3] > 0)) return {};
  } else {
    vb = {0, 0, plan.ownWidth, plan.ownHeight};
  }
  // The viewBox must fill the size exactly, as it does the band's.
  const double aspect = plan.ownWidth / plan.ownHeight;
  if (std::fabs(vb[2] / vb[3] - aspect) > 1e-6 * aspect) return {};
  const double scale = plan.width / plan.ownWidth;  // raster pixels an own pixel
  const double units = vb[3] / plan.ownHeight;      // viewBox units an own pixel
  const double top = y0 / scale, high = rows / scale * (1 - 1e-6);
  std::string out = "<svg";
  for (const pugi::xml_attribute& a : root.attributes()) {
    const char* n = a.name();
    if (std::strcmp(n, "width") && std::strcmp(n, "height") && std::strcmp(n, "viewBox") &&
        std::strcmp(n, "preserveAspectRatio"))
      writeAttribute(n, a.value(), out);
  }
  writeAttribute("width", number(plan.ownWidth).c_str(), out);
  writeAttribute("height", number(high).c_str(), out);
  const std::string box =
      number(vb[0]) + " " + number(vb[1] + top * units) + " " + number(vb[2]) + " " + number(high * units);
  writeAttribute("viewBox", box.c_str(), out);
  out += '>';
  // A shape's soft edge reaches a pixel beyond its box.
  const double margin = 2 / scale;
  std::size_t next = 0;
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element)
      writeRows(child, plan.shapeBoxes, top - margin, top + high + margin, next, out);
  out += "</svg>";
  return out;
}

}  // namespace platform

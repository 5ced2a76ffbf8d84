/*
 * Turns scene files into symbols and symbols into clips. loadDirectories() drives the loading:
 * files go through loadText(), then resolveIncludes() copies lent children into place, validate()
 * checks references across files, and picture names are checked last. Problems are collected as
 * text in a LoadResult while reading goes on, so one run can name many of them. A Reader carries
 * the place a message names; the read functions set it and put it back as they descend. create()
 * and instantiate() then build clips from the symbols and leave their first frame actions pending
 * for runFrameActions().
 */
#include "platform/core/library.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/file_text.hpp"
#include "platform/core/scene_text.hpp"
#include "platform/core/text.hpp"

namespace platform {

using nlohmann::json;

// The box around the shape in its own coordinates. A line is padded by half its width, at least by
// half a unit, so a flat one still has an area: (0, 0) to (100, 0) at width 4 gives x -2, y -2, w
// 104, h 4. A polygon gets no padding, and a shape without points gives an empty box.
Rect Graphic::bounds() const {
  switch (kind) {
    case ShapeKind::Line:
    case ShapeKind::Polygon: {
      if (points.empty()) return {};
      double l = points[0].x, t = points[0].y, r = l, b = t;
      for (auto& p : points) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
      }
      double pad = kind == ShapeKind::Line ? std::max(1.0, strokeWidth) / 2 : 0;
      return {l - pad, t - pad, std::max(r - l, 0.0) + 2 * pad, std::max(b - t, 0.0) + 2 * pad};
    }
    default: return {x, y, w, h};
  }
}

namespace {

// The range of every number of a scene file, both ends included. The stage
// is 960 x 640: these are far beyond anything drawn on it, and near enough
// that drawing stays quick and no size or cast overflows.
struct Span {
  double min, max;
};
constexpr Span kPlace{-1e5, 1e5};     // x and y of a placement, a key, a point or a box
constexpr Span kSize{0, 1e5};         // width and height of a box, a corner radius
constexpr Span kStroke{0, 1000};      // a line's width
constexpr Span kFont{0, 500};         // a text's size (more than 0)
constexpr Span kScale{-1000, 1000};   // scale, scaleX, scaleY
constexpr Span kTurn{-36000, 36000};  // rotation in degrees
constexpr Span kAlpha{0, 1};
constexpr Span kBlur{0, 255};      // a blur or a glow's spread, in stage pixels
constexpr Span kStrength{0, 255};  // a glow's strength
constexpr Span kParam{-1e9, 1e9};  // a number given as a component parameter

std::string spanText(Span s) { return "from " + numberText(s.min) + " to " + numberText(s.max); }

// Collects problems with the place they were found at.
class Reader {
 public:
  // Keeps a reference to `out`, so the LoadResult must outlive the Reader; problems land in it as
  // they are found.
  Reader(const std::string& file, LoadResult& out) : file_(file), out_(out) {}

  // Builds the message from the outside in and leaves out the parts that are empty, as in
  // "main.json: symbol 'door': children[2] 'knob': alpha: must be a number". Nothing is thrown:
  // the caller decides whether to go on.
  void fail(const std::string& field, const std::string& why) {
    std::string msg = file_ + ": ";
    if (!symbol_.empty()) msg += "symbol '" + symbol_ + "': ";
    if (!where_.empty()) msg += where_ + ": ";
    if (!field.empty()) msg += field + ": ";
    out_.errors.push_back(msg + why);
  }
  void setSymbol(std::string s) { symbol_ = std::move(s); }
  // There is one place and no stack: code that goes deeper saves where() first and sets it again
  // when done.
  void setWhere(std::string w) { where_ = std::move(w); }
  const std::string& where() const { return where_; }

  // Catches misspelt names, which would otherwise leave a default in force without a word. A new
  // field must be added to the list at the call as well as being read.
  void onlyFields(const json& obj, std::initializer_list<const char*> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      const std::string& k = it.key();
      if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return k == a; })) fail(k, "unknown field");
    }
  }

  // A number within `span`; false (and a problem) when it is not one.
  bool number(const json& obj, const char* key, double& out, Span span) {
    // A missing key is no problem: `out` keeps its value, which is how the defaults of the scene
    // structs survive. integer(), flag(), text(), box() and range() do the same.
    if (!obj.contains(key)) return false;
    return inSpan(obj[key], key, out, span);
  }
  // For a value already looked up, when the message needs a longer name than the key, such as
  // filters[0].blur. `out` is written only once the value has passed.
  bool inSpan(const json& v, const std::string& key, double& out, Span span) {
    if (!v.is_number()) {
      fail(key, "must be a number, not " + v.dump());
      return false;
    }
    const double d = v.get<double>();
    if (!(d >= span.min && d <= span.max)) {
      fail(key, "must be a number " + spanText(span) + ", not " + v.dump());
      return false;
    }
    out = d;
    return true;
  }
  // The value is compared as a long long, since narrowing to int first could wrap a huge one into
  // the range. The largest accepted is 16777215, one below 1 << 24. 2.0 is refused, because the
  // parser keeps it as a floating-point number.
  bool integer(const json& obj, const char* key, int& out, int min = 1) {
    if (!obj.contains(key)) return false;
    const json& v = obj[key];
    if (!v.is_number_integer() || v.get<long long>() < min || v.get<long long>() >= (1 << 24)) {
      fail(key, "must be a whole number of at least " + std::to_string(min) + ", not " + v.dump());
      return false;
    }
    out = v.get<int>();
    return true;
  }
  bool flag(const json& obj, const char* key, bool& out) {
    if (!obj.contains(key)) return false;
    if (!obj[key].is_boolean()) {
      fail(key, "must be true or false, not " + obj[key].dump());
      return false;
    }
    out = obj[key].get<bool>();
    return true;
  }
  bool text(const json& obj, const char* key, std::string& out) {
    if (!obj.contains(key)) return false;
    if (!obj[key].is_string()) {
      fail(key, "must be a text, not " + obj[key].dump());
      return false;
    }
    out = obj[key].get<std::string>();
    return true;
  }
  // For colours that may be absent: the optional stays empty unless a valid colour was read, so
  // "no fill" and "black fill" stay apart.
  bool color(const json& obj, const char* key, std::optional<Color>& out) {
    Color c;
    if (!color(obj, key, c)) return false;
    out = c;
    return true;
  }
  bool color(const json& obj, const char* key, Color& out) {
    std::string s;
    if (!text(obj, key, s)) return false;
    auto hex = [](char ch) -> int {
      if (ch >= '0' && ch <= '9') return ch - '0';
      if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
      if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
      return -1;
    };
    bool ok = s.size() == 7 || s.size() == 9;
    ok = ok && s[0] == '#';
    // The loop ends at the first character that is no hex digit. byte() below relies on this,
    // since hex() gives -1 for such a character.
    for (size_t i = 1; ok && i < s.size(); ++i) ok = hex(s[i]) >= 0;
    if (!ok) {
      fail(key, "must be a colour \"#rrggbb\" or \"#rrggbbaa\", not \"" + s + "\"");
      return false;
    }
    // Two digits make a byte, `i` being the index of the first: "#ff8000" gives 255, 128 and 0
    // with alpha 255, and "#ff800080" the same with alpha 128.
    auto byte = [&](size_t i) { return static_cast<std::uint8_t>(hex(s[i]) * 16 + hex(s[i + 1])); };
    out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : std::uint8_t(255)};
    return true;
  }
  bool box(const json& obj, const char* key, double& x, double& y, double& w, double& h) {
    if (!obj.contains(key)) return false;
    const json& v = obj[key];
    auto within = [&](size_t i, Span s) {
      return v[i].is_number() && v[i].get<double>() >= s.min && v[i].get<double>() <= s.max;
    };
    // Kind and size are tested first, so within() never indexes past the list. All four numbers
    // are checked before one is written: a bad box leaves the old one whole.
    bool ok =
        v.is_array() && v.size() == 4 && within(0, kPlace) && within(1, kPlace) && within(2, kSize) && within(3, kSize);
    if (!ok) {
      fail(key, "must be [x, y, width, height] with x and y " + spanText(kPlace) + " and a width and height " +
                    spanText(kSize) + ", not " + v.dump());
      return false;
    }
    x = v[0].get<double>();
    y = v[1].get<double>();
    w = v[2].get<double>();
    h = v[3].get<double>();
    return true;
  }
  // Unlike the readers above, this one takes the key as present: callers test contains() first,
  // because a const json may not be indexed by a missing key. Points are appended only when the
  // whole list is good.
  bool points(const json& obj, const char* key, std::vector<Point>& out, size_t min) {
    const json& v = obj[key];
    auto place = [](const json& e) {
      return e.is_number() && e.get<double>() >= kPlace.min && e.get<double>() <= kPlace.max;
    };
    bool ok = v.is_array() && v.size() >= min;
    for (size_t i = 0; ok && i < v.size(); ++i)
      ok = v[i].is_array() && v[i].size() == 2 && place(v[i][0]) && place(v[i][1]);
    if (!ok) {
      fail(key, "must be a list of at least " + std::to_string(min) + " points [x, y], each " + spanText(kPlace) +
                    ", not " + v.dump());
      return false;
    }
    for (auto& p : v) out.push_back({p[0].get<double>(), p[1].get<double>()});
    return true;
  }
  // `N` or `[first, last]`.
  bool range(const json& obj, const char* key, int& first, int& last) {
    if (!obj.contains(key)) return false;
    const json& v = obj[key];
    // A single frame is a range of one: 5 gives first 5 and last 5.
    if (v.is_number_integer() && v.get<long long>() >= 1 && v.get<long long>() < (1 << 24)) {
      first = last = v.get<int>();
      return true;
    }
    // Both ends belong to the range, so [2, 4] covers frames 2, 3 and 4, and [3, 3] is allowed.
    // The kinds are tested before the values because get() on a text would throw.
    if (v.is_array() && v.size() == 2 && v[0].is_number_integer() && v[1].is_number_integer() &&
        v[0].get<long long>() >= 1 && v[1].get<long long>() >= v[0].get<long long>() &&
        v[1].get<long long>() < (1 << 24)) {
      first = v[0].get<int>();
      last = v[1].get<int>();
      return true;
    }
    fail(key, "must be a frame N or a range [first, last] of frames from 1, not " + v.dump());
    return false;
  }

 private:
  std::string file_;
  LoadResult& out_;
  std::string symbol_, where_;
};

// Fills one graphic from its JSON object; `frames` is the count its own frame range is checked
// against. After a bad field the reading goes on, so `out` may be half filled when errors were
// reported.
void readGraphic(Reader& r, const json& g, Graphic& out, int frames) {
  if (!g.is_object()) {
    r.fail("", "must be an object");
    return;
  }
  r.onlyFields(g, {"rect", "ellipse", "line", "polygon", "text", "image", "box", "radius", "fill", "stroke",
                   "strokeWidth", "frames", "hitArea", "size", "color", "align", "bold", "smoothing"});
  int shapes = 0;
  // contains() adds 0 or 1, so the sum is the number of shape keys. The chain of tests below takes
  // the first match and could not tell two shapes from one.
  for (const char* k : {"rect", "ellipse", "line", "polygon", "text", "image"}) shapes += g.contains(k);
  if (shapes != 1) {
    r.fail("", "needs exactly one of rect, ellipse, line, polygon, text or image");
    return;
  }
  if (g.contains("rect")) {
    out.kind = ShapeKind::Rect;
    r.box(g, "rect", out.x, out.y, out.w, out.h);
  } else if (g.contains("ellipse")) {
    out.kind = ShapeKind::Ellipse;
    r.box(g, "ellipse", out.x, out.y, out.w, out.h);
  } else if (g.contains("line")) {
    out.kind = ShapeKind::Line;
    r.points(g, "line", out.points, 2);
  } else if (g.contains("polygon")) {
    out.kind = ShapeKind::Polygon;
    r.points(g, "polygon", out.points, 3);
  } else if (g.contains("text")) {
    out.kind = ShapeKind::Text;
    r.text(g, "text", out.text);
    // A text without a box gets 200 by 30 at its default position; a "box" read further down
    // replaces all four values.
    out.w = 200;
    out.h = 30;
  } else {
    out.kind = ShapeKind::Image;
    r.text(g, "image", out.image);
    // Names with this prefix are no files: they skip the test of the name here, and eachPicture()
    // passes them over, so no file is looked for.
    if (out.image.rfind("mem:", 0) == 0) {
      // a picture drawn by the game at run time
    } else if (out.image.empty() || out.image.find("..") != std::string::npos || out.image[0] == '/')
      r.fail("image", "must name a file inside assets/images, not \"" + out.image + "\"");
  }
  // Has to follow the choice of shape, since the rule depends on the kind: a text may do without a
  // box, an image must have one, and the other shapes carry their size in their own key.
  if (g.contains("box")) {
    if (out.kind != ShapeKind::Text && out.kind != ShapeKind::Image)
      r.fail("box", "only a text or an image has a box");
    else
      r.box(g, "box", out.x, out.y, out.w, out.h);
  } else if (out.kind == ShapeKind::Image) {
    r.fail("box", "an image needs its box [x, y, width, height]");
  }
  r.number(g, "radius", out.radius, kSize);
  r.color(g, "fill", out.fill);
  r.color(g, "stroke", out.stroke);
  r.number(g, "strokeWidth", out.strokeWidth, kStroke);
  // range() has already tested the lower end and the order; only the upper end needs the frame
  // count.
  if (r.range(g, "frames", out.firstFrame, out.lastFrame) && out.lastFrame > frames)
    r.fail("frames", "past the last frame " + std::to_string(frames));
  bool hit = false;
  // The sense is turned round: hitArea true gives drawn false. An absent flag leaves the default
  // alone.
  if (r.flag(g, "hitArea", hit)) out.drawn = !hit;
  // kFont includes 0 as its lower end, so 0 itself has to be refused here.
  if (r.number(g, "size", out.fontSize, kFont) && out.fontSize <= 0) r.fail("size", "must be more than 0");
  r.color(g, "color", out.textColor);
  if (r.text(g, "align", out.align) && out.align != "left" && out.align != "center" && out.align != "right")
    r.fail("align", "must be \"left\", \"center\" or \"right\", not \"" + out.align + "\"");
  r.flag(g, "bold", out.bold);
  r.flag(g, "smoothing", out.smoothing);
  // Runs after "stroke" has been read, so a colour given in the file wins. Without one a line
  // becomes opaque black.
  if (out.kind == ShapeKind::Line && !out.stroke) out.stroke = Color{0, 0, 0, 255};
}

void readGraphics(Reader& r, const json& obj, std::vector<Graphic>& out, int frames) {
  if (!obj.contains("graphics")) return;
  const json& list = obj["graphics"];
  if (!list.is_array()) {
    r.fail("graphics", "must be a list");
    return;
  }
  // Kept so that the place can be put back after the loop. Items are named within it, as in
  // "children[2] 'knob': graphics[0]".
  std::string outer = r.where();
  for (size_t i = 0; i < list.size(); ++i) {
    r.setWhere((outer.empty() ? "" : outer + ": ") + "graphics[" + std::to_string(i) + "]");
    Graphic g;
    readGraphic(r, list[i], g, frames);
    out.push_back(std::move(g));
  }
  r.setWhere(outer);
}

void readFilters(Reader& r, const json& obj, std::vector<Filter>& out) {
  if (!obj.contains("filters")) return;
  const json& list = obj["filters"];
  if (!list.is_array()) {
    r.fail("filters", "must be a list");
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const json& f = list[i];
    std::string field = "filters[" + std::to_string(i) + "]";
    if (!f.is_object()) {
      r.fail(field, "must be an object");
      continue;
    }
    Filter flt;
    // Glow is tested before blur because a glow may have a "blur" field of its own; the other way
    // round it would be read as a plain blur.
    if (f.contains("glow")) {
      r.onlyFields(f, {"glow", "blur", "strength", "inner"});
      flt.kind = Filter::Kind::Glow;
      r.color(f, "glow", flt.color);
      // One number sets both axes, and only when it is valid: 4 gives blurX 4 and blurY 4, while a
      // refused value leaves both at their defaults.
      if (f.contains("blur") && r.inSpan(f["blur"], field + ".blur", flt.blurX, kBlur)) flt.blurY = flt.blurX;
      if (f.contains("strength")) r.inSpan(f["strength"], field + ".strength", flt.strength, kStrength);
      r.flag(f, "inner", flt.inner);
    } else if (f.contains("blur")) {
      r.onlyFields(f, {"blur"});
      flt.kind = Filter::Kind::Blur;
      const json& b = f["blur"];
      // A pair sets the axes apart, so [8, 0] gives blurX 8 and blurY 0. Its two numbers are
      // checked one by one, and a message names the one that is wrong.
      if (b.is_array() && b.size() == 2) {
        r.inSpan(b[0], field + ".blur[0]", flt.blurX, kBlur);
        r.inSpan(b[1], field + ".blur[1]", flt.blurY, kBlur);
      } else if (b.is_number()) {
        if (r.inSpan(b, field + ".blur", flt.blurX, kBlur)) flt.blurY = flt.blurX;
      } else {
        r.fail(field + ".blur", "must be a number or [x, y]");
      }
    } else {
      r.fail(field, "must be a glow or a blur");
      continue;
    }
    out.push_back(flt);
  }
}

// "params": {"key": value, ...}, each value a text, a number or a flag.
void readParams(Reader& r, const json& obj, Params& out) {
  if (!obj.contains("params")) return;
  const json& ps = obj["params"];
  if (!ps.is_object()) {
    r.fail("params", "must map names to a text, a number or a flag, not " + ps.dump());
    return;
  }
  for (auto& [key, v] : ps.items()) {
    double d;
    if (key.empty()) {
      r.fail("params", "a param needs a name");
    } else if (v.is_string()) {
      // The kind in the file becomes the kind stored, and Clip::param() answers only for that
      // exact kind: "3" is kept as a std::string, 3 as a double even though it is whole, and true
      // as a bool.
      out[key] = v.get<std::string>();
    } else if (v.is_boolean()) {
      out[key] = v.get<bool>();
    } else if (v.is_number()) {
      if (r.inSpan(v, "params." + key, d, kParam)) out[key] = d;
    } else {
      r.fail("params." + key, "must be a text, a number or a flag, not " + v.dump());
    }
  }
}

// Reads one entry of "children": either an include, which stands alone, or a child with its
// frames, pose, look and keys. `parentFrames` is the frame count of the symbol that holds it; the
// default range and its upper limit rest on it.
void readPlacement(Reader& r, const json& c, Placement& p, int parentFrames) {
  if (!c.is_object()) {
    r.fail("", "must be an object");
    return;
  }
  // Handled first, with no other field allowed beside it: resolveIncludes() replaces the entry by
  // the lent children, so a name or a pose given here would have no clip to go to.
  if (c.contains("include")) {
    r.onlyFields(c, {"include"});
    if (r.text(c, "include", p.include) && p.include.empty()) r.fail("include", "names the symbol to include");
    return;
  }
  r.onlyFields(c, {"name", "symbol", "frames", "x", "y", "scale", "scaleX", "scaleY", "rotation", "alpha", "visible",
                   "filters", "keys", "graphics", "params"});
  r.text(c, "name", p.name);
  // Clip::path() and Clip::find() join names by '/', so a name that held one could not be told
  // from two steps of a path.
  if (p.name.find('/') != std::string::npos || p.name == "*") r.fail("name", "may not be \"*\" or hold '/'");
  if (r.text(c, "symbol", p.symbol) && p.symbol == "$")
    r.fail("symbol", "\"$\" needs the name of a param after it, as \"$wall\"");
  readParams(r, c, p.params);
  // Set before range(), which leaves both alone when the key is absent: the child is then placed
  // on all frames of its parent.
  p.firstFrame = 1;
  p.lastFrame = parentFrames;
  if (r.range(c, "frames", p.firstFrame, p.lastFrame) && p.lastFrame > parentFrames)
    r.fail("frames", "[" + std::to_string(p.firstFrame) + ", " + std::to_string(p.lastFrame) +
                         "] is past the last frame " + std::to_string(parentFrames) + " of its parent");
  r.number(c, "x", p.x, kPlace);
  r.number(c, "y", p.y, kPlace);
  double s;
  // Read before scaleX and scaleY, which override it: scale 2 with scaleY 3 gives 2 and 3.
  if (r.number(c, "scale", s, kScale)) p.scaleX = p.scaleY = s;
  r.number(c, "scaleX", p.scaleX, kScale);
  r.number(c, "scaleY", p.scaleY, kScale);
  r.number(c, "rotation", p.rotation, kTurn);
  r.number(c, "alpha", p.alpha, kAlpha);
  r.flag(c, "visible", p.visible);
  readFilters(r, c, p.filters);
  if (c.contains("graphics")) {
    // instantiate() copies p.graphics only for a child without a symbol, so graphics given beside
    // a symbol would never be shown.
    if (!p.symbol.empty()) r.fail("graphics", "a child of a symbol has no graphics of its own");
    // Checked against a single frame: a range such as [1, 2] on one of these graphics is refused,
    // whatever the frame count of the parent.
    readGraphics(r, c, p.graphics, 1);
  }
  if (c.contains("keys")) {
    const json& keys = c["keys"];
    if (!keys.is_array()) {
      r.fail("keys", "must be a list");
    } else {
      // 0 lies below every valid frame, so the first key passes the test of order. Later ones must
      // be above the one before, which refuses duplicates as well: with 1, 5, 5 the third is
      // reported.
      int lastFrame = 0;
      for (size_t i = 0; i < keys.size(); ++i) {
        const json& k = keys[i];
        std::string field = "keys[" + std::to_string(i) + "]";
        if (!k.is_object() || !k.contains("frame")) {
          r.fail(field, "must be an object with a frame");
          continue;
        }
        r.onlyFields(k, {"frame", "x", "y", "scaleX", "scaleY", "rotation", "alpha"});
        KeyPose kp;
        r.integer(k, "frame", kp.frame);
        if (kp.frame < p.firstFrame || kp.frame > p.lastFrame)
          r.fail(field + ".frame", std::to_string(kp.frame) + " is outside the child's frames");
        if (kp.frame <= lastFrame) r.fail(field + ".frame", "key frames must rise");
        lastFrame = kp.frame;
        const std::string outer = r.where();
        r.setWhere(outer + ": " + field);
        double v;
        // Pose fields are optional: one that is left out stays empty, which is not the same as 0,
        // so a key can give x and say nothing about y.
        if (r.number(k, "x", v, kPlace)) kp.x = v;
        if (r.number(k, "y", v, kPlace)) kp.y = v;
        if (r.number(k, "scaleX", v, kScale)) kp.scaleX = v;
        if (r.number(k, "scaleY", v, kScale)) kp.scaleY = v;
        if (r.number(k, "rotation", v, kTurn)) kp.rotation = v;
        if (r.number(k, "alpha", v, kAlpha)) kp.alpha = v;
        r.setWhere(outer);
        p.keys.push_back(kp);
      }
    }
  }
}

}  // namespace

// Reads one scene file into symbols_. References to other symbols are not checked here, since
// those may stand in a file read later; resolveIncludes() and validate() do that once all files
// are in. Text that cannot be parsed adds nothing, but a symbol with bad fields is still added, so
// callers must look at the errors before they build from it.
LoadResult Library::loadText(const std::string& file, const std::string& text) {
  LoadResult res;
  std::string error;
  std::optional<json> parsed = parseJson(file, text, &error);
  if (!parsed) {
    res.errors.push_back(error);
    return res;
  }
  const json& doc = *parsed;
  Reader r(file, res);
  if (!doc.is_object()) {
    r.fail("", "the file must hold an object with \"symbols\"");
    return res;
  }
  r.onlyFields(doc, {"root", "symbols"});
  if (doc.contains("root")) {
    if (!doc["root"].is_string())
      r.fail("root", "must be a symbol name");
    else if (!rootSymbol_.empty() && rootSymbol_ != doc["root"].get<std::string>())
      r.fail("root", "the root is already \"" + rootSymbol_ + "\" (from " + rootFile_ + ")");
    else {
      // Several files may name the root as long as they agree; rootFile_ then holds the last of
      // them, for messages.
      rootSymbol_ = doc["root"].get<std::string>();
      rootFile_ = file;
    }
  }
  if (!doc.contains("symbols") || !doc["symbols"].is_array()) {
    r.fail("symbols", "must be a list of symbols");
    return res;
  }
  const json& list = doc["symbols"];
  for (size_t i = 0; i < list.size(); ++i) {
    const json& s = list[i];
    // Cleared first, or a problem with an entry that has no name would be reported under the
    // symbol before it.
    r.setSymbol("");
    r.setWhere("symbols[" + std::to_string(i) + "]");
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty()) {
      r.fail("name", "every symbol needs a name");
      continue;
    }
    Symbol sym;
    sym.name = s["name"].get<std::string>();
    sym.file = file;
    r.setSymbol(sym.name);
    r.setWhere("");
    r.onlyFields(s, {"name", "class", "frames", "autoplay", "labels", "graphics", "children"});
    // The entry is still read to its end, so that its other problems are told too, but the emplace
    // at the end of the loop is skipped: the first definition stays.
    if (symbols_.count(sym.name)) r.fail("name", "defined twice (also in " + symbols_[sym.name].file + ")");
    r.text(s, "class", sym.className);
    // Must come before the labels, graphics and children, all of which are checked against
    // sym.frames.
    r.integer(s, "frames", sym.frames);
    r.flag(s, "autoplay", sym.autoplay);
    if (s.contains("labels")) {
      if (!s["labels"].is_object()) {
        r.fail("labels", "must map labels to frames");
      } else {
        for (auto& [label, f] : s["labels"].items()) {
          if (!f.is_number_integer() || f.get<long long>() < 1 || f.get<long long>() > sym.frames)
            r.fail("labels." + label, "must be a frame from 1 to " + std::to_string(sym.frames) + ", not " + f.dump());
          else
            sym.labels[label] = f.get<int>();
        }
      }
    }
    readGraphics(r, s, sym.graphics, sym.frames);
    if (s.contains("children")) {
      const json& kids = s["children"];
      if (!kids.is_array()) {
        r.fail("children", "must be a list");
      } else {
        for (size_t k = 0; k < kids.size(); ++k) {
          std::string where = "children[" + std::to_string(k) + "]";
          // Nothing in the child has been checked yet, so its kind and that of its name are tested
          // before the name goes into the place.
          if (kids[k].is_object() && kids[k].contains("name") && kids[k]["name"].is_string())
            where += " '" + kids[k]["name"].get<std::string>() + "'";
          r.setWhere(where);
          Placement p;
          readPlacement(r, kids[k], p, sym.frames);
          sym.children.push_back(std::move(p));
        }
        r.setWhere("");
      }
    }
    if (!symbols_.count(sym.name)) symbols_.emplace(sym.name, std::move(sym));
  }
  return res;
}

namespace {

std::string childRef(size_t k, const Placement& p) { return "children[" + std::to_string(k) + "] '" + p.name + "'"; }

// Null both when the key is missing and when its value is of another kind; validate() looks the
// key up itself where the two need different messages. The pointer leads into `params` and is good
// only as long as that entry stays.
const std::string* textParam(const Params& params, std::string_view key) {
  auto it = params.find(key);
  return it == params.end() ? nullptr : std::get_if<std::string>(&it->second);
}

}  // namespace

// Replaces each include by the children of the symbol it names, at the same point of the list, so
// the order around it is kept, and adds that symbol's labels. Must run when all files are loaded
// and before validate(), which does not look at includes. An include that is refused is dropped
// with an error.
LoadResult Library::resolveIncludes() {
  LoadResult res;
  // Symbols whose includes are being put in place, against a loop.
  std::set<std::string> open;
  std::function<void(Symbol&)> resolve = [&](Symbol& sym) {
    // Also ends the work for a symbol already done: its list holds no include any more, so it is
    // resolved once however many others borrow from it.
    if (std::none_of(sym.children.begin(), sym.children.end(), [](const Placement& p) { return !p.include.empty(); }))
      return;
    auto say = [&](size_t k, const std::string& what) {
      res.errors.push_back(sym.file + ": symbol '" + sym.name + "': children[" + std::to_string(k) +
                           "]: include: " + what);
    };
    open.insert(sym.name);
    std::vector<Placement> children;
    for (size_t k = 0; k < sym.children.size(); ++k) {
      const Placement& p = sym.children[k];
      if (p.include.empty()) {
        children.push_back(p);
        continue;
      }
      auto it = symbols_.find(p.include);
      if (it == symbols_.end()) {
        say(k, "unknown symbol \"" + p.include + "\"");
        continue;
      }
      Symbol& lent = it->second;
      // `open` holds the chain now being resolved. When A includes B and B includes A, it holds
      // both names as A turns up again; without the test resolve() would call itself without end.
      // A name is taken out when its symbol is finished, so two symbols may include the same one.
      if (open.count(lent.name)) {
        say(k, "\"" + lent.name + "\" includes itself");
        continue;
      }
      // Goes first, so that the children copied below already contain whatever the lent symbol
      // includes itself.
      resolve(lent);
      // Only labels and children are copied, so a class or graphics on the lent symbol would be
      // lost without a word.
      if (!lent.className.empty() || !lent.graphics.empty()) {
        say(k, "\"" + lent.name + "\" lends only its labels and children: it has no class and draws nothing");
        continue;
      }
      // Lent children keep their frame numbers, which must exist in the borrower. They are not
      // stretched: a child without "frames" in a lent symbol of 5 frames stands on frames 1 to 5
      // of a borrower with 10.
      if (lent.frames > sym.frames) {
        say(k, "\"" + lent.name + "\" has " + std::to_string(lent.frames) + " frames, more than the " +
                   std::to_string(sym.frames) + " it is included in");
        continue;
      }
      // emplace() leaves an existing label as it is and reports that, whether the label is the
      // symbol's own or came from an earlier include.
      for (const auto& [label, frame] : lent.labels)
        if (!sym.labels.emplace(label, frame).second)
          say(k, "the label \"" + label + "\" of \"" + lent.name + "\" is one of '" + sym.name + "' already");
      children.insert(children.end(), lent.children.begin(), lent.children.end());
    }
    // Put in place only after the loop, because `p` and the loop itself refer to the old list.
    sym.children = std::move(children);
    open.erase(sym.name);
  };
  for (auto& [name, sym] : symbols_) resolve(sym);
  return res;
}

// Checks what needs all symbols at once: that names exist, that placements give the params "$key"
// children ask for, that no symbol contains itself and that none builds too many clips. It changes
// nothing; the clip counts are not judged when a loop was found.
LoadResult Library::validate() const {
  LoadResult res;
  auto say = [&](const Symbol& sym, const std::string& rest) {
    res.errors.push_back(sym.file + ": symbol '" + sym.name + "': " + rest);
  };
  for (auto& [name, sym] : symbols_) {
    for (size_t k = 0; k < sym.children.size(); ++k) {
      const Placement& p = sym.children[k];
      if (!p.symbol.empty() && p.paramKey().empty() && !symbols_.count(p.symbol))
        say(sym, childRef(k, p) + ": symbol: unknown symbol \"" + p.symbol + "\"");
    }
  }

  // A child placed as "$key" takes its symbol from the params of the clip it
  // is placed in, so every placement of that clip's symbol must give `key`,
  // naming a symbol; and the root, which no placement builds, cannot have one.
  auto checkGiven = [&](const Symbol& placed, const Symbol& owner, size_t j) {
    // `q` is the placement that builds a clip of `placed`. Its params are the ones that the
    // children of `placed` will look their symbols up in, so a problem is reported at `owner`,
    // where the param has to be written.
    const Placement& q = owner.children[j];
    for (size_t k = 0; k < placed.children.size(); ++k) {
      const Placement& c = placed.children[k];
      std::string key(c.paramKey());
      if (key.empty()) continue;
      std::string forChild = childRef(k, c) + " of '" + placed.name + "' (\"" + c.symbol + "\")";
      auto it = q.params.find(key);
      const std::string* named = textParam(q.params, key);
      // `it` and `named` together tell three cases apart: the key is missing, its value is no
      // text, or the text names no symbol.
      if (it == q.params.end())
        say(owner, childRef(j, q) + ": params: gives no \"" + key + "\", which names the symbol of " + forChild);
      else if (!named)
        say(owner, childRef(j, q) + ": params." + key + ": must be a text naming the symbol of " + forChild + ", not " +
                       (std::holds_alternative<bool>(it->second) ? "a flag" : "a number"));
      else if (!symbols_.count(*named))
        say(owner, childRef(j, q) + ": params." + key + ": unknown symbol \"" + *named + "\" (for " + forChild + ")");
    }
  };
  for (auto& [name, owner] : symbols_) {
    for (size_t j = 0; j < owner.children.size(); ++j) {
      const Placement& q = owner.children[j];
      if (q.paramKey().empty()) {
        // A child with no symbol finds nothing here and is passed over, and so is an unknown
        // symbol, which the first loop has reported.
        if (auto it = symbols_.find(q.symbol); it != symbols_.end()) checkGiven(it->second, owner, j);
        continue;
      }
      // Built as whatever symbol the placements of its parent name.
      std::set<std::string> named;
      // Collects the texts that placements of the owner give for this key. If a room has a child
      // "$wall" and is placed once with wall "brick" and twice with "stone", the child is checked
      // as brick and as stone, once each.
      for (auto& [n, s] : symbols_)
        for (auto& given : s.children)
          if (given.symbol == owner.name)
            if (const std::string* t = textParam(given.params, q.paramKey()); t && symbols_.count(*t)) named.insert(*t);
      for (auto& n : named) checkGiven(symbols_.at(n), owner, j);
    }
  }
  // Null when no root is set or its name is unknown; an unknown name is reported at the end of the
  // function.
  if (const Symbol* root = symbol(rootSymbol_)) {
    for (size_t k = 0; k < root->children.size(); ++k)
      if (!root->children[k].paramKey().empty())
        say(*root, childRef(k, root->children[k]) + ": symbol: \"" + root->children[k].symbol +
                       "\" takes its symbol from the params of a placement, and the root has none");
  }

  // A symbol that contains itself, directly or further down, would never end.
  // What a clip builds depends on its symbol and, through "$key" children, on
  // the params of the placement that built it: that pair is what is followed.
  //
  // On the way the clips each pair builds are counted: itself and, over all
  // its frames, every child with what that builds. A few symbols that each
  // place the next ones several times multiply up to millions of clips: one
  // beyond kMostClips stops the start, named where it grows past the cap.
  using Node = std::pair<std::string, const Params*>;
  // Params are told apart by address, which works because the placements do not move while this
  // const function runs. Two placements with equal params are therefore two nodes.
  std::map<Node, int> state;  // 1 visiting, 2 done
  // Kept as double because the counts multiply from level to level and could overflow an integer.
  std::map<Node, double> clips;
  bool looped = false;
  std::vector<Node> trail;
  std::function<bool(const Node&)> visit = [&](const Node& node) -> bool {
    auto it = symbols_.find(node.first);
    // An unknown name has been reported above: it ends the walk here, and the caller counts it as
    // one clip.
    if (it == symbols_.end()) return true;
    int& st = state[node];
    if (st == 2) return true;
    // State 1 means the node is still on the trail, so the walk has come back to it. If door holds
    // room and room holds door, the walk from door goes door, room, door and meets the same
    // placement of room again. The first door has no params and is another node, so the message
    // says "room > door > room".
    if (st == 1) {
      std::string loop;
      for (auto t = std::find(trail.begin(), trail.end(), node); t != trail.end(); ++t) loop += t->first + " > ";
      say(it->second, "children: contains itself (" + loop + node.first + ")");
      looped = true;
      return false;
    }
    st = 1;
    trail.push_back(node);
    // Starts at 1 for the clip itself. If B places ten plain shapes it builds 1 + 10 = 11, and if
    // A places B ten times it builds 1 + 10 * 11 = 111.
    double built = 1;
    for (auto& p : it->second.children) {
      std::string target = p.symbol;
      if (!p.paramKey().empty()) {
        // A symbol visited on its own has no params, so a "$key" child has no target and counts as
        // one clip. The placements that do give the param are visited as nodes of their own and
        // counted in full.
        const std::string* named = node.second ? textParam(*node.second, p.paramKey()) : nullptr;
        target = named ? *named : "";
      }
      if (!target.empty() && !visit({target, &p.params})) break;
      auto child = clips.find({target, &p.params});
      built += child == clips.end() ? 1 : child->second;
    }
    trail.pop_back();
    state[node] = 2;
    clips[node] = built;
    return true;
  };
  // Starts from every symbol and not only from the root, so those that no placement reaches are
  // checked too.
  for (auto& [name, sym] : symbols_) visit({name, nullptr});
  // A loop breaks the walk off in the middle of a child list, which leaves the counts too low to
  // judge.
  if (!looped) {
    // A symbol has a node for each placement of it, besides the one without params; this keeps it
    // from being reported more than once.
    std::set<std::string> told;
    for (auto& [node, built] : clips) {
      if (built <= kMostClips || told.count(node.first)) continue;
      const Symbol& sym = symbols_.at(node.first);
      // Said where it grows past the cap: every child of it builds fewer.
      std::string largest;
      double most = 0;
      for (size_t k = 0; k < sym.children.size(); ++k) {
        const Placement& p = sym.children[k];
        std::string target = p.symbol;
        if (!p.paramKey().empty()) {
          const std::string* named = node.second ? textParam(*node.second, p.paramKey()) : nullptr;
          target = named ? *named : "";
        }
        auto child = clips.find({target, &p.params});
        const double n = child == clips.end() ? 1 : child->second;
        // This child is already past the cap, so the growth happened there or further down.
        // Clearing `largest` makes the outer loop pass this symbol over.
        if (n > kMostClips) {
          largest.clear();
          break;
        }
        if (n > most) most = n, largest = childRef(k, p);
      }
      if (largest.empty()) continue;
      told.insert(node.first);
      // Casting a double that does not fit in a long long is undefined, so very large counts are
      // given in words.
      auto count = [](double n) {
        return n < 1e15 ? std::to_string(static_cast<long long>(n)) : std::string("more than 1e15");
      };
      say(sym, "children: builds " + count(built) + " clips, more than the " + std::to_string(kMostClips) +
                   " one scene may build (" + largest + " alone builds " + count(most) + ")");
    }
  }
  if (!rootSymbol_.empty() && !symbols_.count(rootSymbol_))
    res.errors.push_back(rootFile_ + ": root: unknown symbol \"" + rootSymbol_ + "\"");
  return res;
}

namespace {

// Every picture graphic of a symbol, with the place a message names it by.
template <class Symbol, class Visit>
void eachPicture(Symbol& sym, Visit&& visit) {
  // Takes the list by auto& so that the visitor can change a graphic, as loadDirectories() does
  // with the picture's name.
  auto pictures = [&](auto& graphics, const std::string& where) {
    for (size_t i = 0; i < graphics.size(); ++i)
      if (graphics[i].kind == ShapeKind::Image && graphics[i].image.rfind("mem:", 0) != 0)
        visit(graphics[i], where + "graphics[" + std::to_string(i) + "]");
  };
  pictures(sym.graphics, "");
  for (size_t k = 0; k < sym.children.size(); ++k)
    pictures(sym.children[k].graphics, "children[" + std::to_string(k) + "] '" + sym.children[k].name + "': ");
}

}  // namespace

// Loads the scene files of all folders before it resolves and checks anything, so a symbol may
// refer to one from another folder. A folder or file that cannot be read is reported and the rest
// go on, so the result can hold problems from every step.
LoadResult Library::loadDirectories(const std::vector<std::string>& dirs) {
  LoadResult res;
  namespace fs = std::filesystem;
  std::error_code ec;
  // The symbols each folder brought, for its pictures.
  std::vector<std::vector<std::string>> brought(dirs.size());
  for (size_t d = 0; d < dirs.size(); ++d) {
    const std::string& dir = dirs[d];
    std::vector<fs::path> files;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
      if (it->path().extension() == ".json") files.push_back(it->path());
    if (ec) {
      res.errors.push_back(dir + ": cannot read the scene folder: " + ec.message());
      continue;
    }
    if (files.empty()) {
      res.errors.push_back(dir + ": no scene files (*.json)");
      continue;
    }
    // A directory is listed in no fixed order. Sorting settles which file is read first, and with
    // it which of two definitions of a symbol is kept.
    std::sort(files.begin(), files.end());
    // The names known before this folder is read; what is new afterwards was brought by it. A
    // symbol defined again here stays with the folder that had it first.
    const std::set<std::string> before = [&] {
      std::set<std::string> names;
      for (auto& [name, sym] : symbols_) names.insert(name);
      return names;
    }();
    for (auto& f : files) {
      std::string text, why;
      if (readTextFile(f.string(), text, why) != FileRead::Read) {
        // `why` is empty only for Missing: the file was listed above but was not there when it was
        // read.
        res.errors.push_back(f.string() + ": " + (why.empty() ? "is gone" : why));
        continue;
      }
      auto r = loadText(f.string(), text);
      res.errors.insert(res.errors.end(), r.errors.begin(), r.errors.end());
    }
    for (auto& [name, sym] : symbols_)
      if (!before.count(name)) brought[d].push_back(name);
  }
  // Has to come before validate(), which expects the lent children in place, and before the
  // pictures, so that the copies made for a borrower are checked as well.
  auto included = resolveIncludes();
  res.errors.insert(res.errors.end(), included.errors.begin(), included.errors.end());
  auto v = validate();
  res.errors.insert(res.errors.end(), v.errors.begin(), v.errors.end());
  const fs::path shared = assetDir.empty() ? fs::path() : fs::weakly_canonical(fs::path(assetDir) / "images", ec);
  for (size_t d = 0; d < dirs.size(); ++d) {
    // Pictures live in images/ beside the scene folder.
    const fs::path images = fs::path(dirs[d]).parent_path() / "images";
    // Made canonical like `shared`, so that links and dots in a path do not make one folder look
    // like two.
    const fs::path full = fs::weakly_canonical(fs::absolute(images, ec), ec);
    const bool elsewhere = !assetDir.empty() && full != shared;
    for (const std::string& name : brought[d]) {
      Symbol& sym = symbols_.at(name);
      eachPicture(sym, [&](Graphic& g, const std::string& where) {
        if (!fs::is_regular_file(images / g.image, ec))
          res.errors.push_back(sym.file + ": symbol '" + sym.name + "': " + where + ": image: no picture \"" + g.image +
                               "\" in " + images.string());
        else if (elsewhere)
          g.image = (full / g.image).generic_string();
      });
    }
  }
  return res;
}

const Symbol* Library::symbol(const std::string& name) const {
  auto it = symbols_.find(name);
  return it == symbols_.end() ? nullptr : &it->second;
}

// Adds a symbol from code and replaces one of the same name, where loadText() would keep the
// first. Nothing is checked here. The name is copied first because `s` is moved from.
void Library::addSymbol(Symbol s) {
  std::string n = s.name;
  symbols_[n] = std::move(s);
}

// Registering a class name again replaces its factory. Clips that are already built keep the
// behaviour they have, since attach() runs only while a clip is created.
void Library::registerBehaviour(const std::string& className, BehaviourFactory f) {
  behaviours_[className] = std::move(f);
}

// Gives a clip the behaviour of its class. A class name without a factory is no error: the clip
// then has no behaviour. While bare_ is above 0, nothing is attached to the clips being built.
void Library::attach(Clip& c) {
  if (c.className().empty() || bare_ > 0) return;
  auto it = behaviours_.find(c.className());
  if (it == behaviours_.end() || !it->second) return;
  c.setBehaviour(it->second(c));
}

// Builds a clip of the named symbol with the children of frame 1, or returns null for an unknown
// name. The behaviour is attached after the children are built, and the first frame actions are
// only marked as pending. The clip is not put into a parent here.
ClipPtr Library::create(const std::string& symbolName, const Params& params) {
  const Symbol* sym = symbol(symbolName);
  if (!sym) return nullptr;
  auto c = std::make_shared<Clip>(sym, this);
  c->params_ = params;  // before the children, which may be named by them
  // Goes from frame 0, which no placement covers, to frame 1, so everything placed on frame 1
  // counts as newly entered.
  c->pendingKids_ = c->syncChildren(0, 1);
  c->initPending_ = true;
  attach(*c);
  return c;
}

// Builds the clip for one placement. `parentParams` belong to the clip it is placed in and serve
// only to look up the symbol of a "$key" child; the new clip gets p.params. Returns null when the
// param is missing, is no text or names an unknown symbol, so callers must test the result.
ClipPtr Library::instantiate(const Placement& p, const Params& parentParams) {
  ClipPtr c;
  if (!p.paramKey().empty()) {
    auto given = parentParams.find(p.paramKey());
    const std::string* name = given == parentParams.end() ? nullptr : std::get_if<std::string>(&given->second);
    if (!name) return nullptr;
    c = create(*name, p.params);
    if (!c) return nullptr;
  } else if (!p.symbol.empty()) {
    c = create(p.symbol, p.params);
    if (!c) return nullptr;
  } else {
    // A child without a symbol has no class either, so attach() is not called. It does not go
    // through create(), and its params and pending mark are set here instead.
    c = std::make_shared<Clip>(nullptr, this);
    c->graphics = p.graphics;
    c->params_ = p.params;
    c->initPending_ = true;
  }
  // Set after create(), so the factory of a behaviour runs before the clip has the name and pose
  // of its placement.
  c->setName(p.name);
  c->x = p.x;
  c->y = p.y;
  c->scaleX = p.scaleX;
  c->scaleY = p.scaleY;
  c->rotation = p.rotation;
  c->alpha = p.alpha;
  c->visible = p.visible;
  c->filters = p.filters;
  return c;
}

// Runs what create() and instantiate() left pending. As a step of its own it lets the caller put
// the clip in place first.
void Library::runFrameActions(Clip& c) { c.runInitialActions(); }

}  // namespace platform

#pragma once
// The scene content as plain data: symbols (timelines) with their frames,
// labels, drawn graphics and child placements. Loaded from assets/ by the
// Library; see docs/scene-format.md.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/geometry.hpp"

namespace platform {

enum class ShapeKind { Rect, Ellipse, Line, Polygon, Text, Image };

struct Graphic {
  ShapeKind kind = ShapeKind::Rect;
  int firstFrame = 1, lastFrame = 1 << 30;  // frames of the clip it is drawn on
  double x = 0, y = 0, w = 0, h = 0;        // box (rect, ellipse, text, image)
  double radius = 0;                        // rounded corners of a rect
  std::vector<Point> points;                // line and polygon
  std::optional<Color> fill;
  std::optional<Color> stroke;
  double strokeWidth = 1;
  bool drawn = true;  // false: a hit area, measured but not drawn
  // Text.
  std::string text;
  double fontSize = 20;
  Color textColor{0, 0, 0, 255};
  std::string align = "left";  // left, center, right
  bool bold = false;
  // Picture: a file under assets/images.
  std::string image;
  bool smoothing = true;

  bool onFrame(int f) const { return f >= firstFrame && f <= lastFrame; }
  Rect bounds() const;  // in the clip's own coordinates
  bool operator==(const Graphic&) const = default;
};

struct Filter {
  enum class Kind { Glow, Blur } kind = Kind::Glow;
  Color color{255, 255, 160, 255};
  double blurX = 6, blurY = 6, strength = 2;
  bool inner = false;
  bool operator==(const Filter&) const = default;
};

// The transform of a child at a key frame of its parent.
struct KeyPose {
  int frame = 1;
  std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
  bool operator==(const KeyPose&) const = default;
};

// A component parameter that a placement gives the clip it builds: a text, a
// number or a flag.
using ParamValue = std::variant<std::string, double, bool>;
using Params = std::map<std::string, ParamValue, std::less<>>;

struct Placement {
  std::string name;    // instance name; may be empty
  std::string symbol;  // symbol to instantiate; empty for an inline clip
  int firstFrame = 1, lastFrame = 1;
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
  std::vector<Filter> filters;
  std::vector<KeyPose> keys;      // motion between key frames (linear)
  std::vector<Graphic> graphics;  // inline clip content
  Params params;                  // kept on the built clip
  // Set, this is no child: the children and labels of the symbol it names
  // stand here instead (Library::resolveIncludes), as if written here.
  std::string include;
  bool onFrame(int f) const { return f >= firstFrame && f <= lastFrame; }
  // A symbol written "$key" is named by the param `key` of the clip the child
  // is placed in; paramKey() is that key, empty for a plain symbol name.
  std::string_view paramKey() const {
    return symbol.size() > 1 && symbol[0] == '$' ? std::string_view(symbol).substr(1) : std::string_view();
  }
  bool operator==(const Placement&) const = default;
};

struct Symbol {
  std::string name;
  std::string className;  // behaviour attached from code; may be empty
  std::string file;       // where it was defined, for messages
  int frames = 1;
  bool autoplay = true;  // a clip of several frames plays unless told to stop
  std::map<std::string, int> labels;
  std::vector<Graphic> graphics;
  std::vector<Placement> children;
  bool operator==(const Symbol&) const = default;
};

}  // namespace platform

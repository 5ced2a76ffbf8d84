#pragma once
// What decoding a picture will cost, known before any pixel is made, and the
// size it is decoded at.
//
// A PNG or JPEG says its size in its header: one larger than the budget is
// refused before it is unpacked. An SVG is read here first (its width,
// height and viewBox, and every element): one that says no size, is not
// well-formed XML or holds more elements, path commands or numbers than the
// budget is refused; its raster is made smaller (its proportions kept) until
// its sides and pixels fit and the work of rasterising it, estimated from
// the boxes its shapes cover, the pieces its curves and strokes are cut into
// and the dashes of its strokes, is within the budget; when even an eighth
// of the size is too much, it is refused. A rasteriser cannot be stopped
// half-way, so this is what bounds the time and the memory of one decode.
//
// The rasteriser is given the document as it was measured here (elements
// and their attributes only, written out afresh), so that it cannot see
// what this reading did not (a tag inside a comment, a CDATA section or an
// attribute value).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class PictureFormat { Png, Jpeg, Svg, Unknown };

struct PictureBudget {
  std::size_t maxBytes = 16u << 20;                    // the file
  int maxSide = 8192;                                  // a side of the raster
  std::int64_t maxPixels = std::int64_t(4096) * 4096;  // the raster (64 MB)
  // SVG documents.
  int maxElements = 20000;
  int maxDepth = 100;  // elements inside one another
  int maxPathCommands = 100000;
  int maxNumbers = 400000;  // coordinates of paths and point lists
  // Straight pieces the outlines of one raster are cut into, strokes, joins
  // and dashes included: what the rasteriser's memory grows with.
  double maxEdges = 2e6;
  // Work of one raster in pixels touched (one pixel covered by one shape is
  // 1; each shape also passes every row of the raster, and every edge costs
  // a few dozen on each row it spans): at most a few seconds of one core,
  // and about twice what the house's busiest wall costs at 3840 x 2560.
  double maxWork = 4e8;
  int maxJpegScans = 64;  // a progressive JPEG passes the whole picture once a scan
};

// What an SVG document costs at one raster size.
struct SvgCost {
  int elements = 0, depth = 0, pathCommands = 0, numbers = 0;
  double edges = 0, work = 0;
};

struct PicturePlan {
  PictureFormat format = PictureFormat::Unknown;
  double ownWidth = 0, ownHeight = 0;  // the size the picture says it has
  int width = 0, height = 0;           // the raster to make
  std::string svg;                     // an SVG: the document the rasteriser gets
  SvgCost cost;                        // an SVG: at that raster
  // An SVG: the box in its own pixels that each shape element can touch,
  // its stroke's reach included, in the order of the document (a shape
  // that draws nothing has an empty one: x0 > x1).
  struct ShapeBox {
    double x0, y0, x1, y1;
  };
  std::vector<ShapeBox> shapeBoxes;
  std::string error;  // why it cannot be decoded; empty when it can
  bool ok() const { return error.empty(); }
};

// The kind of picture the bytes begin as.
PictureFormat pictureFormat(std::string_view bytes);

// Plans the decode of `bytes`: at `wantWidth` pixels wide, the height
// following the picture's proportions (0: at the picture's own size). A PNG
// or JPEG is always its own size.
PicturePlan planPicture(std::string_view bytes, int wantWidth, const PictureBudget& budget);

// The plan's SVG document written again for the rows [y0, y0 + rows) of
// its raster (plan.width x plan.height) alone: the root sized to those
// rows (a hair short of them, so that a rasteriser rounding its size up
// makes `rows` rows at the whole raster's scale) and its viewBox moved to
// them, and of the shapes only those that can touch them. Rasterised at
// plan.width x `rows`, it gives those rows of the whole raster. Empty when
// the document cannot be cut so (its viewBox is not of its size's
// proportions).
std::string svgRowsDocument(const PicturePlan& plan, int y0, int rows);

}  // namespace platform

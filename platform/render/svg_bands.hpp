#pragma once
// An SVG rasterised a band of rows at a time, so that a large raster (a wall
// at the size of a big window) is made over several frames instead of
// stalling one. Each band is rasterised by SDL_image from the file's text
// with its root element cut down to those rows: the pixels are those of the
// whole raster, but for a level or two on the edges of a few shapes (the
// rasteriser's rounding). The cost of a band is its rows' share of the whole
// and the reading of the file's shapes, which every band repeats.
//
// Bands need the picture's size in pixels on its root (plain or "px"
// numbers, with a viewBox of the same proportions or none), as every
// picture of the game has; any other SVG is rasterised whole, in one band.
#include <memory>
#include <string>

struct SDL_Surface;

namespace platform::paint {

class SvgBands {
 public:
  // The SVG at `path`, to be rasterised `width` pixels wide (its height
  // following its proportions). Null, with the reason in `error`, when the
  // file cannot be read.
  static std::unique_ptr<SvgBands> open(const std::string& path, int width, std::string* error = nullptr);

  int width() const { return width_; }
  // The raster's height; 0 until the first band when it is made whole.
  int height() const { return height_; }
  // Whether it can be made in bands of any height (else one band makes it all).
  bool banded() const { return banded_; }

  // Rasterises rows [y0, y0 + rows) (all of it when not banded): an
  // RGBA32 surface `width` wide and at least `rows` high whose first
  // `rows` rows are those rows, which the caller frees. Null, with the
  // reason in `error`, when SDL_image cannot.
  SDL_Surface* rows(int y0, int rows, std::string* error = nullptr);

 private:
  SvgBands() = default;
  std::string path_;
  std::string before_, after_;  // the text around the root's start tag
  std::string rootAttributes_;  // its attributes but the size and the viewBox
  double outerW_ = 0, outerH_ = 0;  // the root's size
  double viewX_ = 0, viewY_ = 0, viewW_ = 0, viewH_ = 0;
  int width_ = 0, height_ = 0;
  bool banded_ = false;
};

}  // namespace platform::paint

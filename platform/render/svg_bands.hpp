#pragma once
// An SVG rasterised a band of rows at a time, so that a large raster (a wall
// at the size of a big window) is made over several frames instead of
// stalling one. The picture is planned as every picture is (its size and
// cost within the budget, see picture_budget.hpp); each band is then
// rasterised by SDL_image from the planned document cut down to those rows
// and to the shapes that can touch them (svgRowsDocument). The pixels are
// those of the whole raster, but on the soft edges of a few shapes, which
// the rasteriser's rounding may move by one of the five sub-rows it
// samples a row with; the bands together cost about what the whole raster
// does.
//
// A document that cannot be cut so (a viewBox of other proportions than its
// size) is rasterised whole, in one band.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/picture_budget.hpp"

struct SDL_Surface;

namespace platform::paint {

class SvgBands {
 public:
  // The SVG at `path`, planned `width` pixels wide (its height following
  // its proportions; both smaller when the budget says so). Null, with the
  // reason in `error`, when it cannot be read or planned.
  static std::unique_ptr<SvgBands> open(const std::string& path, int width, std::string* error = nullptr,
                                        const PictureBudget& budget = {});

  int width() const { return plan_.width; }
  int height() const { return plan_.height; }
  // Whether it can be made in bands of any height (else one band makes it all).
  bool banded() const { return banded_; }
  // What rasterising rows [y0, y0 + rows) costs, in units of one pixel
  // covered by one shape: the shapes whose box meets a row each pass it
  // and cover their box's width of it, and every pixel is converted once.
  // Rows of many shapes cost more than rows of few.
  double work(int y0, int rows) const;

  // Rasterises rows [y0, y0 + rows) (all of it when not banded): an
  // RGBA32 surface width() wide and at least `rows` high whose first
  // `rows` rows are those rows, which the caller frees. Null, with the
  // reason in `error`, when SDL_image cannot.
  SDL_Surface* rows(int y0, int rows, std::string* error = nullptr) const;

 private:
  SvgBands() = default;
  PicturePlan plan_;
  bool banded_ = false;
  std::vector<double> work_;  // work of the rows above each row, and of all at the end
};

}  // namespace platform::paint

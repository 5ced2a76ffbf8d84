/*
 * Rasterises an SVG picture at a fixed width, either a band of rows at a time or whole, and
 * estimates what any range of rows costs. open() reads and plans the file, then sums the estimated
 * work down the rows; work() and rows() only read what it stored. A failure comes back as a null
 * pointer, with the reason in `error` if one was given.
 */
#include "platform/render/svg_bands.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/core/file_text.hpp"

namespace platform::paint {

std::unique_ptr<SvgBands> SvgBands::open(const std::string& path, int width, std::string* error,
                                         const PictureBudget& budget) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::unique_ptr<SvgBands>();
  };
  if (width <= 0) return fail("no width to rasterise at");
  std::string bytes, why;
  if (readTextFile(path, bytes, why, budget.maxBytes) != FileRead::Read)
    return fail(why.empty() ? "no such file" : why);
  std::unique_ptr<SvgBands> b(new SvgBands());
  b->plan_ = planPicture(bytes, width, budget);
  if (!b->plan_.ok()) return fail(b->plan_.error);
  if (b->plan_.format != PictureFormat::Svg) return fail("not an SVG picture");
  // Asks for one row as a trial: an empty document means the picture can't be split, and rows()
  // then rasterises all of it whatever rows are asked for.
  b->banded_ = !svgRowsDocument(b->plan_, 0, 1).empty();
  // The work of each row, summed from the top: every shape passes the rows
  // its box meets (a few units each) and covers its box's width of them.
  const PicturePlan& plan = b->plan_;
  const int H = plan.height;
  const double W = plan.width, scale = plan.width / plan.ownWidth;
  constexpr double kPass = 8;
  std::vector<double> perRow(std::size_t(H) + 1, 0.0);
  for (const PicturePlan::ShapeBox& box : plan.shapeBoxes) {
    // Written as a negation so that a NaN edge is skipped along with an empty box.
    if (!(box.x0 <= box.x1)) continue;
    const double width = std::clamp((box.x1 - box.x0) * scale, 0.0, W) + kPass;
    const int r0 = std::clamp(static_cast<int>(std::floor(box.y0 * scale)) - 1, 0, H);
    const int r1 = std::clamp(static_cast<int>(std::ceil(box.y1 * scale)) + 1, 0, H);
    // Only the ends of a shape's span are marked, and the running sum below fills it in. At scale
    // 1, a box 92 wide from y 3 to 5 adds 100 at row 2 and takes it off at row 6.
    perRow[r0] += width;
    perRow[r1] -= width;
  }
  b->work_.assign(std::size_t(H) + 1, 0.0);
  double running = 0;
  for (int y = 0; y < H; ++y) {
    running += perRow[y];
    b->work_[y + 1] = b->work_[y] + running + W;
  }
  return b;
}

double SvgBands::work(int y0, int rows) const {
  const int H = static_cast<int>(work_.size()) - 1;
  if (H <= 0) return 0;
  const int a = std::clamp(y0, 0, H), z = std::clamp(y0 + rows, 0, H);
  return work_[z] - work_[a];
}

// The caller frees the surface, which may be a row or two taller than asked.
SDL_Surface* SvgBands::rows(int y0, int rows, std::string* error) const {
  // One row more than asked, so that the rasteriser's rounding never
  // leaves the last one out.
  const std::string text = banded_ ? svgRowsDocument(plan_, y0, rows + 1) : std::string();
  const std::string& src = banded_ ? text : plan_.svg;
  const int wantH = banded_ ? rows + 1 : plan_.height;
  SDL_RWops* rw = SDL_RWFromConstMem(src.data(), static_cast<int>(src.size()));
  SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, plan_.width, wantH) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!s) {
    if (error) *error = IMG_GetError();
    return nullptr;
  }
  if (s->w < plan_.width || s->h < (banded_ ? rows : plan_.height) || s->w > plan_.width + 1 || s->h > wantH + 1) {
    if (error)
      *error = "rasterised at " + std::to_string(s->w) + " x " + std::to_string(s->h) + " pixels instead of " +
               std::to_string(plan_.width) + " x " + std::to_string(banded_ ? rows : plan_.height);
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

}  // namespace platform::paint

/*
 * Turns polygons and untextured triangles into one-pixel-high rectangles and hands each colour to
 * SDL in one call. Both public fills store the target size, which the row builders clip against,
 * empty the row list, collect rows and end in fillRows, which sorts, joins and draws them. The
 * vectors are members that are cleared between uses, so their capacity is reused. A row covers x0
 * up to but not including x1.
 */
#include "platform/render/pixel_rows.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::paint {

void PixelRows::fillPolygon(SDL_Renderer* r, const V2* p, std::size_t n, SDL_Color col, int w, int h) {
  w_ = w;
  h_ = h;
  rows_.clear();
  polygonRows(p, n);
  fillRows(r, col);
}

void PixelRows::fillTriangles(SDL_Renderer* r, const Mesh& mesh, int w, int h) {
  w_ = w;
  h_ = h;
  const auto& v = mesh.verts;
  const auto& idx = mesh.idx;
  auto same = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  for (std::size_t t = 0; t + 2 < idx.size();) {
    const SDL_Color col = v[idx[t]].color;
    rows_.clear();
    // The first triangle always matches its own colour, so t advances on each outer pass. Only a
    // triangle's first vertex is asked for its colour.
    for (; t + 2 < idx.size() && same(v[idx[t]].color, col); t += 3) {
      V2 tri[3];
      bool finite = true;
      for (int k = 0; k < 3; ++k) {
        const SDL_FPoint& q = v[idx[t + k]].position;
        tri[k] = {q.x, q.y};
        finite = finite && std::isfinite(q.x) && std::isfinite(q.y);
      }
      if (finite) triangleRows(tri[0], tri[1], tri[2]);
    }
    fillRows(r, col);
  }
}

void PixelRows::addRow(int y, float left, float right) {
  // Both ends round to the first pixel whose centre is at or right of the edge, so neighbours
  // sharing an edge neither overlap nor leave a gap: 2.3 to 5.5 gives pixels 2, 3 and 4.
  int x0 = std::max(0, static_cast<int>(std::ceil(left - 0.5f)));
  int x1 = std::min(w_, static_cast<int>(std::ceil(right - 0.5f)));
  if (x1 > x0) rows_.push_back({y, x0, x1});
}

// Pixel rows a polygon (even-odd) covers, added to `rows_`.
void PixelRows::polygonRows(const V2* p, std::size_t n) {
  // Reads p[0] at once, so n must be at least 1.
  float top = p[0].y, bottom = top;
  for (std::size_t i = 1; i < n; ++i) {
    top = std::min(top, p[i].y);
    bottom = std::max(bottom, p[i].y);
  }
  const int y0 = std::max(0, static_cast<int>(std::ceil(top - 0.5f)));
  const int y1 = std::min(h_, static_cast<int>(std::ceil(bottom - 0.5f)));
  for (int y = y0; y < y1; ++y) {
    const float cy = y + 0.5f;
    crossings_.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const V2& a = p[i];
      const V2& b = p[(i + 1) % n];
      // Exactly one end may be at or above the centre line. Crossings therefore come in pairs,
      // even through a vertex, and a horizontal edge never reaches the division.
      if ((a.y <= cy) != (b.y <= cy)) crossings_.push_back(a.x + (cy - a.y) / (b.y - a.y) * (b.x - a.x));
    }
    std::sort(crossings_.begin(), crossings_.end());
    for (std::size_t k = 0; k + 1 < crossings_.size(); k += 2) addRow(y, crossings_[k], crossings_[k + 1]);
  }
}

// Pixel rows a triangle covers, added to `rows_`.
void PixelRows::triangleRows(V2 a, V2 b, V2 c) {
  if (b.y < a.y) std::swap(a, b);
  if (c.y < b.y) std::swap(b, c);
  if (b.y < a.y) std::swap(a, b);
  // A flat triangle holds no rows and would make longSlope divide by zero.
  if (!(c.y > a.y)) return;
  const int y0 = std::max(0, static_cast<int>(std::ceil(a.y - 0.5f)));
  const int y1 = std::min(h_, static_cast<int>(std::ceil(c.y - 0.5f)));
  const float longSlope = (c.x - a.x) / (c.y - a.y);
  for (int y = y0; y < y1; ++y) {
    const float cy = y + 0.5f;
    const float xl = a.x + (cy - a.y) * longSlope;
    // The centre lies at or below a and above c: on a-b when above b
    // (b below it, so b.y > a.y), else on b-c (c below it).
    const float xs =
        cy < b.y ? a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y) : b.x + (cy - b.y) * (c.x - b.x) / (c.y - b.y);
    addRow(y, std::min(xl, xs), std::max(xl, xs));
  }
}

// Fills `rows_` in one colour: rows that overlap are joined first, so that
// a pixel two triangles share is blended once.
void PixelRows::fillRows(SDL_Renderer* r, SDL_Color col) {
  if (rows_.empty() || col.a == 0) return;
  std::sort(rows_.begin(), rows_.end());
  spans_.clear();
  Row cur = rows_[0];
  // Runs one step past the end to push the last span. Rows 2 to 5 and 4 to 8 on one y become 2 to
  // 8; merely touching rows join too.
  for (std::size_t i = 1; i <= rows_.size(); ++i) {
    if (i < rows_.size() && rows_[i].y == cur.y && rows_[i].x0 <= cur.x1) {
      cur.x1 = std::max(cur.x1, rows_[i].x1);
      continue;
    }
    spans_.push_back({cur.x0, cur.y, cur.x1 - cur.x0, 1});
    if (i < rows_.size()) cur = rows_[i];
  }
  SDL_SetRenderDrawBlendMode(r, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, col.r, col.g, col.b, col.a);
  SDL_RenderFillRects(r, spans_.data(), static_cast<int>(spans_.size()));
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

}  // namespace platform::paint

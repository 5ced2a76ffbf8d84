#pragma once
// Shapes as rows of whole pixels, for SDL's software renderer. Its triangles
// are slow (a blended one goes through a scratch surface of its own) and may
// leave cracks along shared edges; there, shapes become the rows of pixels
// whose centres lie inside, each pixel once, drawn with SDL's fast fill.
#include <SDL.h>

#include <cstddef>
#include <vector>

#include "platform/render/mesh.hpp"

namespace platform::paint {

class PixelRows {
 public:
  // Fills a polygon (even-odd) in one colour, within a target of w x h.
  void fillPolygon(SDL_Renderer* r, const V2* p, std::size_t n, SDL_Color col, int w, int h);
  // Fills the untextured triangles of `mesh`, a run of one colour at a time.
  void fillTriangles(SDL_Renderer* r, const Mesh& mesh, int w, int h);

 private:
  struct Row {
    int y, x0, x1;
    bool operator<(const Row& o) const { return y != o.y ? y < o.y : x0 < o.x0; }
  };
  void addRow(int y, float left, float right);
  void polygonRows(const V2* p, std::size_t n);
  void triangleRows(V2 a, V2 b, V2 c);
  void fillRows(SDL_Renderer* r, SDL_Color col);

  int w_ = 0, h_ = 0;
  std::vector<Row> rows_;
  std::vector<SDL_Rect> spans_;
  std::vector<float> crossings_;
};

}  // namespace platform::paint

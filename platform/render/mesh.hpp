#pragma once
// Shapes as triangles. Rectangles, ellipses, lines and polygons become
// outlines in target pixels; an outline is filled by ear clipping or stroked
// as strips with round joins, with an edge that fades out over one pixel
// when asked. The triangles go out in one SDL_RenderGeometry call per batch.
#include <SDL.h>

#include <cmath>
#include <vector>

#include "platform/core/geometry.hpp"
#include "platform/core/scene_data.hpp"

namespace platform::paint {

// A point or a direction in target pixels.
struct V2 {
  float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
inline float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }

V2 toDevice(const Transform& m, double x, double y);
// Uniform stand-in for the scale of a transform (stroke widths, font sizes).
double meanScale(const Transform& m);
// Largest stretch of a transform (how finely curves must be cut).
double maxScale(const Transform& m);
Transform translation(double dx, double dy);
SDL_Color withAlpha(Color c, double alpha);

// Triangles in target pixels, each vertex with its colour and texture place.
struct Mesh {
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;

  int add(V2 p, SDL_Color c, float u = 0, float v = 0) {
    verts.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{u, v}});
    return static_cast<int>(verts.size()) - 1;
  }
  void tri(int a, int b, int c) {
    idx.push_back(a);
    idx.push_back(b);
    idx.push_back(c);
  }
  void quad(int a, int b, int c, int d) {
    tri(a, b, c);
    tri(a, c, d);
  }
  bool empty() const { return idx.empty(); }
  void clear() {
    verts.clear();
    idx.clear();
  }
};

// Fills a polygon given in target pixels. With `aa` its edge fades out over
// one pixel centred on the outline.
void fillPolygon(Mesh& m, std::vector<V2> p, SDL_Color col, bool aa);
// Strokes a path given in target pixels, `width` pixels wide, with round
// joins and caps.
void strokePath(Mesh& m, std::vector<V2> p, bool closed, float width, SDL_Color col, bool aa);

// Outlines of a graphic through M, in target pixels: a (rounded) rectangle,
// an ellipse, or the points of a line or polygon.
std::vector<V2> rectOutline(const Graphic& g, const Transform& M);
std::vector<V2> ellipseOutline(const Graphic& g, const Transform& M);
std::vector<V2> pointsOutline(const Graphic& g, const Transform& M);
// The graphic's stroke width in target pixels.
float strokeDeviceWidth(const Graphic& g, const Transform& M);

}  // namespace platform::paint

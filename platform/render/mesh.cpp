/*
 * Turns outlines in device pixels into triangles appended to a Mesh. Graphics pass through a
 * transform to become point lists, which are then filled or stroked; a stroke adds strips for its
 * runs and calls the fill for round discs. Points are cleaned of duplicates first, since
 * directions and normals need edges of some length. Indices are offset by the vertices already
 * present, so many shapes can share one mesh.
 */
#include "platform/render/mesh.hpp"

#include <algorithm>

namespace platform::paint {

V2 toDevice(const Transform& m, double x, double y) {
  Point p = m.apply({x, y});
  return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

// The square root of the area scale: a stretch of 2 by 8 gives 4, where maxScale gives 8. A
// mirrored transform has a negative determinant, hence the abs.
double meanScale(const Transform& m) { return std::sqrt(std::abs(m.a * m.d - m.b * m.c)); }
double maxScale(const Transform& m) { return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)); }

Transform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }

// The product is clamped before the cast, so alpha 200 times 1.5 becomes 255 instead of wrapping
// round.
SDL_Color withAlpha(Color c, double alpha) {
  double a = std::clamp(c.a * alpha, 0.0, 255.0);
  return {c.r, c.g, c.b, static_cast<Uint8>(std::lround(a))};
}

namespace {

// Twice the signed area of triangle o, a, b; the sign tells which way the corner turns.
float cross(V2 o, V2 a, V2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
// A vector of almost no length gives zero rather than a division by zero.
V2 normalized(V2 v) {
  float l = std::sqrt(dot(v, v));
  return l > 1e-12f ? V2{v.x / l, v.y / l} : V2{0, 0};
}
V2 leftOf(V2 d) { return {-d.y, d.x}; }

// Pieces of a circle needed for a curve of radius r (device pixels) to stay
// within a fifth of a pixel of the true curve.
int arcSegments(double r, double angle) {
  // The floor keeps the division below away from zero. A chord spanning angle t strays r(1 -
  // cos(t/2)) from its arc, which is solved here for 0.2: radius 10 gives a step of about 0.4, so
  // 16 pieces for a full circle.
  if (r < 0.5) r = 0.5;
  double step = 2 * std::acos(std::max(-1.0, 1 - 0.2 / r));
  if (step <= 1e-6) step = 1e-6;
  return std::clamp(static_cast<int>(std::ceil(angle / step)), 2, 256);
}

// Drops points that are not finite or lie within a thousandth of a pixel of the last one kept; the
// limit is compared as a squared length.
void dedupe(std::vector<V2>& p, bool closed) {
  std::vector<V2> out;
  out.reserve(p.size());
  for (V2 q : p) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) continue;
    if (!out.empty()) {
      V2 d = q - out.back();
      if (dot(d, d) < 1e-6f) continue;
    }
    out.push_back(q);
  }
  if (closed) {
    // A closed path joins its last point to its first by itself, so repeats of the first at the
    // end would make an edge of no length.
    while (out.size() > 1) {
      V2 d = out.back() - out.front();
      if (dot(d, d) >= 1e-6f) break;
      out.pop_back();
    }
  }
  p.swap(out);
}

// Shoelace sum. With y pointing down, a positive area means clockwise on screen; callers use the
// sign to handle either winding.
double signedArea(const std::vector<V2>& p) {
  double a = 0;
  for (std::size_t i = 0, n = p.size(); i < n; ++i) {
    const V2& u = p[i];
    const V2& v = p[(i + 1) % n];
    a += double(u.x) * v.y - double(v.x) * u.y;
  }
  return a / 2;
}

// Points on an edge count as inside, so an ear that merely touches another corner is held back.
bool insideTriangle(V2 q, V2 a, V2 b, V2 c, float s) {
  return cross(a, b, q) * s >= 0 && cross(b, c, q) * s >= 0 && cross(c, a, q) * s >= 0;
}

// Triangles of a simple polygon, as index triples, by ear clipping. A polygon
// that crosses itself gets a fan for what cannot be clipped.
std::vector<int> triangulate(const std::vector<V2>& p, double area) {
  std::vector<int> out;
  const int n = static_cast<int>(p.size());
  if (n < 3) return out;
  // Multiplying a cross product by s makes a convex corner positive whichever way the outline
  // winds.
  const float s = area > 0 ? 1.f : -1.f;
  bool convex = true;
  for (int i = 0; i < n && convex; ++i)
    if (cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) * s < 0) convex = false;
  if (convex) {
    for (int i = 1; i + 1 < n; ++i) out.insert(out.end(), {0, i, i + 1});
    return out;
  }
  // The corners not yet cut off, as indices into p. Each ear removes its middle corner until three
  // remain, so n corners give n - 2 triangles.
  std::vector<int> ring(n);
  for (int i = 0; i < n; ++i) ring[i] = i;
  while (ring.size() > 3) {
    bool clipped = false;
    const std::size_t m = ring.size();
    for (std::size_t i = 0; i < m; ++i) {
      int a = ring[(i + m - 1) % m], b = ring[i], c = ring[(i + 1) % m];
      if (cross(p[a], p[b], p[c]) * s <= 0) continue;  // reflex or flat corner
      bool blocked = false;
      for (int q : ring) {
        if (q == a || q == b || q == c) continue;
        if (insideTriangle(p[q], p[a], p[b], p[c], s)) {
          blocked = true;
          break;
        }
      }
      if (blocked) continue;
      out.insert(out.end(), {a, b, c});
      ring.erase(ring.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    // A full round without an ear would repeat for ever, so the remaining ring is fanned from its
    // first corner and the loop ends.
    if (!clipped) {
      for (std::size_t i = 1; i + 1 < ring.size(); ++i) out.insert(out.end(), {ring[0], ring[i], ring[i + 1]});
      return out;
    }
  }
  out.insert(out.end(), {ring[0], ring[1], ring[2]});
  return out;
}

std::vector<V2> circlePoints(V2 c, float r) {
  int segs = arcSegments(r, 2 * M_PI);
  std::vector<V2> p(segs);
  for (int i = 0; i < segs; ++i) {
    double t = 2 * M_PI * i / segs;
    p[i] = {c.x + r * float(std::cos(t)), c.y + r * float(std::sin(t))};
  }
  return p;
}

}  // namespace

void fillPolygon(Mesh& m, std::vector<V2> p, SDL_Color col, bool aa) {
  if (col.a == 0) return;
  dedupe(p, true);
  const int n = static_cast<int>(p.size());
  if (n < 3) return;
  double area = signedArea(p);
  // An outline squeezed flat has no inside and no reliable winding for the normals below.
  if (std::abs(area) < 1e-4) return;
  std::vector<int> tris = triangulate(p, area);
  const int base = static_cast<int>(m.verts.size());
  if (!aa) {
    for (V2 q : p) m.add(q, col);
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) m.tri(base + tris[i], base + tris[i + 1], base + tris[i + 2]);
    return;
  }
  const float s = area > 0 ? 1.f : -1.f;
  std::vector<V2> edgeNormal(n);
  for (int i = 0; i < n; ++i) {
    V2 d = normalized(p[(i + 1) % n] - p[i]);
    edgeNormal[i] = V2{d.y, -d.x} * s;  // points out of the shape
  }
  SDL_Color clear = col;
  clear.a = 0;
  for (int i = 0; i < n; ++i) {
    // The mean of two unit normals is shorter than 1 at a corner; dividing by its squared length
    // makes it reach one pixel out from both edges. At a right angle (-0.5, -0.5) becomes (-1,
    // -1). The cap of 4 keeps a needle-sharp corner from moving more than a pixel either way.
    V2 dm = (edgeNormal[(i + n - 1) % n] + edgeNormal[i]) * 0.5f;
    float d2 = dot(dm, dm);
    if (d2 > 1e-6f) dm = dm * std::min(1.f / d2, 4.f);
    m.add(p[i] - dm * 0.5f, col);    // base + 2i: inside the outline
    m.add(p[i] + dm * 0.5f, clear);  // base + 2i + 1: outside it
  }
  // The triangles index the outline's points, and each point's inner vertex sits at twice its
  // index.
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
    m.tri(base + 2 * tris[i], base + 2 * tris[i + 1], base + 2 * tris[i + 2]);
  // The rim: one quad per edge from the opaque inner vertices to the clear outer ones, half a
  // pixel either side of the outline.
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    m.quad(base + 2 * i, base + 2 * j, base + 2 * j + 1, base + 2 * i + 1);
  }
}

// Strokes a path given in device pixels, `width` pixels wide, with round
// joins and caps. Gentle bends share their corner points (a ring such as an
// ellipse's outline has no overlaps, so a faded outline stays even); sharp
// corners and the ends of an open line get a round disc.
void strokePath(Mesh& m, std::vector<V2> p, bool closed, float width, SDL_Color col, bool aa) {
  if (col.a == 0) return;
  dedupe(p, closed);
  if (p.empty()) return;
  if (!(width >= 1)) {  // thinner than a pixel: a pixel wide, fainter
    // Width 0.25 at alpha 200 is drawn one pixel wide at alpha 50.
    col.a = static_cast<Uint8>(std::lround(col.a * std::clamp(width, 0.f, 1.f)));
    if (col.a == 0) return;
    width = 1;
  }
  const float hw = width / 2;
  const std::size_t n = p.size();
  if (n == 1) {
    fillPolygon(m, circlePoints(p[0], hw), col, aa);
    return;
  }
  // Closing two points would draw the same segment there and back, doubling a faint colour.
  if (n == 2) closed = false;
  const std::size_t segs = closed ? n : n - 1;
  std::vector<V2> dir(segs);
  for (std::size_t s = 0; s < segs; ++s) dir[s] = normalized(p[(s + 1) % n] - p[s]);
  // Direction of the segment arriving at point i; on a closed path point 0 wraps to the last
  // segment.
  auto incoming = [&](std::size_t i) { return dir[(i + segs - 1) % segs]; };
  std::vector<char> sharp(n, 0);
  bool anySharp = false;
  for (std::size_t i = 0; i < n; ++i) {
    // Ends are settled before dir is looked at: an open path has one segment fewer than points, so
    // dir[n - 1] does not exist.
    if (!closed && (i == 0 || i == n - 1))
      sharp[i] = 1;
    else
      sharp[i] = dot(incoming(i), dir[i]) < 0.5f;  // turns by more than 60 degrees
    anySharp = anySharp || sharp[i];
  }

  SDL_Color clear = col;
  clear.a = 0;
  // One strip through the vertices `run` (indices into p), each with the
  // offset to its left edge (unit length, longer at a mitred bend).
  auto emitStrip = [&](const std::vector<std::size_t>& run, const std::vector<V2>& off) {
    int prev = -1;
    for (std::size_t j = 0; j < run.size(); ++j) {
      V2 c = p[run[j]];
      int first;
      if (aa) {
        // The fade is centred on the true edge: width 3 is solid to 1 pixel from the middle and
        // clear at 2, halfway at 1.5.
        float in = std::max(hw - 0.5f, 0.f), out = hw + 0.5f;
        first = m.add(c + off[j] * out, clear);
        m.add(c + off[j] * in, col);
        m.add(c - off[j] * in, col);
        m.add(c - off[j] * out, clear);
        if (prev >= 0)
          for (int k = 0; k < 3; ++k) m.quad(prev + k, first + k, first + k + 1, prev + k + 1);
      } else {
        first = m.add(c + off[j] * hw, col);
        m.add(c - off[j] * hw, col);
        if (prev >= 0) m.quad(prev, first, first + 1, prev + 1);
      }
      prev = first;
    }
  };
  // Lengthens the shared normal by 1 / cos of half the turn so that the strip keeps its width
  // through the bend. Sharp corners never come here, so the turn is at most 60 degrees and the
  // factor about 1.15.
  auto mitre = [&](std::size_t i) {
    V2 a = leftOf(incoming(i)), b = leftOf(dir[i]);
    V2 nn = normalized(a + b);
    float c = dot(nn, b);
    return c > 1e-3f ? nn * (1.f / c) : b;
  };

  if (closed && !anySharp) {
    std::vector<std::size_t> run;
    std::vector<V2> off;
    // One step past the end repeats the first point with the same offset, which closes the ring
    // without a seam.
    for (std::size_t k = 0; k <= n; ++k) {
      run.push_back(k % n);
      off.push_back(mitre(k % n));
    }
    emitStrip(run, off);
    return;
  }
  // Starting at a sharp point lets each strip run from one sharp point to the next. One exists
  // here: an open path has its ends, and a closed one without any has returned above.
  std::size_t start = 0;
  while (!sharp[start]) ++start;
  std::vector<std::size_t> run{start};
  std::vector<V2> off{leftOf(dir[start % segs])};
  for (std::size_t k = 1; k <= segs; ++k) {
    std::size_t i = (start + k) % n;
    run.push_back(i);
    if (sharp[i] || k == segs) {
      off.push_back(leftOf(incoming(i)));
      emitStrip(run, off);
      run.assign(1, i);
      // The next strip starts at the same point but square to the outgoing segment; the wedge
      // between the two is filled by a disc. After the last segment there is no outgoing direction
      // to read.
      off.assign(1, k < segs ? leftOf(dir[i]) : V2{});
    } else {
      off.push_back(mitre(i));
    }
  }
  for (std::size_t i = 0; i < n; ++i)
    if (sharp[i]) fillPolygon(m, circlePoints(p[i], hw), col, aa);
}

// Outline of a (rounded) rectangle or an ellipse, in device pixels.
std::vector<V2> rectOutline(const Graphic& g, const Transform& M) {
  std::vector<V2> p;
  // A radius beyond half the shorter side would make the corner arcs overlap.
  double r = std::min({g.radius, std::abs(g.w) / 2, std::abs(g.h) / 2});
  if (r <= 0) {
    p = {toDevice(M, g.x, g.y), toDevice(M, g.x + g.w, g.y), toDevice(M, g.x + g.w, g.y + g.h),
         toDevice(M, g.x, g.y + g.h)};
    return p;
  }
  // Four quarter arcs, from the top right clockwise before M is applied, each with both its end
  // points. Where a radius uses up a whole side, neighbouring ends coincide and dedupe removes
  // one.
  int segs = arcSegments(r * maxScale(M), M_PI / 2);
  const double cx[4] = {g.x + g.w - r, g.x + g.w - r, g.x + r, g.x + r};
  const double cy[4] = {g.y + r, g.y + g.h - r, g.y + g.h - r, g.y + r};
  const double a0[4] = {-M_PI / 2, 0, M_PI / 2, M_PI};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i <= segs; ++i) {
      double t = a0[k] + (M_PI / 2) * i / segs;
      p.push_back(toDevice(M, cx[k] + r * std::cos(t), cy[k] + r * std::sin(t)));
    }
  return p;
}

std::vector<V2> ellipseOutline(const Graphic& g, const Transform& M) {
  double rx = g.w / 2, ry = g.h / 2;
  double cx = g.x + rx, cy = g.y + ry;
  // The longer radius at the largest stretch sets the count, so the flattest ellipse is still cut
  // finely enough at its wide end.
  int segs = arcSegments(std::max(std::abs(rx), std::abs(ry)) * maxScale(M), 2 * M_PI);
  std::vector<V2> p(segs);
  for (int i = 0; i < segs; ++i) {
    double t = 2 * M_PI * i / segs;
    p[i] = toDevice(M, cx + rx * std::cos(t), cy + ry * std::sin(t));
  }
  return p;
}

std::vector<V2> pointsOutline(const Graphic& g, const Transform& M) {
  std::vector<V2> p;
  p.reserve(g.points.size());
  for (const Point& q : g.points) p.push_back(toDevice(M, q.x, q.y));
  return p;
}

// May return less than 1, which strokePath turns into a fainter one-pixel line.
float strokeDeviceWidth(const Graphic& g, const Transform& M) {
  if (g.strokeWidth <= 0) return 1;  // a hairline stays one pixel at any scale
  return static_cast<float>(g.strokeWidth * meanScale(M));
}

}  // namespace platform::paint

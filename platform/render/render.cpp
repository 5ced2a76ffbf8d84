#include "platform/render/render.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

namespace platform {
namespace {

// ---------------------------------------------------------------------------
// Small vector helpers (device pixels).

struct V2 {
  float x = 0, y = 0;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
float cross(V2 o, V2 a, V2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
V2 normalized(V2 v) {
  float l = std::sqrt(dot(v, v));
  return l > 1e-12f ? V2{v.x / l, v.y / l} : V2{0, 0};
}
V2 leftOf(V2 d) { return {-d.y, d.x}; }

V2 toDevice(const Transform& m, double x, double y) {
  Point p = m.apply({x, y});
  return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

// Uniform stand-in for the scale of a transform (stroke widths, font sizes).
double meanScale(const Transform& m) { return std::sqrt(std::abs(m.a * m.d - m.b * m.c)); }
// Largest stretch of a transform (how finely curves must be cut).
double maxScale(const Transform& m) {
  return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
}

Transform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }

SDL_Color withAlpha(Color c, double alpha) {
  double a = std::clamp(c.a * alpha, 0.0, 255.0);
  return {c.r, c.g, c.b, static_cast<Uint8>(std::lround(a))};
}

// Pieces of a circle needed for a curve of radius r (device pixels) to stay
// within a fifth of a pixel of the true curve.
int arcSegments(double r, double angle) {
  if (r < 0.5) r = 0.5;
  double step = 2 * std::acos(std::max(-1.0, 1 - 0.2 / r));
  if (step <= 1e-6) step = 1e-6;
  return std::clamp(static_cast<int>(std::ceil(angle / step)), 2, 256);
}

// ---------------------------------------------------------------------------
// Triangle meshes in device pixels, sent with SDL_RenderGeometry.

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
    while (out.size() > 1) {
      V2 d = out.back() - out.front();
      if (dot(d, d) >= 1e-6f) break;
      out.pop_back();
    }
  }
  p.swap(out);
}

double signedArea(const std::vector<V2>& p) {
  double a = 0;
  for (std::size_t i = 0, n = p.size(); i < n; ++i) {
    const V2& u = p[i];
    const V2& v = p[(i + 1) % n];
    a += double(u.x) * v.y - double(v.x) * u.y;
  }
  return a / 2;
}

bool insideTriangle(V2 q, V2 a, V2 b, V2 c, float s) {
  return cross(a, b, q) * s >= 0 && cross(b, c, q) * s >= 0 && cross(c, a, q) * s >= 0;
}

// Triangles of a simple polygon, as index triples, by ear clipping. A polygon
// that crosses itself gets a fan for what cannot be clipped.
std::vector<int> triangulate(const std::vector<V2>& p, double area) {
  std::vector<int> out;
  const int n = static_cast<int>(p.size());
  if (n < 3) return out;
  const float s = area > 0 ? 1.f : -1.f;
  bool convex = true;
  for (int i = 0; i < n && convex; ++i)
    if (cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) * s < 0) convex = false;
  if (convex) {
    for (int i = 1; i + 1 < n; ++i) out.insert(out.end(), {0, i, i + 1});
    return out;
  }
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
    if (!clipped) {
      for (std::size_t i = 1; i + 1 < ring.size(); ++i) out.insert(out.end(), {ring[0], ring[i], ring[i + 1]});
      return out;
    }
  }
  out.insert(out.end(), {ring[0], ring[1], ring[2]});
  return out;
}

// Fills a polygon given in device pixels. With `aa` its edge fades out over
// one pixel centred on the outline.
void fillPolygon(Mesh& m, std::vector<V2> p, SDL_Color col, bool aa) {
  if (col.a == 0) return;
  dedupe(p, true);
  const int n = static_cast<int>(p.size());
  if (n < 3) return;
  double area = signedArea(p);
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
    V2 dm = (edgeNormal[(i + n - 1) % n] + edgeNormal[i]) * 0.5f;
    float d2 = dot(dm, dm);
    if (d2 > 1e-6f) dm = dm * std::min(1.f / d2, 4.f);
    m.add(p[i] - dm * 0.5f, col);    // base + 2i: inside the outline
    m.add(p[i] + dm * 0.5f, clear);  // base + 2i + 1: outside it
  }
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
    m.tri(base + 2 * tris[i], base + 2 * tris[i + 1], base + 2 * tris[i + 2]);
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    m.quad(base + 2 * i, base + 2 * j, base + 2 * j + 1, base + 2 * i + 1);
  }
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

// Strokes a path given in device pixels, `width` pixels wide, with round
// joins and caps. Gentle bends share their corner points (a ring such as an
// ellipse's outline has no overlaps, so a faded outline stays even); sharp
// corners and the ends of an open line get a round disc.
void strokePath(Mesh& m, std::vector<V2> p, bool closed, float width, SDL_Color col, bool aa) {
  if (col.a == 0) return;
  dedupe(p, closed);
  if (p.empty()) return;
  if (!(width >= 1)) {  // thinner than a pixel: a pixel wide, fainter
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
  if (n == 2) closed = false;
  const std::size_t segs = closed ? n : n - 1;
  std::vector<V2> dir(segs);
  for (std::size_t s = 0; s < segs; ++s) dir[s] = normalized(p[(s + 1) % n] - p[s]);
  auto incoming = [&](std::size_t i) { return dir[(i + segs - 1) % segs]; };
  std::vector<char> sharp(n, 0);
  bool anySharp = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!closed && (i == 0 || i == n - 1)) sharp[i] = 1;
    else sharp[i] = dot(incoming(i), dir[i]) < 0.5f;  // turns by more than 60 degrees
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
  auto mitre = [&](std::size_t i) {
    V2 a = leftOf(incoming(i)), b = leftOf(dir[i]);
    V2 nn = normalized(a + b);
    float c = dot(nn, b);
    return c > 1e-3f ? nn * (1.f / c) : b;
  };

  if (closed && !anySharp) {
    std::vector<std::size_t> run;
    std::vector<V2> off;
    for (std::size_t k = 0; k <= n; ++k) {
      run.push_back(k % n);
      off.push_back(mitre(k % n));
    }
    emitStrip(run, off);
    return;
  }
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
  double r = std::min({g.radius, std::abs(g.w) / 2, std::abs(g.h) / 2});
  if (r <= 0) {
    p = {toDevice(M, g.x, g.y), toDevice(M, g.x + g.w, g.y), toDevice(M, g.x + g.w, g.y + g.h),
         toDevice(M, g.x, g.y + g.h)};
    return p;
  }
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

float strokeDeviceWidth(const Graphic& g, const Transform& M) {
  if (g.strokeWidth <= 0) return 1;  // a hairline stays one pixel at any scale
  return static_cast<float>(g.strokeWidth * meanScale(M));
}

// A filter's blur of b pixels is two box passes each b/sqrt(2) wide: as wide
// a spread as one box b wide, with a smooth fall-off instead of a ramp.
constexpr int kFilterPasses = 2;
constexpr double kFilterBoxScale = 0.70710678118654752;

std::string fontFile(const std::string& assetDir, bool bold) {
  const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!assetDir.empty()) {
    fs::path own = fs::path(assetDir) / "fonts" / name;
    if (fs::exists(own, ec)) return own.string();
  }
  return std::string("/usr/share/fonts/truetype/dejavu/") + name;
}

// Splits text into the lines it shows in a box `wrap` pixels wide (0: no
// wrapping): at line breaks, and between words where a line would grow too
// long. A word longer than the box stays whole on a line of its own.
std::vector<std::string> wrapLines(TTF_Font* font, const std::string& text, int wrap) {
  std::vector<std::string> lines;
  std::string para;
  auto width = [&](const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
  };
  auto flushParagraph = [&](const std::string& p) {
    if (wrap <= 0) {
      lines.push_back(p);
      return;
    }
    std::string line;
    std::size_t i = 0;
    bool any = false;
    while (i <= p.size()) {
      std::size_t j = p.find(' ', i);
      if (j == std::string::npos) j = p.size();
      std::string word = p.substr(i, j - i);
      std::string candidate = line.empty() && !any ? word : line + " " + word;
      if (any && width(candidate) > wrap) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      any = true;
      i = j + 1;
    }
    lines.push_back(line);
  };
  for (char ch : text) {
    if (ch == '\n' || ch == '\r') {
      flushParagraph(para);
      para.clear();
    } else {
      para += ch;
    }
  }
  flushParagraph(para);
  return lines;
}

}  // namespace

// ---------------------------------------------------------------------------

struct Renderer::Impl {
  SDL_Renderer* r = nullptr;
  std::string assetDir;
  Color background{0, 0, 0, 255};
  bool aa = true;
  double filterSx = 1, filterSy = 1;
  std::uint64_t frame = 0;
  Mesh mesh;                      // triangles waiting to be sent, all with
  SDL_Texture* meshTex = nullptr;  // this texture (null: plain colour)

  bool ttfStarted = false, ttfFailed = false;
  std::map<std::pair<bool, int>, TTF_Font*> fonts;

  struct Tex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;            // texture pixels
    double offsetX = 0;          // text without a box width: where its left edge goes
    double scale = 1;            // text: texture pixels per unit of the clip
    std::uint64_t used = 0;      // frame it was last drawn on
    std::uint64_t version = 0;   // in-memory pictures: the registration drawn
  };
  std::unordered_map<std::string, Tex> texts, images;
  std::set<std::string> reported;  // pictures that failed to load, said once

  // Offscreen textures for filtered clips, one pair per nesting depth.
  struct Scratch {
    SDL_Texture* target = nullptr;
    SDL_Texture* result = nullptr;
    int tw = 0, th = 0, rw = 0, rh = 0;
  };
  std::vector<Scratch> scratch;
  int depth = 0;
  int viewW = 0, viewH = 0;  // size of what is being drawn into now
  bool targetsOk = false;
  // SDL's software renderer cuts vertex positions down to whole pixels: there
  // they are rounded instead, and edges are left hard (headless drawing
  // supersamples instead, see drawOffscreen).
  bool snap = false;
  int maxTexture = 8192;
  std::vector<std::uint32_t> pixels;

  Impl(SDL_Renderer* sdl, std::string dir) : r(sdl), assetDir(std::move(dir)) {
    SDL_RendererInfo info{};
    if (r && SDL_GetRendererInfo(r, &info) == 0) {
      targetsOk = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
      snap = info.name && std::string(info.name) == "software";
      int mt = std::min(info.max_texture_width, info.max_texture_height);
      if (mt > 0) maxTexture = mt;
    }
    updateView();
  }

  ~Impl() {
    for (auto& [k, t] : texts) if (t.tex) SDL_DestroyTexture(t.tex);
    for (auto& [k, t] : images) if (t.tex) SDL_DestroyTexture(t.tex);
    for (auto& s : scratch) {
      if (s.target) SDL_DestroyTexture(s.target);
      if (s.result) SDL_DestroyTexture(s.result);
    }
    closeFonts();
    if (ttfStarted) TTF_Quit();
  }

  void updateView() {
    if (!r) return;
    SDL_Texture* t = SDL_GetRenderTarget(r);
    if (t) SDL_QueryTexture(t, nullptr, nullptr, &viewW, &viewH);
    else SDL_GetRendererOutputSize(r, &viewW, &viewH);
  }

  bool soft() const { return aa && !snap; }

  void snapVertices(SDL_Vertex* v, std::size_t n) const {
    if (!snap) return;
    for (std::size_t i = 0; i < n; ++i) {
      v[i].position.x += 0.5f;
      v[i].position.y += 0.5f;
    }
  }

  void flushMesh() {
    snapVertices(mesh.verts.data(), mesh.verts.size());
    if (!mesh.empty() && r)
      SDL_RenderGeometry(r, meshTex, mesh.verts.data(), static_cast<int>(mesh.verts.size()),
                         mesh.idx.data(), static_cast<int>(mesh.idx.size()));
    mesh.clear();
  }

  // The batch to add triangles drawn with `tex` to: consecutive draws with
  // the same texture (a layer of snow flakes, say) go out in one call.
  Mesh& meshFor(SDL_Texture* tex) {
    if (tex != meshTex) {
      flushMesh();
      meshTex = tex;
    }
    return mesh;
  }

  // --- fonts and text ---
  void closeFonts() {
    for (auto& [k, f] : fonts) if (f) TTF_CloseFont(f);
    fonts.clear();
  }

  TTF_Font* font(bool bold, int px) {
    auto key = std::make_pair(bold, px);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    if (!ttfStarted && !ttfFailed) {
      if (TTF_Init() == 0) ttfStarted = true;
      else {
        ttfFailed = true;
        std::fprintf(stderr, "velmoss: cannot start the font library: %s\n", TTF_GetError());
      }
    }
    TTF_Font* f = nullptr;
    if (ttfStarted) {
      f = TTF_OpenFont(fontFile(assetDir, bold).c_str(), px);
      if (!f && bold) {
        f = TTF_OpenFont(fontFile(assetDir, false).c_str(), px);
        if (f) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
      }
      if (!f && reported.insert("font").second)
        std::fprintf(stderr, "velmoss: cannot open the DejaVu fonts: %s\n", TTF_GetError());
      if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    }
    fonts[key] = f;
    return f;
  }

  // Font pixel size for text wanted at `exact` pixels. Large sizes come in
  // steps about 6% apart, so that text on a clip being scaled does not need
  // a font and a texture for every frame; the texture is stretched the rest
  // of the way.
  static int fontPixels(double exact) {
    if (exact <= 16) return static_cast<int>(std::lround(exact));
    const double step = std::log(1.06);
    return std::min(400, static_cast<int>(std::lround(std::exp(std::round(std::log(exact) / step) * step))));
  }

  // The text of `g` for drawing at `scale` device pixels per unit, cached.
  const Tex* textTexture(const Graphic& g, double scale) {
    if (g.text.empty() || !(scale > 0) || !(g.fontSize > 0)) return nullptr;
    int px = fontPixels(g.fontSize * scale);
    if (px < 1) return nullptr;
    const double texScale = px / g.fontSize;
    // Lines break where they would at the size asked for.
    int wrap = g.w > 0 ? std::max(1, static_cast<int>(std::lround(g.w * texScale))) : 0;
    std::string key = g.text;
    key += '\x1f' + std::to_string(px) + (g.bold ? "b" : "r") + std::to_string(wrap) + g.align + "#" +
           std::to_string(g.textColor.r) + "," + std::to_string(g.textColor.g) + "," +
           std::to_string(g.textColor.b);
    auto it = texts.find(key);
    if (it != texts.end()) {
      it->second.used = frame;
      return it->second.tex ? &it->second : nullptr;
    }
    Tex t;
    t.used = frame;
    t.scale = texScale;
    if (fonts.size() > 48) closeFonts();
    if (TTF_Font* f = font(g.bold, px)) {
      std::vector<std::string> lines = wrapLines(f, g.text, wrap);
      SDL_Color fg{g.textColor.r, g.textColor.g, g.textColor.b, 255};
      std::vector<SDL_Surface*> surfs;
      int maxW = 0;
      for (const std::string& line : lines) {
        SDL_Surface* s = line.empty() ? nullptr : TTF_RenderUTF8_Blended(f, line.c_str(), fg);
        surfs.push_back(s);
        if (s) maxW = std::max(maxW, s->w);
      }
      int skip = TTF_FontLineSkip(f);
      int boxW = std::max(wrap, maxW);
      int totalH = static_cast<int>(lines.size() - 1) * skip + TTF_FontHeight(f);
      if (maxW > 0 && totalH > 0) {
        SDL_Surface* all = SDL_CreateRGBSurfaceWithFormat(0, boxW, totalH, 32, SDL_PIXELFORMAT_ARGB8888);
        if (all) {
          SDL_FillRect(all, nullptr, 0);
          int y = 0;
          for (SDL_Surface* s : surfs) {
            if (s) {
              int x = 0;
              if (g.align == "center") x = (boxW - s->w) / 2;
              else if (g.align == "right") x = boxW - s->w;
              SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
              SDL_Rect dst{x, y, s->w, s->h};
              SDL_BlitSurface(s, nullptr, all, &dst);
            }
            y += skip;
          }
          t.tex = SDL_CreateTextureFromSurface(r, all);
          if (t.tex) {
            SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
            t.w = boxW;
            t.h = totalH;
            if (wrap == 0) {
              if (g.align == "center") t.offsetX = -boxW / 2.0;
              else if (g.align == "right") t.offsetX = -boxW;
            }
          }
          SDL_FreeSurface(all);
        }
      }
      for (SDL_Surface* s : surfs) if (s) SDL_FreeSurface(s);
    }
    auto& slot = texts[key] = t;
    return slot.tex ? &slot : nullptr;
  }

  // --- pictures ---
  const Tex* imageTexture(const std::string& file, bool smooth) {
    if (file.empty()) return nullptr;
    std::string key = (smooth ? "1" : "0") + file;
    const std::string prefix = kMemoryImagePrefix;
    if (file.compare(0, prefix.size(), prefix) == 0) {
      BitmapRef ref = findBitmap(file);
      auto it = images.find(key);
      if (!ref.bitmap || ref.bitmap->empty()) {
        if (it != images.end()) {
          flushMesh();
          if (it->second.tex) SDL_DestroyTexture(it->second.tex);
          images.erase(it);
        }
        return nullptr;
      }
      if (it != images.end() && it->second.version == ref.version) {
        it->second.used = frame;
        return it->second.tex ? &it->second : nullptr;
      }
      if (it != images.end() && it->second.tex) {
        flushMesh();
        SDL_DestroyTexture(it->second.tex);
      }
      Tex t;
      t.used = frame;
      t.version = ref.version;
      const Bitmap& b = *ref.bitmap;
      t.tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, b.w, b.h);
      if (t.tex) {
        std::vector<std::uint32_t> argb(b.rgba.size());
        for (std::size_t i = 0; i < argb.size(); ++i) {
          std::uint32_t p = b.rgba[i];
          argb[i] = (p >> 8) | (p << 24);
        }
        SDL_UpdateTexture(t.tex, nullptr, argb.data(), b.w * 4);
        SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.tex, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        t.w = b.w;
        t.h = b.h;
      }
      auto& slot = images[key] = t;
      return slot.tex ? &slot : nullptr;
    }
    auto it = images.find(key);
    if (it != images.end()) {
      it->second.used = frame;
      return it->second.tex ? &it->second : nullptr;
    }
    Tex t;
    t.used = frame;
    std::string path = (std::filesystem::path(assetDir) / "images" / file).string();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
      if (reported.insert(path).second)
        std::fprintf(stderr, "velmoss: cannot load picture %s: %s\n", path.c_str(), IMG_GetError());
    } else {
      SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(loaded);
      if (conv) {
        t.tex = SDL_CreateTextureFromSurface(r, conv);
        if (t.tex) {
          SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
          SDL_SetTextureScaleMode(t.tex, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
          t.w = conv->w;
          t.h = conv->h;
        }
        SDL_FreeSurface(conv);
      }
    }
    auto& slot = images[key] = t;
    return slot.tex ? &slot : nullptr;
  }

  // A textured quad: the local box (x, y, w, h) through M, showing the part
  // (u0, v0)-(u1, v1) of the texture.
  void drawQuad(SDL_Texture* tex, const Transform& M, double x, double y, double w, double h,
                float u0, float v0, float u1, float v1, SDL_Color col) {
    if (!tex || col.a == 0) return;
    Mesh& m = meshFor(tex);
    int a = m.add(toDevice(M, x, y), col, u0, v0);
    m.add(toDevice(M, x + w, y), col, u1, v0);
    m.add(toDevice(M, x + w, y + h), col, u1, v1);
    m.add(toDevice(M, x, y + h), col, u0, v1);
    m.quad(a, a + 1, a + 2, a + 3);
  }

  // --- one graphic ---
  void drawGraphic(const Graphic& g, const Transform& M, double alpha) {
    if (!g.drawn) return;
    switch (g.kind) {
      case ShapeKind::Rect:
      case ShapeKind::Ellipse: {
        if (!g.fill && !g.stroke) return;
        Mesh& mesh = meshFor(nullptr);
        std::vector<V2> outline = g.kind == ShapeKind::Rect ? rectOutline(g, M) : ellipseOutline(g, M);
        if (g.fill) fillPolygon(mesh, outline, withAlpha(*g.fill, alpha), soft());
        if (g.stroke) strokePath(mesh, outline, true, strokeDeviceWidth(g, M), withAlpha(*g.stroke, alpha), soft());
        break;
      }
      case ShapeKind::Polygon: {
        Mesh& mesh = meshFor(nullptr);
        std::vector<V2> outline = pointsOutline(g, M);
        if (g.fill) fillPolygon(mesh, outline, withAlpha(*g.fill, alpha), soft());
        if (g.stroke) strokePath(mesh, outline, true, strokeDeviceWidth(g, M), withAlpha(*g.stroke, alpha), soft());
        break;
      }
      case ShapeKind::Line: {
        Color c = g.stroke ? *g.stroke : g.fill ? *g.fill : Color{0, 0, 0, 255};
        strokePath(meshFor(nullptr), pointsOutline(g, M), false, strokeDeviceWidth(g, M), withAlpha(c, alpha), soft());
        break;
      }
      case ShapeKind::Text: {
        const Tex* t = textTexture(g, meanScale(M));
        if (!t) return;
        SDL_Color col{255, 255, 255, withAlpha(g.textColor, alpha).a};
        const double k = t->scale, x = g.x + t->offsetX / k;
        Transform at = M;
        if (std::abs(M.b) < 1e-9 && std::abs(M.c) < 1e-9) {
          // Upright text starts on a whole pixel, so that it stays sharp.
          Point p = M.apply({x, g.y});
          at = translation(std::round(p.x) - p.x, std::round(p.y) - p.y) * M;
        }
        drawQuad(t->tex, at, x, g.y, t->w / k, t->h / k, 0, 0, 1, 1, col);
        break;
      }
      case ShapeKind::Image: {
        const Tex* t = imageTexture(g.image, g.smoothing);
        if (!t) return;
        double w = g.w > 0 ? g.w : t->w, h = g.h > 0 ? g.h : t->h;
        SDL_Color col{255, 255, 255, static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255))};
        drawQuad(t->tex, M, g.x, g.y, w, h, 0, 0, 1, 1, col);
        break;
      }
    }
  }

  // --- clips ---
  static bool degenerate(const Transform& M) { return std::abs(M.a * M.d - M.b * M.c) < 1e-12; }

  void drawClip(const Clip& c, const Transform& parent, double alpha) {
    if (!c.visible) return;
    double a = alpha * std::clamp(c.alpha, 0.0, 1.0);
    if (a <= 1.0 / 512) return;
    Transform M = parent * c.localTransform();
    if (degenerate(M)) return;
    if (!c.filters.empty() && targetsOk) drawFiltered(c, M, a);
    else drawContent(c, M, a);
  }

  void drawContent(const Clip& c, const Transform& M, double a) {
    for (const Graphic* g : c.graphicsNow()) drawGraphic(*g, M, a);
    for (const ClipPtr& child : c.children())
      if (child) drawClip(*child, M, a);
  }

  // How far the filters spread the content, in device pixels.
  std::pair<int, int> filterMargin(const std::vector<Filter>& filters) const {
    double mx = 0, my = 0;
    for (const Filter& f : filters) {
      mx += std::max(0.0, f.blurX * filterSx * kFilterBoxScale) * kFilterPasses / 2 + 1;
      my += std::max(0.0, f.blurY * filterSy * kFilterBoxScale) * kFilterPasses / 2 + 1;
    }
    return {static_cast<int>(std::ceil(mx)), static_cast<int>(std::ceil(my))};
  }

  // Device bounds of what a graphic covers.
  Rect graphicBounds(const Graphic& g, const Transform& M) {
    Rect local{g.x, g.y, g.w, g.h};
    double pad = 0;
    switch (g.kind) {
      case ShapeKind::Line:
      case ShapeKind::Polygon: {
        if (g.points.empty()) return {};
        double l = g.points[0].x, t = g.points[0].y, rr = l, b = t;
        for (const Point& q : g.points) {
          l = std::min(l, q.x); t = std::min(t, q.y);
          rr = std::max(rr, q.x); b = std::max(b, q.y);
        }
        local = {l, t, rr - l, b - t};
        break;
      }
      case ShapeKind::Text: {
        const Tex* tx = textTexture(g, meanScale(M));
        if (!tx) return {};
        const double k = tx->scale;
        local = {g.x + tx->offsetX / k, g.y, tx->w / k, std::max(g.h, tx->h / k)};
        break;
      }
      case ShapeKind::Image: {
        const Tex* tx = imageTexture(g.image, g.smoothing);
        if (!tx) return {};
        local = {g.x, g.y, g.w > 0 ? g.w : tx->w, g.h > 0 ? g.h : tx->h};
        break;
      }
      default:
        break;
    }
    if (local.w < 0) { local.x += local.w; local.w = -local.w; }
    if (local.h < 0) { local.y += local.h; local.h = -local.h; }
    Rect dev = M.applyBounds({local.x, local.y, std::max(local.w, 1e-6), std::max(local.h, 1e-6)});
    if (g.stroke || g.kind == ShapeKind::Line) pad = strokeDeviceWidth(g, M) / 2;
    pad += 1;  // soft edges
    return {dev.x - pad, dev.y - pad, dev.w + 2 * pad, dev.h + 2 * pad};
  }

  Rect measure(const Clip& c, const Transform& M, double a) {
    Rect out;
    for (const Graphic* g : c.graphicsNow())
      if (g->drawn) out = out.united(graphicBounds(*g, M));
    for (const ClipPtr& child : c.children()) {
      if (!child || !child->visible) continue;
      double ca = a * std::clamp(child->alpha, 0.0, 1.0);
      if (ca <= 1.0 / 512) continue;
      Transform CM = M * child->localTransform();
      if (degenerate(CM)) continue;
      Rect r = measure(*child, CM, ca);
      if (!child->filters.empty() && !r.empty()) {
        auto [mx, my] = filterMargin(child->filters);
        r = {r.x - mx, r.y - my, r.w + 2 * mx, r.h + 2 * my};
      }
      out = out.united(r);
    }
    return out;
  }

  Scratch& scratchAt(int d, int w, int h) {
    if (static_cast<int>(scratch.size()) <= d) scratch.resize(d + 1);
    Scratch& s = scratch[d];
    auto grow = [](int need) { int v = 64; while (v < need) v *= 2; return v; };
    if (!s.target || s.tw < w || s.th < h) {
      flushMesh();
      if (s.target) SDL_DestroyTexture(s.target);
      s.tw = std::max(s.tw, grow(w));
      s.th = std::max(s.th, grow(h));
      s.target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, s.tw, s.th);
      if (s.target) SDL_SetTextureBlendMode(s.target, SDL_BLENDMODE_BLEND);
    }
    if (!s.result || s.rw < w || s.rh < h) {
      flushMesh();
      if (s.result) SDL_DestroyTexture(s.result);
      s.rw = std::max(s.rw, grow(w));
      s.rh = std::max(s.rh, grow(h));
      s.result = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s.rw, s.rh);
      if (s.result) {
        SDL_SetTextureBlendMode(s.result, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(s.result, SDL_ScaleModeNearest);
      }
    }
    return s;
  }

  // Draws a clip with filters: its content goes into an offscreen texture
  // the size of its bounds plus the spread of the filters, the filters work
  // on the pixels read back from there, and the result is laid in place
  // with the clip's alpha.
  void drawFiltered(const Clip& c, const Transform& M, double a) {
    flushMesh();
    Rect dev = measure(c, M, 1);
    if (dev.empty()) return;
    auto [mx, my] = filterMargin(c.filters);
    double l = std::max(dev.x - mx, -double(mx)), t = std::max(dev.y - my, -double(my));
    double rr = std::min(dev.x + dev.w + mx, double(viewW + mx));
    double b = std::min(dev.y + dev.h + my, double(viewH + my));
    int x0 = static_cast<int>(std::floor(l)), y0 = static_cast<int>(std::floor(t));
    int w = std::min(static_cast<int>(std::ceil(rr)) - x0, maxTexture);
    int h = std::min(static_cast<int>(std::ceil(b)) - y0, maxTexture);
    if (w <= 0 || h <= 0) return;
    Scratch& s = scratchAt(depth, w, h);
    SDL_Texture* prev = SDL_GetRenderTarget(r);
    if (!s.target || !s.result || SDL_SetRenderTarget(r, s.target) != 0) {
      SDL_SetRenderTarget(r, prev);
      drawContent(c, M, a);
      return;
    }
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    int savedW = viewW, savedH = viewH;
    viewW = w;
    viewH = h;
    ++depth;
    drawContent(c, translation(-x0, -y0) * M, 1);
    flushMesh();
    --depth;
    viewW = savedW;
    viewH = savedH;
    pixels.assign(static_cast<std::size_t>(w) * h, 0);
    SDL_Rect area{0, 0, w, h};
    int ok = SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
    SDL_SetRenderTarget(r, prev);
    if (ok != 0) return;
    applyFilters(pixels, w, h, c.filters);
    // The previous composite may still be queued with this texture.
    SDL_RenderFlush(r);
    SDL_Texture* result = scratch[depth].result;
    int rw = scratch[depth].rw, rh = scratch[depth].rh;
    SDL_UpdateTexture(result, &area, pixels.data(), w * 4);
    SDL_Color col{255, 255, 255, static_cast<Uint8>(std::lround(std::clamp(a, 0.0, 1.0) * 255))};
    drawQuad(result, Transform{}, x0, y0, w, h, 0, 0, float(w) / rw, float(h) / rh, col);
  }

  // `px` holds the offscreen pixels as read back: ARGB, colour premultiplied
  // (drawing onto a transparent target leaves it so). Leaves them straight.
  void applyFilters(std::vector<std::uint32_t>& px, int w, int h, const std::vector<Filter>& filters) {
    const std::size_t n = static_cast<std::size_t>(w) * h;
    std::vector<float> img(n * 4);
    for (std::size_t i = 0; i < n; ++i) {
      std::uint32_t p = px[i];
      img[4 * i + 0] = ((p >> 16) & 255) / 255.f;
      img[4 * i + 1] = ((p >> 8) & 255) / 255.f;
      img[4 * i + 2] = (p & 255) / 255.f;
      img[4 * i + 3] = (p >> 24) / 255.f;
    }
    std::vector<float> spread;
    for (const Filter& f : filters) {
      double bx = f.blurX * filterSx * kFilterBoxScale, by = f.blurY * filterSy * kFilterBoxScale;
      if (f.kind == Filter::Kind::Blur) {
        blurPlanes(img.data(), w, h, 4, bx, by, kFilterPasses);
        continue;
      }
      spread.resize(n);
      for (std::size_t i = 0; i < n; ++i) spread[i] = img[4 * i + 3];
      blurPlanes(spread.data(), w, h, 1, bx, by, kFilterPasses);
      const float cr = f.color.r / 255.f, cg = f.color.g / 255.f, cb = f.color.b / 255.f;
      const float ca = f.color.a / 255.f, k = static_cast<float>(f.strength);
      for (std::size_t i = 0; i < n; ++i) {
        float* q = &img[4 * i];
        float a = q[3];
        if (!f.inner) {  // a halo under the content, where it is not covered
          float g = std::clamp(spread[i] * k, 0.f, 1.f) * ca * (1 - a);
          q[0] += cr * g; q[1] += cg * g; q[2] += cb * g; q[3] += g;
        } else {  // the colour creeping in from the content's edges
          float g = std::clamp((1 - spread[i]) * k, 0.f, 1.f) * ca;
          q[0] = q[0] * (1 - g) + cr * g * a;
          q[1] = q[1] * (1 - g) + cg * g * a;
          q[2] = q[2] * (1 - g) + cb * g * a;
        }
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      const float* q = &img[4 * i];
      float a = std::clamp(q[3], 0.f, 1.f);
      auto chan = [&](float v) {
        float s = a > 0 ? std::clamp(v / a, 0.f, 1.f) : 0.f;
        return static_cast<std::uint32_t>(std::lround(s * 255));
      };
      px[i] = (static_cast<std::uint32_t>(std::lround(a * 255)) << 24) | (chan(q[0]) << 16) |
              (chan(q[1]) << 8) | chan(q[2]);
    }
  }

  // --- overlay ---
  void drawOverlay(const std::vector<OverlayItem>& items, const Transform& M) {
    for (const OverlayItem& it : items) {
      if (it.rect.empty()) continue;
      Graphic box;
      box.kind = ShapeKind::Rect;
      box.x = it.rect.x; box.y = it.rect.y; box.w = it.rect.w; box.h = it.rect.h;
      box.fill = it.fill;
      drawGraphic(box, M, 1);
      if (it.text.empty()) continue;
      Graphic label;
      label.kind = ShapeKind::Text;
      label.text = it.text;
      label.textColor = it.textColor;
      label.align = "center";
      label.fontSize = std::clamp(it.rect.h * 0.5, 10.0, 28.0);
      label.x = it.rect.x; label.w = it.rect.w;
      const Tex* t = textTexture(label, meanScale(M));
      double th = t ? t->h / t->scale : label.fontSize;
      label.y = it.rect.y + (it.rect.h - th) / 2;
      label.h = th;
      drawGraphic(label, M, 1);
    }
  }

  void evict(std::unordered_map<std::string, Tex>& m, std::uint64_t keep) {
    flushMesh();
    for (auto it = m.begin(); it != m.end();) {
      if (frame - it->second.used > keep) {
        if (it->second.tex) SDL_DestroyTexture(it->second.tex);
        it = m.erase(it);
      } else {
        ++it;
      }
    }
  }
};

Renderer::Renderer(SDL_Renderer* sdl, std::string assetDir)
    : impl_(std::make_unique<Impl>(sdl, std::move(assetDir))) {}
Renderer::~Renderer() = default;

SDL_Renderer* Renderer::sdl() const { return impl_->r; }
const std::string& Renderer::assetDir() const { return impl_->assetDir; }
void Renderer::setBackground(Color c) { impl_->background = c; }
void Renderer::setAntialias(bool on) { impl_->aa = on; }
void Renderer::setFilterScale(double sx, double sy) {
  impl_->filterSx = sx;
  impl_->filterSy = sy;
}
void Renderer::flush() {
  impl_->flushMesh();
  if (impl_->r) SDL_RenderFlush(impl_->r);
}
std::size_t Renderer::cachedTexts() const { return impl_->texts.size(); }
std::size_t Renderer::cachedImages() const { return impl_->images.size(); }

void Renderer::drawStage(const Stage& stage, const std::vector<OverlayItem>& overlay) {
  Impl& m = *impl_;
  if (!m.r) return;
  m.updateView();
  const Color bg = m.background;
  SDL_SetRenderDrawColor(m.r, bg.r, bg.g, bg.b, bg.a);
  SDL_RenderClear(m.r);
  SDL_SetRenderDrawBlendMode(m.r, SDL_BLENDMODE_BLEND);
  if (stage.width() <= 0 || stage.height() <= 0 || m.viewW <= 0 || m.viewH <= 0) return;
  double sx = double(m.viewW) / stage.width(), sy = double(m.viewH) / stage.height();
  setFilterScale(sx, sy);
  Transform base{sx, 0, 0, sy, 0, 0};
  if (stage.root()) m.drawClip(*stage.root(), base, 1);
  m.drawOverlay(overlay, base);
  m.flushMesh();
}

void Renderer::drawClip(const Clip& clip, const Transform& parentToTarget, double alpha) {
  impl_->updateView();
  SDL_SetRenderDrawBlendMode(impl_->r, SDL_BLENDMODE_BLEND);
  impl_->drawClip(clip, parentToTarget, alpha);
  impl_->flushMesh();
}

void Renderer::drawGraphics(const std::vector<Graphic>& graphics, const Transform& toTarget, double alpha) {
  impl_->updateView();
  SDL_SetRenderDrawBlendMode(impl_->r, SDL_BLENDMODE_BLEND);
  for (const Graphic& g : graphics) impl_->drawGraphic(g, toTarget, alpha);
  impl_->flushMesh();
}

void Renderer::drawOverlay(const std::vector<OverlayItem>& overlay, const Transform& stageToTarget) {
  impl_->updateView();
  impl_->drawOverlay(overlay, stageToTarget);
  impl_->flushMesh();
}

void Renderer::endFrame() {
  Impl& m = *impl_;
  ++m.frame;
  m.evict(m.texts, 90);
  m.evict(m.images, 900);
}

// ---------------------------------------------------------------------------
// Headless drawing.

Bitmap drawOffscreen(int width, int height, const std::string& assetDir, Color background,
                     const std::function<void(Renderer&, const Transform&)>& draw, std::string* error) {
  if (width <= 0 || height <= 0) {
    if (error) *error = "nothing to draw into: the size is empty";
    return {};
  }
  const int k = kOffscreenSupersample;
  SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, width * k, height * k, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = big ? SDL_CreateSoftwareRenderer(big) : nullptr;
  if (!sdl) {
    if (error) *error = std::string("cannot create an offscreen canvas: ") + SDL_GetError();
    if (big) SDL_FreeSurface(big);
    return {};
  }
  {
    Renderer r(sdl, assetDir);
    r.setBackground(background);
    SDL_SetRenderDrawColor(sdl, background.r, background.g, background.b, background.a);
    SDL_RenderClear(sdl);
    r.setFilterScale(k, k);
    if (draw) draw(r, Transform{double(k), 0, 0, double(k), 0, 0});
    r.flush();
  }
  SDL_DestroyRenderer(sdl);

  // Each pixel is the mean of its k x k block. The surface holds colour
  // premultiplied by alpha wherever it is not opaque, so the mean is right
  // as it is and is made straight afterwards.
  Bitmap out(width, height);
  SDL_LockSurface(big);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < k; ++dy) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(big->pixels) +
                                                                 (y * k + dy) * big->pitch);
        for (int dx = 0; dx < k; ++dx) {
          std::uint32_t p = row[x * k + dx];
          sum[0] += (p >> 16) & 255;
          sum[1] += (p >> 8) & 255;
          sum[2] += p & 255;
          sum[3] += p >> 24;
        }
      }
      const unsigned n = k * k;
      unsigned a = (sum[3] + n / 2) / n;
      auto chan = [&](unsigned v) {
        if (a == 0) return std::uint8_t(0);
        unsigned pm = (v + n / 2) / n;
        return static_cast<std::uint8_t>(std::min(255u, (pm * 255 + a / 2) / a));
      };
      out.rgba[static_cast<std::size_t>(y) * width + x] =
          Bitmap::pack({chan(sum[0]), chan(sum[1]), chan(sum[2]), static_cast<std::uint8_t>(a)});
    }
  SDL_UnlockSurface(big);
  SDL_FreeSurface(big);
  return out;
}

Bitmap renderStage(const Stage& stage, const std::string& assetDir, const std::vector<OverlayItem>& overlay,
                   std::string* error) {
  if (stage.width() <= 0 || stage.height() <= 0) {
    if (error) *error = "the stage has no size";
    return {};
  }
  return drawOffscreen(stage.width(), stage.height(), assetDir, Color{0, 0, 0, 255},
                       [&](Renderer& r, const Transform&) { r.drawStage(stage, overlay); }, error);
}

bool savePng(const Bitmap& b, const std::string& pngPath, std::string* error) {
  if (b.empty()) {
    if (error) *error = "nothing to write to " + pngPath;
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, b.w, b.h, 32, SDL_PIXELFORMAT_RGBA8888);
  if (!s) {
    if (error) *error = std::string("cannot write ") + pngPath + ": " + SDL_GetError();
    return false;
  }
  SDL_LockSurface(s);
  for (int y = 0; y < b.h; ++y)
    std::copy_n(b.rgba.data() + static_cast<std::size_t>(y) * b.w, b.w,
                reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(s->pixels) + y * s->pitch));
  SDL_UnlockSurface(s);
  bool ok = IMG_SavePNG(s, pngPath.c_str()) == 0;
  if (!ok && error) *error = "cannot write " + pngPath + ": " + IMG_GetError();
  SDL_FreeSurface(s);
  return ok;
}

bool screenshot(const Stage& stage, const std::string& assetDir, const std::vector<OverlayItem>& overlay,
                const std::string& pngPath, std::string* error) {
  Bitmap b = renderStage(stage, assetDir, overlay, error);
  if (b.empty()) return false;
  return savePng(b, pngPath, error);
}

}  // namespace platform

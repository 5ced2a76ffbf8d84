#include "platform/render/render.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "platform/render/cover.hpp"
#include "platform/render/filters.hpp"
#include "platform/render/kept_pixels.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/picture_cache.hpp"
#include "platform/render/pixel_rows.hpp"
#include "platform/render/redraw.hpp"
#include "platform/render/shade.hpp"
#include "platform/render/text_cache.hpp"
#include "platform/render/turned_pictures.hpp"

namespace platform {

using namespace paint;

namespace {

// What the SDL renderer can do, read once.
struct TargetInfo {
  bool targetsOk = false;  // can draw into textures
  // SDL's software renderer cuts vertex positions down to whole pixels: there
  // they are rounded instead, and edges are left hard (headless drawing
  // supersamples instead, see drawOffscreen).
  bool snap = false;
  int maxTexture = 8192;
};

TargetInfo targetInfo(SDL_Renderer* r) {
  TargetInfo t;
  SDL_RendererInfo info{};
  if (r && SDL_GetRendererInfo(r, &info) == 0) {
    t.targetsOk = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    t.snap = info.name && std::string(info.name) == "software";
    int mt = std::min(info.max_texture_width, info.max_texture_height);
    if (mt > 0) t.maxTexture = mt;
  }
  return t;
}

bool degenerate(const Transform& M) { return std::abs(M.a * M.d - M.b * M.c) < 1e-12; }

}  // namespace

// ---------------------------------------------------------------------------

struct Renderer::Impl {
  SDL_Renderer* r = nullptr;
  std::string assetDir;
  const TargetInfo target;
  Color background{0, 0, 0, 255};
  bool aa = true;
  double filterSx = 1, filterSy = 1;
  Mesh mesh;                       // triangles waiting to be sent, all with
  SDL_Texture* meshTex = nullptr;  // this texture (null: plain colour)
  int viewW = 0, viewH = 0;        // size of what is being drawn into now
  Renderer::Counts counts;
  TextCache texts;
  PictureCache pictures;
  FilterPasses passes;
  TurnedPictures turned{[this] { flushMesh(); }};

  Impl(SDL_Renderer* sdl, std::string dir)
      : r(sdl),
        assetDir(std::move(dir)),
        target(targetInfo(sdl)),
        texts(r, assetDir, [this] { flushMesh(); }),
        pictures(r, assetDir, target.maxTexture, [this] { flushMesh(); }),
        passes(r, [this] { flushMesh(); }) {
    updateView();
  }
  ~Impl() { dropLayer(); }

  void updateView() {
    if (!r) return;
    SDL_Texture* t = SDL_GetRenderTarget(r);
    if (t)
      SDL_QueryTexture(t, nullptr, nullptr, &viewW, &viewH);
    else
      SDL_GetRendererOutputSize(r, &viewW, &viewH);
  }

  bool soft() const { return aa && !target.snap; }

  void snapVertices(SDL_Vertex* v, std::size_t n) const {
    if (!target.snap) return;
    for (std::size_t i = 0; i < n; ++i) {
      v[i].position.x += 0.5f;
      v[i].position.y += 0.5f;
    }
  }

  void flushMesh() {
    if (!mesh.empty() && r) {
      if (target.snap && !meshTex) {
        pixelRows.fillTriangles(r, mesh, viewW, viewH);
      } else {
        snapVertices(mesh.verts.data(), mesh.verts.size());
        SDL_RenderGeometry(r, meshTex, mesh.verts.data(), static_cast<int>(mesh.verts.size()), mesh.idx.data(),
                           static_cast<int>(mesh.idx.size()));
      }
    }
    mesh.clear();
  }

  // Software shapes as rows of whole pixels.
  PixelRows pixelRows;

  // The batch to add triangles drawn with `tex` to: consecutive draws with
  // the same texture (a layer of snow flakes, say) go out in one call.
  Mesh& meshFor(SDL_Texture* tex) {
    if (tex != meshTex) {
      flushMesh();
      meshTex = tex;
    }
    return mesh;
  }

  // A textured quad: the local box through M, showing the part (0, 0) to
  // (u, v) of the texture (the whole of it by default), tinted by `color`;
  // an opaque texture drawn at full alpha may be copied without blending.
  struct Quad {
    Rect box;
    float u = 1, v = 1;
    SDL_Color color{255, 255, 255, 255};
    bool opaque = false;
  };
  void drawQuad(SDL_Texture* tex, const Transform& M, const Quad& q) {
    const double x = q.box.x, y = q.box.y, w = q.box.w, h = q.box.h;
    const float u0 = 0, v0 = 0, u1 = q.u, v1 = q.v;
    const SDL_Color col = q.color;
    const bool opaque = q.opaque;
    if (!tex || col.a == 0) return;
    // The software renderer maps a textured triangle pixel by pixel, many
    // times slower than its blit: a whole upright picture or text (the walls,
    // the close-ups, the item pictures) is blitted instead.
    if (target.snap && upright(M) && u0 == 0 && v0 == 0 && u1 == 1 && v1 == 1) {
      flushMesh();
      const Point p0 = M.apply({x, y}), p1 = M.apply({x + w, y + h});
      SDL_Rect dst{static_cast<int>(std::lround(p0.x)), static_cast<int>(std::lround(p0.y)), 0, 0};
      dst.w = static_cast<int>(std::lround(p1.x)) - dst.x;
      dst.h = static_cast<int>(std::lround(p1.y)) - dst.y;
      if (dst.w <= 0 || dst.h <= 0) return;
      if (dst.x >= viewW || dst.y >= viewH || dst.x + dst.w <= 0 || dst.y + dst.h <= 0) return;
      SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(tex, col.a);
      const bool copy = opaque && col.a == 255;
      if (copy) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
      blit(tex, dst);
      if (copy) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureColorMod(tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex, 255);
      return;
    }
    const int k = target.snap ? softwarePieces(tex, M, w, h, std::max(u0, u1), std::max(v0, v1)) : 1;
    Mesh& m = meshFor(tex);
    for (int j = 0; j < k; ++j)
      for (int i = 0; i < k; ++i) {
        const double fx0 = double(i) / k, fx1 = double(i + 1) / k, fy0 = double(j) / k, fy1 = double(j + 1) / k;
        const double px0 = x + w * fx0, px1 = x + w * fx1, py0 = y + h * fy0, py1 = y + h * fy1;
        const float s0 = float(u0 + (u1 - u0) * fx0), s1 = float(u0 + (u1 - u0) * fx1);
        const float t0 = float(v0 + (v1 - v0) * fy0), t1 = float(v0 + (v1 - v0) * fy1);
        int a = m.add(toDevice(M, px0, py0), col, s0, t0);
        m.add(toDevice(M, px1, py0), col, s1, t0);
        m.add(toDevice(M, px1, py1), col, s1, t1);
        m.add(toDevice(M, px0, py1), col, s0, t1);
        m.quad(a, a + 1, a + 2, a + 3);
      }
  }

  // Blits `tex` onto the whole pixels `dst`. A texture within a pixel of
  // their size (an exact raster, whose height follows its proportions,
  // in a box rounded at both ends) is copied pixel for pixel, its last row
  // or column repeated where the box is a pixel larger: a stretch by one
  // pixel would cost as much as any stretch (several times a copy).
  void blit(SDL_Texture* tex, const SDL_Rect& dst) {
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || std::abs(dst.w - tw) > 1 ||
        std::abs(dst.h - th) > 1 || (dst.w == tw && dst.h == th)) {
      stretch(tex, tw, th, dst);
      return;
    }
    const int w = std::min(tw, dst.w), h = std::min(th, dst.h);
    auto piece = [&](int sx, int sy, int dx, int dy, int pw, int ph) {
      const SDL_Rect from{sx, sy, pw, ph}, to{dst.x + dx, dst.y + dy, pw, ph};
      SDL_RenderCopy(r, tex, &from, &to);
    };
    piece(0, 0, 0, 0, w, h);
    if (dst.w > tw) piece(tw - 1, 0, tw, 0, 1, h);
    if (dst.h > th) piece(0, th - 1, 0, th, w, 1);
    if (dst.w > tw && dst.h > th) piece(tw - 1, th - 1, tw, th, 1, 1);
  }

  // Stretches `tex` (tw x th pixels) onto `dst`. SDL's software renderer
  // stretches a blended picture, or one of another pixel format than the
  // target's, through a temporary surface of the destination's size: a
  // large stretch goes in bands of rows, so that the temporary is a band
  // (a picture stretched over the screen, a stand-in for a wall, would
  // otherwise take a screen's memory for a moment, and the heap of a page
  // grows by it). Each band is the stretch of whole source rows, within
  // half a pixel of where the whole stretch puts them.
  void stretch(SDL_Texture* tex, int tw, int th, const SDL_Rect& dst) {
    constexpr std::int64_t kBandPixels = 256 * 1024;
    const std::int64_t pixels = std::int64_t(dst.w) * dst.h;
    const int rows = tw > 0 && th > 0 ? static_cast<int>(kBandPixels * th / std::max<std::int64_t>(pixels, 1)) : 0;
    if (pixels <= 2 * kBandPixels || dst.w > kBandPixels || rows < 1 || rows >= th) {
      SDL_RenderCopy(r, tex, nullptr, &dst);
      return;
    }
    for (int y0 = 0; y0 < th; y0 += rows) {
      const int y1 = std::min(th, y0 + rows);
      const int d0 = dst.y + static_cast<int>(std::lround(double(y0) * dst.h / th));
      const int d1 = dst.y + static_cast<int>(std::lround(double(y1) * dst.h / th));
      if (d1 <= d0 || d1 <= 0 || d0 >= viewH) continue;
      const SDL_Rect from{0, y0, tw, y1 - y0}, to{dst.x, d0, dst.w, d1 - d0};
      SDL_RenderCopy(r, tex, &from, &to);
    }
  }

  // SDL's software renderer maps a textured triangle in 32-bit fixed point:
  // a texel coordinate times eight times the triangle's area in pixels must
  // stay below 2^31, or the texture is read from the wrong places (a large
  // turned picture comes out as stripes). The number of pieces across and
  // down a quad is cut into so that each of its triangles keeps well below
  // that; 1 for all but the largest pictures.
  static int softwarePieces(SDL_Texture* tex, const Transform& M, double w, double h, float uMax, float vMax) {
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return 1;
    const double texel = std::max({1.0, uMax * double(tw), vMax * double(th)});
    const double triangle = std::abs((M.a * M.d - M.b * M.c) * w * h) / 2;
    const double load = texel * 8 * triangle / double(1 << 29);
    if (!(load > 1)) return 1;
    return static_cast<int>(std::min(64.0, std::ceil(std::sqrt(load))));
  }

  // --- one graphic ---
  void drawGraphic(const Graphic& g, const Transform& M, double alpha) {
    if (!g.drawn) return;
    switch (g.kind) {
      case ShapeKind::Rect:
      case ShapeKind::Ellipse: {
        if (!g.fill && !g.stroke) return;
        SDL_Rect px;
        const bool fast = g.fill && pixelRect(g, M, &px);
        if (fast) fillPixels(px, withAlpha(*g.fill, alpha));
        if (!g.stroke && fast) return;
        Mesh& mesh = meshFor(nullptr);
        std::vector<V2> outline = g.kind == ShapeKind::Rect ? rectOutline(g, M) : ellipseOutline(g, M);
        if (g.fill && !fast) fillShape(outline, withAlpha(*g.fill, alpha));
        if (g.stroke) strokePath(mesh, outline, true, strokeDeviceWidth(g, M), withAlpha(*g.stroke, alpha), soft());
        break;
      }
      case ShapeKind::Polygon: {
        Mesh& mesh = meshFor(nullptr);
        std::vector<V2> outline = pointsOutline(g, M);
        if (g.fill) fillShape(outline, withAlpha(*g.fill, alpha));
        if (g.stroke) strokePath(mesh, outline, true, strokeDeviceWidth(g, M), withAlpha(*g.stroke, alpha), soft());
        break;
      }
      case ShapeKind::Line: {
        Color c = g.stroke ? *g.stroke : g.fill ? *g.fill : Color{0, 0, 0, 255};
        strokePath(meshFor(nullptr), pointsOutline(g, M), false, strokeDeviceWidth(g, M), withAlpha(c, alpha), soft());
        break;
      }
      case ShapeKind::Text: {
        const TextTexture* t = texts.get(g, meanScale(M));
        if (!t) return;
        SDL_Color col{255, 255, 255, withAlpha(g.textColor, alpha).a};
        const double k = t->scale, x = g.x + t->offsetX / k;
        Transform at = M;
        if (std::abs(M.b) < 1e-9 && std::abs(M.c) < 1e-9) {
          // Upright text starts on a whole pixel, so that it stays sharp.
          Point p = M.apply({x, g.y});
          at = translation(std::round(p.x) - p.x, std::round(p.y) - p.y) * M;
        }
        drawQuad(t->tex, at, {.box = {x, g.y, t->w / k, t->h / k}, .color = col});
        break;
      }
      case ShapeKind::Image: {
        const PictureTexture* t = pictures.get(g, M);
        if (!t) return;
        double w = g.w > 0 ? g.w : t->w, h = g.h > 0 ? g.h : t->h;
        SDL_Color col{255, 255, 255, static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255))};
        if (target.snap && !upright(M) && drawTurned(g, *t, M, w, h, col)) break;
        drawQuad(t->tex, M, {.box = {g.x, g.y, w, h}, .color = col, .opaque = t->opaque});
        break;
      }
    }
  }

  static bool upright(const Transform& M) { return std::abs(M.b) < 1e-9 && std::abs(M.c) < 1e-9 && M.a > 0 && M.d > 0; }

  // A turned picture from its kept texture, made on its third frame in the
  // same place; false while it has none (it is then drawn directly).
  bool drawTurned(const Graphic& g, const PictureTexture& t, const Transform& M, double w, double h, SDL_Color col) {
    std::string key = g.image + '#' + std::to_string(t.version);
    for (double v : {g.x, g.y, w, h, M.a, M.b, M.c, M.d, M.tx, M.ty}) key += ' ' + std::to_string(std::lround(v * 256));
    const TurnedPicture* kept = turned.get(key, [&] { return turn(t.tex, M, g.x, g.y, w, h); });
    if (!kept) return false;
    flushMesh();
    SDL_SetTextureColorMod(kept->tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(kept->tex, col.a);
    SDL_RenderCopy(r, kept->tex, nullptr, &kept->at);
    ++counts.turned;
    return true;
  }

  // Draws the box (x, y, w, h) of `tex` through M into a texture of its own,
  // the size of the pixels it covers; its pixels are copied as they are
  // (no blending onto the clear texture), so that its edges blend once, when
  // it is laid on the target.
  TurnedPicture turn(SDL_Texture* tex, const Transform& M, double x, double y, double w, double h) {
    TurnedPicture out;
    const Rect dev = M.applyBounds({x, y, w, h});
    const int x0 = static_cast<int>(std::floor(dev.x)), y0 = static_cast<int>(std::floor(dev.y));
    const int tw = static_cast<int>(std::ceil(dev.x + dev.w)) - x0,
              th = static_cast<int>(std::ceil(dev.y + dev.h)) - y0;
    if (!target.targetsOk || tw <= 0 || th <= 0 || tw > target.maxTexture || th > target.maxTexture) return out;
    out.tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
    if (!out.tex) return out;
    out.at = {x0, y0, tw, th};
    out.w = tw;
    out.h = th;
    flushMesh();
    SDL_Texture* prev = SDL_GetRenderTarget(r);
    const int savedW = viewW, savedH = viewH;
    if (SDL_SetRenderTarget(r, out.tex) != 0) {
      SDL_DestroyTexture(out.tex);
      return TurnedPicture{};
    }
    viewW = tw;
    viewH = th;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    drawQuad(tex, translation(-x0, -y0) * M, {.box = {x, y, w, h}});
    flushMesh();
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r, prev);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    viewW = savedW;
    viewH = savedH;
    SDL_SetTextureBlendMode(out.tex, SDL_BLENDMODE_BLEND);
    return out;
  }

  // --- clips ---
  // A subtree is drawn in two steps: what it would draw is listed first, in
  // drawing order, so that whatever an opaque rectangle above covers
  // entirely is left out; then the rest is drawn.
  struct Op {
    const Graphic* g = nullptr;      // a graphic, or
    const Clip* filtered = nullptr;  // a clip drawn through its filters
    Transform M;
    double a = 1;
  };
  std::vector<std::vector<Op>> opLists;  // one list for each nesting of filters, kept
  int opDepth = 0;

  void list(const Clip& c, const Transform& parent, double alpha, std::vector<Op>& out) const {
    if (!c.visible) return;
    double a = alpha * std::clamp(c.alpha, 0.0, 1.0);
    if (a <= 1.0 / 512) return;
    Transform M = parent * c.localTransform();
    if (degenerate(M)) return;
    if (!c.filters.empty() && target.targetsOk)
      out.push_back({nullptr, &c, M, a});
    else
      listContent(c, M, a, out);
  }

  void listContent(const Clip& c, const Transform& M, double a, std::vector<Op>& out) const {
    const int frame = c.currentFrame();
    for (const Graphic& g : c.graphics)
      if (g.drawn && g.onFrame(frame)) out.push_back({&g, nullptr, M, a});
    for (const ClipPtr& child : c.children())
      if (child) list(*child, M, a, out);
  }

  // Draws a clip's own graphics and its children (not its filters).
  void drawContent(const Clip& c, const Transform& M, double a) {
    std::vector<Op>& ops = opsAt(opDepth);
    ops.clear();
    listContent(c, M, a, ops);
    drawOps();
  }

  void drawClip(const Clip& c, const Transform& parent, double alpha) {
    std::vector<Op>& ops = opsAt(opDepth);
    ops.clear();
    list(c, parent, alpha, ops);
    drawOps();
  }

  std::vector<Op>& opsAt(int depth) {
    if (static_cast<int>(opLists.size()) <= depth) opLists.resize(depth + 1);
    return opLists[depth];
  }

  // Draws the ops listed at the current depth, from the lowest that is not
  // covered (or from `first`, when the caller has looked already).
  void drawOps(std::size_t first = kLook) {
    const int depth = opDepth;
    if (first == kLook) {
      coveredBelow(opLists[depth], &first);
      counts.covered += first;
    }
    ++opDepth;  // a filtered clip lists its content one level down
    for (std::size_t i = first; i < opLists[depth].size(); ++i) drawOp(opLists[depth][i]);
    --opDepth;
  }

  // One op (a copy: deeper lists may move the one listed).
  void drawOp(const Op op) {
    if (op.filtered) {
      drawFiltered(*op.filtered, op.M, op.a);
    } else if (offTarget(*op.g, op.M)) {
      ++counts.offTarget;
    } else {
      drawGraphic(*op.g, op.M, op.a);
      ++counts.drawn;
    }
  }
  static constexpr std::size_t kLook = ~std::size_t(0);

  // Looks from the top down for opaque rectangles (and, in software, opaque
  // upright pictures) that together cover the
  // whole target: what lies below the lowest of them cannot be seen. True,
  // with that op's index in `first`, when there are such.
  bool coveredBelow(const std::vector<Op>& ops, std::size_t* first) {
    std::vector<SDL_Rect> cover;
    for (std::size_t i = ops.size(); i-- > 0;) {
      const Op& op = ops[i];
      SDL_Rect px;
      if (!op.g || !(opaqueRect(op, &px) || opaquePicture(op, &px))) continue;
      if (addCover(cover, px, viewW, viewH)) {
        *first = i;
        return true;
      }
      if (cover.size() > 32) break;  // not a simple layer of backgrounds
    }
    *first = 0;
    return false;
  }

  bool opaqueRect(const Op& op, SDL_Rect* px) const {
    return op.g->kind == ShapeKind::Rect && op.g->fill && withAlpha(*op.g->fill, op.a).a == 255 &&
           pixelRect(*op.g, op.M, px);
  }

  // An upright picture without a transparent pixel (a wall, a close-up), as
  // the software renderer copies it: the whole pixels of its box.
  bool opaquePicture(const Op& op, SDL_Rect* px) {
    const Graphic& g = *op.g;
    if (!target.snap || g.kind != ShapeKind::Image || !(g.w > 0 && g.h > 0) || op.a < 1 || !upright(op.M) ||
        offTarget(g, op.M))
      return false;
    const PictureTexture* t = pictures.get(g, op.M);
    if (!t || !t->opaque) return false;
    const Point p0 = op.M.apply({g.x, g.y}), p1 = op.M.apply({g.x + g.w, g.y + g.h});
    *px = {static_cast<int>(std::lround(p0.x)), static_cast<int>(std::lround(p0.y)), 0, 0};
    px->w = static_cast<int>(std::lround(p1.x)) - px->x;
    px->h = static_cast<int>(std::lround(p1.y)) - px->y;
    return px->w > 0 && px->h > 0;
  }

  // The whole pixels an upright rectangle without round corners fills
  // exactly, as SDL's fast fill draws them: on the software renderer (which
  // has no soft edges anyway), without soft edges, or when its edges lie on
  // pixel boundaries. False for any other graphic.
  bool pixelRect(const Graphic& g, const Transform& M, SDL_Rect* out) const {
    if (g.kind != ShapeKind::Rect || g.radius > 0 || std::abs(M.b) > 1e-9 || std::abs(M.c) > 1e-9) return false;
    Rect dev = M.applyBounds({std::min(g.x, g.x + g.w), std::min(g.y, g.y + g.h), std::abs(g.w), std::abs(g.h)});
    if (dev.empty()) return false;
    double e[4] = {dev.x, dev.y, dev.x + dev.w, dev.y + dev.h};
    double whole[4];
    for (int k = 0; k < 4; ++k) {
      whole[k] = std::round(e[k]);
      if (soft() && std::abs(whole[k] - e[k]) > 1e-3) return false;
      whole[k] = std::clamp(whole[k], -1.0, double(std::max(viewW, viewH)) + 1);
    }
    *out = {int(whole[0]), int(whole[1]), int(whole[2] - whole[0]), int(whole[3] - whole[1])};
    return out->w > 0 && out->h > 0;
  }

  void fillPixels(const SDL_Rect& px, SDL_Color col) {
    if (col.a == 0) return;
    flushMesh();
    SDL_SetRenderDrawBlendMode(r, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, col.r, col.g, col.b, col.a);
    SDL_RenderFillRect(r, &px);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  }

  // Fills an outline in target pixels; on the software renderer as rows of
  // pixels straight from the outline.
  void fillShape(const std::vector<V2>& outline, SDL_Color col) {
    bool finite = true;
    for (const V2& p : outline) finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
    if (!target.snap || !finite) return fillPolygon(meshFor(nullptr), outline, col, soft());
    if (col.a == 0 || outline.size() < 3) return;
    flushMesh();
    pixelRows.fillPolygon(r, outline.data(), outline.size(), col, viewW, viewH);
  }

  // A shape or a picture with a box that lies wholly outside the target:
  // the items resting above the strip and the panels parked off the stage
  // are neither rasterised nor drawn. (Text, and a picture without a box,
  // is measured by laying it out; drawQuad skips it when it lands outside.)
  bool offTarget(const Graphic& g, const Transform& M) {
    if (g.kind == ShapeKind::Text || (g.kind == ShapeKind::Image && !(g.w > 0 && g.h > 0))) return false;
    Rect dev = graphicBounds(g, M);
    return dev.x >= viewW || dev.y >= viewH || dev.x + dev.w <= 0 || dev.y + dev.h <= 0;
  }

  // --- the pixels kept from the last frame (see setKeepsPixels) ---
  KeptPixels kept;
  bool keepsPixels = false;

  Rect opBounds(const Op& op) {
    if (op.g) return graphicBounds(*op.g, op.M);
    Rect dev = measure(*op.filtered, op.M, 1);
    if (dev.empty()) return dev;
    auto [mx, my] = filterMargin(op.filtered->filters, filterSx, filterSy);
    return {dev.x - mx - 1, dev.y - my - 1, dev.w + 2 * mx + 2, dev.h + 2 * my + 2};
  }

  // Where the top-level ops [from, to) lie on the target.
  std::vector<Rect> boundsOf(std::size_t from, std::size_t to) {
    std::vector<Rect> bounds;
    bounds.reserve(to - from);
    for (std::size_t i = from; i < to; ++i) bounds.push_back(opBounds(opLists[0][i]));
    return bounds;
  }

  // The whole pixels to redraw for this frame's top-level ops from `first`
  // (hashes in `opHashes`): false when the frame must be drawn whole.
  bool changedArea(std::size_t first, std::uint64_t overlay, SDL_Rect* out) {
    return kept.changed(viewW, viewH, first, overlay, opHashes, boundsOf(first, opLists[0].size()), out);
  }

  // --- the kept layer ---
  // While something moves over a scene that stands still (a dragged item,
  // a tween, the clock), the ops below the lowest one that changed are
  // drawn once into a texture, with the background, and each frame after
  // that starts from a copy of it.
  struct Layer {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    std::size_t first = 0;           // the lowest op drawn, as listed
    std::vector<std::uint64_t> ops;  // what it holds, op by op
    bool valid = false;
    bool ahead = false;  // made before it is needed (a fade to come), kept through a pause
    Uint32 format = 0;
    bool awaiting = false;  // made for a change foreseen behind a cover, not drawn into yet
    bool making = false;    // being drawn between frames behind the cover (see layerBehindCover)
    std::size_t drawn = 0;  // ops of `ops` drawn into it so far while it is made
    // For a shade over it (see shadeOverLayer): the texture its pixels are
    // read back into, and the shade laid over them there.
    SDL_Texture* shaded = nullptr;
    KeptPixels kept;  // where the ops it holds lie, to draw it again only where they changed
  } layer;
  std::uint32_t surfaceFormat = SDL_PIXELFORMAT_UNKNOWN;  // see Renderer::setTargetFormat
  std::uint64_t lastShade = 0;                            // the last frame's shade (see findShade), 0 for none

  void dropLayer() {
    if (layer.tex) SDL_DestroyTexture(layer.tex);
    if (layer.shaded) SDL_DestroyTexture(layer.shaded);
    layer = Layer{};
  }
  bool layerOn = true;
  std::vector<std::uint64_t> opHashes, lastHashes;  // this frame's ops and the last frame's
  std::size_t lastFirst = 0, lastStill = 0;
  Uint64 lastDrawAt = 0;                         // SDL ticks
  static constexpr std::size_t kLayerLeast = 4;  // fewer ops than this are not worth a copy

  std::uint64_t opHash(const Op& op) const {
    return placedSignature(op.g ? graphicSignature(*op.g) : clipSignature(*op.filtered) ^ 0x5bd1e995, op.M, op.a);
  }

  // Draws the top-level ops from `first`, over the kept layer when it still
  // holds what lies below; true when the layer (with the background) was
  // copied in, so that nothing needed clearing.
  bool drawWithLayer(std::size_t first, const std::function<void()>& clear) {
    const std::vector<Op>& ops = opLists[0];
    opHashes.clear();
    for (std::size_t i = first; i < ops.size(); ++i) opHashes.push_back(opHash(ops[i]));
    auto samePrefix = [&](const std::vector<std::uint64_t>& a, std::size_t aFirst) {
      std::size_t n = 0;
      if (aFirst != first) return n;
      while (n < a.size() && n < opHashes.size() && a[n] == opHashes[n]) ++n;
      return n;
    };
    // What stood still since the last frame, and what the layer still holds.
    const std::size_t still = samePrefix(lastHashes, lastFirst);
    lastHashes = opHashes;
    lastFirst = first;
    std::size_t held = 0;
    if (layer.valid && layer.w == viewW && layer.h == viewH && samePrefix(layer.ops, layer.first) == layer.ops.size())
      held = layer.ops.size();
    // The layer pays while frames follow each other (something moves); a
    // frame after a pause (an idle screen's clock) neither makes one nor
    // keeps the memory of one.
    const Uint64 now = SDL_GetTicks64();
    const bool moving = now - lastDrawAt < 200;
    lastDrawAt = now;
    // (One made ahead for a fade lives through one pause: the one before
    // the fade's first frame.)
    if (!moving && layer.tex && layer.ahead) {
      layer.ahead = false;
    } else if (!moving && layer.tex) {
      dropLayer();
      held = 0;
    }
    if (!layerOn || !target.targetsOk) return false;
    const bool settled = still == lastStill;
    lastStill = still;
    if (shadeOverLayer(first, held, clear)) return true;
    // A new layer when more stands still than the kept one holds, the same
    // ops did in the frame before, they are a fair part of the scene, and
    // something moves above them (a scene that stands still is not drawn).
    if (moving && settled && still > held && still >= std::max(kLayerLeast, opHashes.size() / 4) &&
        still < opHashes.size()) {
      if (buildLayer(first, still, clear)) held = still;
    }
    if (held < kLayerLeast) return false;
    flushMesh();
    SDL_SetTextureBlendMode(layer.tex, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(r, layer.tex, nullptr, nullptr);
    counts.fromLayer = held;
    drawOps(first + held);
    return true;
  }

  // The layer's texture at the target's size (making one costs about a
  // frame's clearing of the target's pixels), in the target's own format
  // where the software renderer can tell it: copying it is then a plain
  // copy of rows, several times quicker than one that converts.
  bool layerTexture() {
    const Uint32 format = layerFormat();
    if (layer.tex && layer.w == viewW && layer.h == viewH && layer.format == format) return true;
    dropLayer();
    layer.tex = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, viewW, viewH);
    layer.w = viewW;
    layer.h = viewH;
    layer.format = format;
    return layer.tex != nullptr;
  }

  Uint32 layerFormat() const {
    if (!target.snap) return Uint32(SDL_PIXELFORMAT_ARGB8888);
    SDL_Window* w = SDL_RenderGetWindow(r);
    const Uint32 format = w ? SDL_GetWindowPixelFormat(w) : surfaceFormat;
    return shadeable(format) ? format : Uint32(SDL_PIXELFORMAT_ARGB8888);
  }

  // The topmost op that is a shade: a rectangle of one colour, translucent,
  // over the whole target (a fade cover between its first and last frames),
  // with at least one op below it. Its index among this frame's top-level
  // ops from `first`, and its colour.
  bool findShade(std::size_t first, std::size_t* at, SDL_Color* col) const {
    const std::vector<Op>& ops = opLists[0];
    for (std::size_t i = ops.size(); i-- > first + 1;) {
      const Op& op = ops[i];
      if (!op.g || op.g->kind != ShapeKind::Rect || !op.g->fill || op.g->stroke) continue;
      const SDL_Color c = withAlpha(*op.g->fill, op.a);
      SDL_Rect px;
      if (c.a == 0 || c.a == 255 || !pixelRect(*op.g, op.M, &px)) continue;
      if (px.x > 0 || px.y > 0 || px.x + px.w < viewW || px.y + px.h < viewH) continue;
      *at = i - first;
      *col = c;
      return true;
    }
    return false;
  }

  // In software, a shade that has changed since the last frame is a fade on
  // its way, which shows what lies below it for several frames: that is
  // kept as a layer at once (or finished, or drawn again where it changed),
  // and each frame writes the layer's pixels with the shade laid over them
  // and copies them in, instead of copying the layer and blending the shade
  // over every pixel (several times the cost of a copy there). A shade that
  // stands still is left to the rest (a frame then redraws only what
  // changed). True when it drew the frame up to the shade; `held` then
  // counts the ops the layer holds.
  bool shadeOverLayer(std::size_t first, std::size_t& held, const std::function<void()>& clear) {
    std::size_t at = 0;
    SDL_Color col{};
    const bool found = target.snap && findShade(first, &at, &col);
    const std::uint64_t before = lastShade;
    lastShade = found ? opHashes[at] : 0;
    if (!found || !shadeable(layerFormat()) || opHashes[at] == before) return false;
    if (held != at && !finishLayer(first, at) && !patchLayer(first, at) && !buildLayer(first, at, clear)) return false;
    held = at;
    void* px = nullptr;
    int pitch = 0;
    if (!shadedTexture() || SDL_LockTexture(layer.shaded, nullptr, &px, &pitch) != 0) return false;
    const bool read = readLayer(px, pitch);
    if (read) shadePixels(px, pitch, px, pitch, layer.w, layer.h, col);
    SDL_UnlockTexture(layer.shaded);
    if (!read) return false;
    SDL_SetTextureBlendMode(layer.shaded, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(r, layer.shaded, nullptr, nullptr);
    counts.fromLayer = held;
    counts.shaded = true;
    drawOps(first + held + 1);
    return true;
  }

  // The texture the layer's pixels go into with a shade over them, made
  // with the layer (ahead of a fade when one is foreseen).
  bool shadedTexture() {
    if (!layer.shaded && layer.tex && shadeable(layer.format) && shadeFits())
      layer.shaded = SDL_CreateTexture(r, layer.format, SDL_TEXTUREACCESS_STREAMING, layer.w, layer.h);
    return layer.shaded != nullptr;
  }

  // What is kept for later frames and made ahead may take (see
  // Renderer::setKeptMemory): by default a few screens' worth.
  std::size_t keptMemory = 0;
  std::size_t keptBudget() const {
    constexpr std::size_t kLeastKeptBytes = std::size_t(32) << 20;
    if (keptMemory > 0) return keptMemory;
    return std::max(kLeastKeptBytes, 3 * screenBytes());
  }
  std::size_t screenBytes() const { return std::size_t(std::max(viewW, 0)) * std::size_t(std::max(viewH, 0)) * 4; }
  // The shade's texture comes on top of the layer's only when both fit.
  bool shadeFits() const { return 2 * screenBytes() <= keptBudget(); }

  // Copies the layer's pixels to `to` (rows `pitch` bytes apart): a plain
  // copy of rows, as the layer has the format they are read in.
  bool readLayer(void* to, int pitch) {
    flushMesh();
    SDL_Texture* prev = SDL_GetRenderTarget(r);
    if (SDL_SetRenderTarget(r, layer.tex) != 0) return false;
    const bool read = SDL_RenderReadPixels(r, nullptr, layer.format, to, pitch) == 0;
    SDL_SetRenderTarget(r, prev);
    return read;
  }

  bool buildLayer(std::size_t first, std::size_t count, const std::function<void()>& clear) {
    layer.valid = false;
    layer.ahead = false;
    layer.making = layer.awaiting = false;
    if (!layerTexture()) return false;
    if (drawIntoLayer(first, first + count, &clear, 0) != first + count) return false;
    layer.first = first;
    layer.ops.assign(opHashes.begin(), opHashes.begin() + static_cast<long>(count));
    layer.valid = true;
    counts.layerMade = true;
    holds(first, count);
    return true;
  }

  // The layer now holds the `count` top-level ops from `first` as listed.
  void holds(std::size_t first, std::size_t count) {
    SDL_Rect area;
    layer.kept.changed(viewW, viewH, first, 0, layer.ops, boundsOf(first, first + count), &area);
  }

  // The layer held what lies below a shade but for a few ops that changed
  // since (the arrows a view sets once it has come, the clock's tick): it
  // is drawn again only where they lay and lie, when that is a small part.
  bool patchLayer(std::size_t first, std::size_t count) {
    if (!layer.valid || layer.making || layer.w != viewW || layer.h != viewH) return false;
    std::vector<std::uint64_t> hashes(opHashes.begin(), opHashes.begin() + static_cast<long>(count));
    SDL_Rect area;
    if (!layer.kept.changed(viewW, viewH, first, 0, hashes, boundsOf(first, first + count), &area)) {
      layer.kept.invalidate();  // it still holds what it held
      return false;
    }
    if (area.w > 0 && area.h > 0) {
      const Color bg = background;
      const std::function<void()> fill = [&] {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, bg.a);
        SDL_RenderFillRect(r, &area);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      };
      drawIntoLayer(first, first + count, &fill, 0, &area);
    }
    layer.ops = std::move(hashes);
    counts.layerPatched = true;
    return true;
  }

  // Draws the top-level ops [from, to) into the layer's texture (within
  // `clip` when given), after `clear` when there is one, until the clock
  // reaches `until` (performance counter ticks; 0: all of them): the index
  // of the first op not drawn.
  std::size_t drawIntoLayer(std::size_t from, std::size_t to, const std::function<void()>* clear, Uint64 until,
                            const SDL_Rect* clip = nullptr) {
    flushMesh();
    SDL_Texture* prev = SDL_GetRenderTarget(r);
    if (SDL_SetRenderTarget(r, layer.tex) != 0) return from;
    if (clip) SDL_RenderSetClipRect(r, clip);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    const Renderer::Counts keep = counts;
    if (clear) (*clear)();
    ++opDepth;
    std::size_t i = from;
    while (i < to) {
      drawOp(opLists[0][i++]);
      if (!until) continue;
      flushMesh();
      SDL_RenderFlush(r);  // what it cost, not what it queued
      if (SDL_GetPerformanceCounter() >= until) break;
    }
    --opDepth;
    flushMesh();
    counts = keep;
    if (clip) SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderTarget(r, prev);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return i;
  }

  // A picture whose raster is still being made: drawn (or even looked at)
  // now, it would be a stand-in stretched to its box, which at the size of
  // a wall costs a frame's time, and the layer would be drawn again once
  // the raster comes.
  bool pictureOnItsWay(const Op& op) const {
    return op.g && op.g->kind == ShapeKind::Image && pictures.making(op.g->image);
  }
  bool layerWaits = false;  // the layer behind the cover waits for its pictures

  // --- the layer of a fade, made ahead ---
  // A change foreseen behind a cover (see prepare) is made behind an opaque
  // rectangle of one colour over the whole target. Once it is made (the
  // foresight let go) and the cover still hides it, what lies below the
  // cover is drawn into the layer between frames, a few ops at a time, so
  // that the fade's first frame finds it there.
  bool wholeCover(const Op& op) const {
    SDL_Rect px;
    return op.g && op.g->kind == ShapeKind::Rect && op.g->fill && !op.g->stroke &&
           withAlpha(*op.g->fill, op.a).a == 255 && pixelRect(*op.g, op.M, &px) && px.x <= 0 && px.y <= 0 &&
           px.x + px.w >= viewW && px.y + px.h >= viewH;
  }

  bool texturesAhead = false;  // the fade's textures are still to be made ahead
  double wantsMs = 0;          // see Renderer::prepareWants

  // Makes the next of the fade's textures still missing, one a call (each
  // costs about a frame's clearing of the target's pixels), in a call with
  // the time for it, or with most of a turn; true while one is left.
  bool textureAhead(double ms) {
    updateView();
    const bool layerMissing = !(layer.tex && layer.w == viewW && layer.h == viewH && layer.format == layerFormat());
    const bool shadedMissing = target.snap && shadeable(layerFormat()) && shadeFits() && !layer.shaded;
    if (viewW <= 0 || viewH <= 0 || !(layerMissing || shadedMissing)) {
      if (!layerMissing) layer.ahead = layer.awaiting = true;
      texturesAhead = false;
      return false;
    }
    const double needs = std::min(kClearMsPerPixel * viewW * viewH, kMostOfATurnMs);
    if (ms < needs) {
      wantsMs = needs;
      return true;
    }
    if (layerMissing ? !layerTexture() : !shadedTexture()) {
      texturesAhead = false;
      return false;
    }
    layer.ahead = true;
    layer.awaiting = true;
    return true;
  }

  // True while some of it remains to be drawn.
  bool layerBehindCover(const Stage& stage, Uint64 until) {
    layerWaits = false;
    if (!(layer.awaiting || layer.making) || !layer.tex || !stage.foreseen().empty() || !stage.root()) return false;
    updateView();
    std::vector<Op>& ops = opsAt(0);
    ops.clear();
    if (layer.w == viewW && layer.h == viewH && stage.width() > 0 && stage.height() > 0)
      list(*stage.root(), Transform{double(viewW) / stage.width(), 0, 0, double(viewH) / stage.height(), 0, 0}, 1, ops);
    std::size_t cover = 0;
    if (ops.empty() || !coveredBelow(ops, &cover) || !wholeCover(ops[cover]) || cover == 0) {
      layer.awaiting = layer.making = false;
      return false;
    }
    // Its pictures first (the pictures get the time meanwhile).
    layerWaits = std::any_of(ops.begin(), ops.begin() + static_cast<long>(cover),
                             [this](const Op& op) { return pictureOnItsWay(op); });
    if (layerWaits) return true;
    // What the fade's frames will keep: from the lowest op that covers the
    // target without the cover (as they will find it) up to the cover.
    std::vector<Op> without(ops);
    without.erase(without.begin() + static_cast<long>(cover));
    std::size_t first = 0;
    const bool covered = coveredBelow(without, &first);
    if (first >= cover) {
      layer.awaiting = layer.making = false;
      return false;
    }
    std::vector<std::uint64_t> hashes;
    for (std::size_t i = first; i < cover; ++i) hashes.push_back(opHash(ops[i]));
    if (layer.making && (layer.first != first || layer.ops != hashes)) layer.making = false;  // it changed: again
    const std::function<void()> clear = [this] {
      SDL_SetRenderDrawColor(r, background.r, background.g, background.b, background.a);
      SDL_RenderClear(r);
    };
    if (!layer.making) {
      layer.making = true;
      layer.awaiting = layer.valid = false;
      layer.first = first;
      layer.ops = std::move(hashes);
      layer.drawn = 0;
    }
    layer.drawn =
        drawIntoLayer(first + layer.drawn, cover, layer.drawn == 0 && !covered ? &clear : nullptr, until) - first;
    if (layer.drawn < layer.ops.size()) return true;
    layer.making = false;
    layer.valid = true;
    layer.ahead = true;  // kept through a pause before the fade's frames
    holds(first, cover - first);
    return false;
  }

  // The layer being made ahead holds the first of the `count` ops from
  // `first` of this frame: draws the rest.
  bool finishLayer(std::size_t first, std::size_t count) {
    if (!layer.making || layer.first != first || layer.ops.size() != count ||
        !std::equal(layer.ops.begin(), layer.ops.end(), opHashes.begin()))
      return false;
    layer.drawn = drawIntoLayer(first + layer.drawn, first + count, nullptr, 0) - first;
    layer.making = false;
    layer.valid = layer.drawn == count;
    counts.layerMade = layer.valid;
    if (layer.valid) holds(first, count);
    return layer.valid;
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
          l = std::min(l, q.x);
          t = std::min(t, q.y);
          rr = std::max(rr, q.x);
          b = std::max(b, q.y);
        }
        local = {l, t, rr - l, b - t};
        break;
      }
      case ShapeKind::Text: {
        const TextTexture* tx = texts.get(g, meanScale(M));
        if (!tx) return {};
        const double k = tx->scale;
        local = {g.x + tx->offsetX / k, g.y, tx->w / k, std::max(g.h, tx->h / k)};
        break;
      }
      case ShapeKind::Image: {
        if (g.w > 0 && g.h > 0) break;  // its box says, without a raster
        const PictureTexture* tx = pictures.get(g, M);
        if (!tx) return {};
        local = {g.x, g.y, g.w > 0 ? g.w : tx->w, g.h > 0 ? g.h : tx->h};
        break;
      }
      default: break;
    }
    if (local.w < 0) {
      local.x += local.w;
      local.w = -local.w;
    }
    if (local.h < 0) {
      local.y += local.h;
      local.h = -local.h;
    }
    Rect dev = M.applyBounds({local.x, local.y, std::max(local.w, 1e-6), std::max(local.h, 1e-6)});
    if (g.stroke || g.kind == ShapeKind::Line) pad = strokeDeviceWidth(g, M) / 2;
    pad += 1;  // soft edges
    return {dev.x - pad, dev.y - pad, dev.w + 2 * pad, dev.h + 2 * pad};
  }

  Rect measure(const Clip& c, const Transform& M, double a) {
    Rect out;
    const int frame = c.currentFrame();
    for (const Graphic& g : c.graphics)
      if (g.drawn && g.onFrame(frame)) out = out.united(graphicBounds(g, M));
    for (const ClipPtr& child : c.children()) {
      if (!child || !child->visible) continue;
      double ca = a * std::clamp(child->alpha, 0.0, 1.0);
      if (ca <= 1.0 / 512) continue;
      Transform CM = M * child->localTransform();
      if (degenerate(CM)) continue;
      Rect r = measure(*child, CM, ca);
      if (!child->filters.empty() && !r.empty()) {
        auto [mx, my] = filterMargin(child->filters, filterSx, filterSy);
        r = {r.x - mx, r.y - my, r.w + 2 * mx, r.h + 2 * my};
      }
      out = out.united(r);
    }
    return out;
  }

  // Draws a clip with filters: its content goes into an offscreen texture
  // the size of its bounds plus the spread of the filters, the filters work
  // on the pixels read back from there, and the result is laid in place
  // with the clip's alpha.
  void drawFiltered(const Clip& c, const Transform& M, double a) {
    flushMesh();
    Rect dev = measure(c, M, 1);
    if (dev.empty()) return;
    auto [mx, my] = filterMargin(c.filters, filterSx, filterSy);
    double l = std::max(dev.x - mx, -double(mx)), t = std::max(dev.y - my, -double(my));
    double rr = std::min(dev.x + dev.w + mx, double(viewW + mx));
    double b = std::min(dev.y + dev.h + my, double(viewH + my));
    int x0 = static_cast<int>(std::floor(l)), y0 = static_cast<int>(std::floor(t));
    int w = std::min(static_cast<int>(std::ceil(rr)) - x0, target.maxTexture);
    int h = std::min(static_cast<int>(std::ceil(b)) - y0, target.maxTexture);
    if (w <= 0 || h <= 0) return;
    FilterPasses::Result done = passes.run(w, h, c.filters, filterSx, filterSy, [&] {
      int savedW = viewW, savedH = viewH;
      viewW = w;
      viewH = h;
      drawContent(c, translation(-x0, -y0) * M, 1);
      flushMesh();
      viewW = savedW;
      viewH = savedH;
    });
    if (!done.offscreen) {
      drawContent(c, M, a);
      return;
    }
    if (!done.texture) return;
    SDL_Color col{255, 255, 255, static_cast<Uint8>(std::lround(std::clamp(a, 0.0, 1.0) * 255))};
    drawQuad(done.texture, Transform{},
             {.box = {double(x0), double(y0), double(w), double(h)}, .u = done.u, .v = done.v, .color = col});
  }

  // --- making ready what the stage foresees ---
  std::uint64_t foreseenVersion = 0;  // the foresight prepare() has asked the pictures for

  // Asks the pictures for the rasters that a clip foreseen will draw, as
  // drawStage would draw it: the same walk, every graphic (no cover hides
  // what is to come), filters or not.
  void foresee(const Clip& c, const Transform& parent, double alpha) {
    if (!c.visible) return;
    const double a = alpha * std::clamp(c.alpha, 0.0, 1.0);
    if (a <= 1.0 / 512) return;
    const Transform M = parent * c.localTransform();
    if (degenerate(M)) return;
    const int frame = c.currentFrame();
    for (const Graphic& g : c.graphics) {
      if (!g.drawn || !g.onFrame(frame)) continue;
      if (g.kind == ShapeKind::Image && !offTarget(g, M)) pictures.want(g, M);
      if (g.kind == ShapeKind::Text && !g.text.empty()) textsAhead.push_back({g, meanScale(M)});
    }
    for (const ClipPtr& child : c.children())
      if (child) foresee(*child, M, a);
  }

  // The texts of what is foreseen, laid out between frames (a view with many
  // labels would otherwise lay them all out in the frame that shows it).
  std::vector<std::pair<Graphic, double>> textsAhead;

  // Lays out texts ahead until the clock reaches `until`; true while some remain.
  bool layOutAhead(Uint64 until) {
    while (!textsAhead.empty()) {
      texts.get(textsAhead.back().first, textsAhead.back().second);
      textsAhead.pop_back();
      if (SDL_GetPerformanceCounter() >= until) break;
    }
    return !textsAhead.empty();
  }

  // --- overlay ---
  void drawOverlay(const std::vector<OverlayItem>& items, const Transform& M) {
    for (const OverlayItem& it : items) {
      if (it.rect.empty()) continue;
      Graphic box;
      box.kind = ShapeKind::Rect;
      box.x = it.rect.x;
      box.y = it.rect.y;
      box.w = it.rect.w;
      box.h = it.rect.h;
      box.fill = it.fill;
      drawGraphic(box, M, 1);
      if (it.text.empty()) continue;
      Graphic label;
      label.kind = ShapeKind::Text;
      label.text = it.text;
      label.textColor = it.textColor;
      label.align = "center";
      label.fontSize = std::clamp(it.rect.h * 0.5, 10.0, 28.0);
      label.x = it.rect.x;
      label.w = it.rect.w;
      const TextTexture* t = texts.get(label, meanScale(M));
      double th = t ? t->h / t->scale : label.fontSize;
      label.y = it.rect.y + (it.rect.h - th) / 2;
      label.h = th;
      drawGraphic(label, M, 1);
    }
  }
};

Renderer::Renderer(SDL_Renderer* sdl, std::string assetDir) : impl_(std::make_unique<Impl>(sdl, std::move(assetDir))) {}
Renderer::~Renderer() = default;

SDL_Renderer* Renderer::sdl() const { return impl_->r; }
const std::string& Renderer::assetDir() const { return impl_->assetDir; }
void Renderer::setBackground(Color c) { impl_->background = c; }
void Renderer::setAntialias(bool on) { impl_->aa = on; }
void Renderer::setKeepLayer(bool on) {
  impl_->layerOn = on;
  impl_->layer.valid = false;
}
void Renderer::setTargetFormat(std::uint32_t sdlFormat) { impl_->surfaceFormat = sdlFormat; }
void Renderer::setKeptMemory(std::size_t bytes) { impl_->keptMemory = bytes; }
void Renderer::setKeepsPixels(bool on) {
  impl_->keepsPixels = on;
  impl_->kept.invalidate();
}
void Renderer::invalidate() { impl_->kept.invalidate(); }
void Renderer::setFilterScale(double sx, double sy) {
  impl_->filterSx = sx;
  impl_->filterSy = sy;
}
void Renderer::flush() {
  impl_->flushMesh();
  if (impl_->r) SDL_RenderFlush(impl_->r);
}
const Renderer::Counts& Renderer::counts() const { return impl_->counts; }
std::size_t Renderer::cachedTexts() const { return impl_->texts.size(); }
std::size_t Renderer::cachedImages() const { return impl_->pictures.size(); }
std::size_t Renderer::svgRasters() const { return impl_->pictures.svgRasters(); }

void Renderer::setProgressive(bool on) { impl_->pictures.setProgressive(on); }
std::size_t Renderer::rasterBands() const { return impl_->pictures.bands(); }
std::size_t Renderer::standIns() const { return impl_->pictures.standIns(); }

double Renderer::prepareBudget(double turnMs, double gapMs) {
  // A turn that prepares lasts at most kTurnMs and ends kMarginMs before the
  // next frame is due; less than kLeastMs is not worth a turn.
  constexpr double kTurnMs = 12, kMarginMs = 2, kLeastMs = 1;
  const double ms = std::min(kTurnMs - turnMs, gapMs - kMarginMs);
  return ms >= kLeastMs ? ms : 0;
}

double Renderer::prepareWants() const { return impl_->wantsMs; }

bool Renderer::prepare(const Stage& stage, double ms) {
  Impl& m = *impl_;
  m.wantsMs = 0;
  if (!m.r) return false;
  if (stage.foresightVersion() != m.foreseenVersion) {
    m.foreseenVersion = stage.foresightVersion();
    m.updateView();
    m.textsAhead.clear();
    if (stage.width() > 0 && stage.height() > 0 && m.viewW > 0 && m.viewH > 0) {
      const Transform base{double(m.viewW) / stage.width(), 0, 0, double(m.viewH) / stage.height(), 0, 0};
      for (const auto& [key, seen] : stage.foreseen())
        if (seen.clip) m.foresee(*seen.clip, base * seen.parentToStage, 1);
    }
    // What is foreseen comes behind a cover that fades: the textures the
    // fade's frames start from are made now rather than in one of them, and
    // what they hold is drawn once the change is made behind the cover.
    m.texturesAhead = !stage.foreseen().empty() && m.layerOn && m.target.targetsOk;
  }
  if (m.texturesAhead && m.textureAhead(ms)) return true;
  const Uint64 start = SDL_GetPerformanceCounter(), perMs = SDL_GetPerformanceFrequency() / 1000;
  const Uint64 until = start + Uint64(std::max(ms, 0.0) * double(perMs));
  // (A layer that waits for its pictures lets them have the time.)
  const bool layerLeft = m.layerBehindCover(stage, until);
  if (layerLeft && !m.layerWaits) return true;
  if (m.layOutAhead(until)) return true;
  if (!m.pictures.working()) return layerLeft;
  // The pictures in what is left of the time.
  const double left = ms - double(SDL_GetPerformanceCounter() - start) / double(perMs);
  if (left <= 0) return true;
  const bool more = m.pictures.work(left);
  m.wantsMs = m.pictures.wantsMs();
  return more || layerLeft;
}

void Renderer::drawStage(const Stage& stage, const std::vector<OverlayItem>& overlay) {
  Impl& m = *impl_;
  if (!m.r) return;
  m.updateView();
  // Pictures kept for a later frame (a wall view left for a while, the
  // title's slides) take at most what is kept may, and texts (those of a
  // screen left, the labels of a view) a quarter of it.
  m.pictures.setBudget(m.keptBudget());
  m.texts.setBudget(m.keptBudget() / 4);
  m.counts = {};
  auto clear = [&] {
    m.counts.cleared = true;
    const Color bg = m.background;
    SDL_SetRenderDrawColor(m.r, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderClear(m.r);
  };
  SDL_SetRenderDrawBlendMode(m.r, SDL_BLENDMODE_BLEND);
  if (stage.width() <= 0 || stage.height() <= 0 || m.viewW <= 0 || m.viewH <= 0) {
    m.kept.invalidate();
    return clear();
  }
  double sx = double(m.viewW) / stage.width(), sy = double(m.viewH) / stage.height();
  setFilterScale(sx, sy);
  Transform base{sx, 0, 0, sy, 0, 0};
  // The target is cleared only when the scene leaves some of it showing.
  auto& ops = m.opsAt(0);
  ops.clear();
  if (stage.root()) m.list(*stage.root(), base, 1, ops);
  std::size_t first = 0;
  const bool covered = m.coveredBelow(ops, &first);
  m.counts.covered = first;
  if (m.drawWithLayer(first, covered ? std::function<void()>([] {}) : std::function<void()>(clear))) {
    // The layer drew it whole: this frame is the one the next compares with.
    SDL_Rect whole;
    if (m.keepsPixels) m.changedArea(first, overlaySignature(overlay), &whole);
  } else {
    SDL_Rect area;
    if (m.keepsPixels && m.changedArea(first, overlaySignature(overlay), &area)) {
      m.counts.partial = true;
      if (area.w <= 0 || area.h <= 0) return;
      m.flushMesh();
      SDL_RenderSetClipRect(m.r, &area);
      const Color bg = m.background;
      SDL_SetRenderDrawBlendMode(m.r, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(m.r, bg.r, bg.g, bg.b, bg.a);
      SDL_RenderFillRect(m.r, &area);
      SDL_SetRenderDrawBlendMode(m.r, SDL_BLENDMODE_BLEND);
      m.drawOps(first);
      m.drawOverlay(overlay, base);
      m.flushMesh();
      SDL_RenderSetClipRect(m.r, nullptr);
      return;
    }
    if (!covered) clear();
    m.drawOps(first);
  }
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
  impl_->texts.endFrame();
  impl_->pictures.endFrame();
  impl_->turned.endFrame();
}

}  // namespace platform

#include "platform/render/render.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/filters.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/picture_cache.hpp"
#include "platform/render/text_cache.hpp"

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
  TextCache texts;
  PictureCache pictures;
  FilterPasses passes;

  Impl(SDL_Renderer* sdl, std::string dir)
      : r(sdl), assetDir(std::move(dir)), target(targetInfo(sdl)),
        texts(r, assetDir, [this] { flushMesh(); }),
        pictures(r, assetDir, target.maxTexture, [this] { flushMesh(); }),
        passes(r, [this] { flushMesh(); }) {
    updateView();
  }

  void updateView() {
    if (!r) return;
    SDL_Texture* t = SDL_GetRenderTarget(r);
    if (t) SDL_QueryTexture(t, nullptr, nullptr, &viewW, &viewH);
    else SDL_GetRendererOutputSize(r, &viewW, &viewH);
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
        drawQuad(t->tex, at, x, g.y, t->w / k, t->h / k, 0, 0, 1, 1, col);
        break;
      }
      case ShapeKind::Image: {
        const PictureTexture* t = pictures.get(g, M);
        if (!t) return;
        double w = g.w > 0 ? g.w : t->w, h = g.h > 0 ? g.h : t->h;
        SDL_Color col{255, 255, 255, static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255))};
        drawQuad(t->tex, M, g.x, g.y, w, h, 0, 0, 1, 1, col);
        break;
      }
    }
  }

  // --- clips ---
  void drawClip(const Clip& c, const Transform& parent, double alpha) {
    if (!c.visible) return;
    double a = alpha * std::clamp(c.alpha, 0.0, 1.0);
    if (a <= 1.0 / 512) return;
    Transform M = parent * c.localTransform();
    if (degenerate(M)) return;
    if (!c.filters.empty() && target.targetsOk) drawFiltered(c, M, a);
    else drawContent(c, M, a);
  }

  void drawContent(const Clip& c, const Transform& M, double a) {
    for (const Graphic* g : c.graphicsNow()) drawGraphic(*g, M, a);
    for (const ClipPtr& child : c.children())
      if (child) drawClip(*child, M, a);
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
        const TextTexture* tx = texts.get(g, meanScale(M));
        if (!tx) return {};
        const double k = tx->scale;
        local = {g.x + tx->offsetX / k, g.y, tx->w / k, std::max(g.h, tx->h / k)};
        break;
      }
      case ShapeKind::Image: {
        const PictureTexture* tx = pictures.get(g, M);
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
    drawQuad(done.texture, Transform{}, x0, y0, w, h, 0, 0, done.u, done.v, col);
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
      const TextTexture* t = texts.get(label, meanScale(M));
      double th = t ? t->h / t->scale : label.fontSize;
      label.y = it.rect.y + (it.rect.h - th) / 2;
      label.h = th;
      drawGraphic(label, M, 1);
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
std::size_t Renderer::cachedImages() const { return impl_->pictures.size(); }
std::size_t Renderer::svgRasters() const { return impl_->pictures.svgRasters(); }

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
  impl_->texts.endFrame();
  impl_->pictures.endFrame();
}

}  // namespace platform

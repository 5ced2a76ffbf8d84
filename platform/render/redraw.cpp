/*
 * Reduces what a stage, clip, graphic or overlay would draw to a 64-bit number, so that frames can
 * be compared without keeping them. Each public signature function starts a fresh Fold and feeds
 * it values in drawing order; clip and content call each other down the tree, passing on the
 * multiplied alpha. RedrawGate remembers the last number and asks for a frame when it differs.
 * Equal numbers are taken as equal looks, so a new field that affects drawing must be folded in
 * here, or its changes will not show.
 */
#include "platform/render/redraw.hpp"

#include "platform/render/bitmap.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

namespace platform {

namespace {

// Folds words into a 64-bit fingerprint (a multiply-xorshift mix).
struct Fold {
  std::uint64_t h = 0x84222325cbf29ce4ull;
  void word(std::uint64_t v) {
    h = (h ^ v) * 0x9e3779b97f4a7c15ull;
    h ^= h >> 31;
  }
  // Compares bit patterns, so 0.0 and -0.0 count as different; that costs at most a needless
  // redraw.
  void num(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    word(bits);
  }
  void text(std::string_view s) {
    word(s.size());
    // std::hash is only sure to repeat within one run of the program, so signatures must not be
    // stored beyond it.
    word(std::hash<std::string_view>{}(s));
  }
  void color(Color c) { word((std::uint64_t(c.r) << 24) | (c.g << 16) | (c.b << 8) | c.a); }
  // An absent colour folds a value above the 32 bits of a packed one, which keeps it apart from
  // transparent black.
  void color(const std::optional<Color>& c) {
    if (c)
      color(*c);
    else
      word(0x1'0000'0000ull);
  }
};

void graphic(Fold& f, const Graphic& g) {
  if (!g.drawn) return;  // a hit area: nothing to see
  // The flags sit above the kind's bits, so kind values must stay below 16.
  f.word(static_cast<std::uint64_t>(g.kind) | (g.bold ? 16 : 0) | (g.smoothing ? 32 : 0));
  f.num(g.x);
  f.num(g.y);
  f.num(g.w);
  f.num(g.h);
  f.num(g.radius);
  f.word(g.points.size());
  for (const Point& p : g.points) {
    f.num(p.x);
    f.num(p.y);
  }
  f.color(g.fill);
  f.color(g.stroke);
  f.num(g.strokeWidth);
  if (g.kind == ShapeKind::Text) {
    f.text(g.text);
    f.num(g.fontSize);
    f.color(g.textColor);
    f.text(g.align);
  }
  if (g.kind == ShapeKind::Image) {
    f.text(g.image);
    // A picture held in memory may be registered again under its name (the
    // title's slides): which registration it shows is part of the look.
    if (g.image.rfind(kMemoryImagePrefix, 0) == 0) f.word(findBitmap(g.image).version);
  }
}

void content(Fold& f, const Clip& c, double a);

// The same walk as the renderer's: what it skips leaves only a marker.
void clip(Fold& f, const Clip& c, double parentAlpha) {
  double a = parentAlpha * std::clamp(c.alpha, 0.0, 1.0);
  // At 1/512 an 8-bit alpha rounds to 0 (255 / 512 is about 0.498). The renderer's list() uses the
  // same limit; the two must agree.
  if (!c.visible || a <= 1.0 / 512) {
    f.word(1);
    return;
  }
  f.word(2);
  f.num(c.x);
  f.num(c.y);
  f.num(c.scaleX);
  f.num(c.scaleY);
  f.num(c.rotation);
  f.num(a);
  content(f, c, a);
}

// What a clip draws in its own coordinates: filters, graphics, children.
void content(Fold& f, const Clip& c, double a) {
  f.word(c.filters.size());
  for (const Filter& k : c.filters) {
    f.word(static_cast<std::uint64_t>(k.kind) | (k.inner ? 8 : 0));
    f.color(k.color);
    f.num(k.blurX);
    f.num(k.blurY);
    f.num(k.strength);
  }
  const int frame = c.currentFrame();
  for (const Graphic& g : c.graphics)
    if (g.onFrame(frame)) graphic(f, g);
  // Markers 3 and 4 bracket the children, so a clip moved to another level changes the sequence.
  f.word(3);
  for (const ClipPtr& child : c.children())
    if (child) clip(f, *child, a);
  f.word(4);
}

}  // namespace

std::uint64_t graphicSignature(const Graphic& g) {
  Fold f;
  graphic(f, g);
  return f.h;
}

std::uint64_t clipSignature(const Clip& c) {
  Fold f;
  // Starts at alpha 1, as the renderer does when it draws a filtered clip's content.
  content(f, c, 1);
  return f.h;
}

namespace {

void overlayInto(Fold& f, const std::vector<OverlayItem>& overlay) {
  f.word(overlay.size());
  for (const OverlayItem& it : overlay) {
    f.num(it.rect.x);
    f.num(it.rect.y);
    f.num(it.rect.w);
    f.num(it.rect.h);
    f.color(it.fill);
    f.text(it.text);
    f.color(it.textColor);
  }
}

}  // namespace

std::uint64_t placedSignature(std::uint64_t what, const Transform& M, double a) {
  Fold f;
  f.word(what);
  for (double v : {M.a, M.b, M.c, M.d, M.tx, M.ty, a}) f.num(v);
  return f.h;
}

std::uint64_t overlaySignature(const std::vector<OverlayItem>& overlay) {
  Fold f;
  overlayInto(f, overlay);
  return f.h;
}

std::uint64_t drawnSignature(const Stage& stage, const std::vector<OverlayItem>& overlay) {
  Fold f;
  // The cast stops a negative height from spreading its sign bits over the width.
  f.word(static_cast<std::uint64_t>(stage.width()) << 32 | static_cast<std::uint32_t>(stage.height()));
  if (stage.root()) clip(f, *stage.root(), 1);
  overlayInto(f, overlay);
  return f.h;
}

bool RedrawGate::due(const Stage& stage, const std::vector<OverlayItem>& overlay, bool forced) {
  std::uint64_t now = drawnSignature(stage, overlay);
  // The first call always passes. A true result records the look at once, so a caller that then
  // skips drawing will not be asked again for it.
  if (!forced && any_ && now == shown_) return false;
  any_ = true;
  shown_ = now;
  return true;
}

}  // namespace platform

#include "platform/render/svg_bands.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

namespace platform::paint {
namespace {

// A length in pixels: a plain number or one in "px". False for anything else
// (other units, percentages), whose size the rasteriser works out its own way.
bool pixelLength(const char* text, double* out) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || !std::isfinite(v) || v <= 0) return false;
  while (*end == ' ') ++end;
  if (end[0] == 'p' && end[1] == 'x') end += 2;
  while (*end == ' ') ++end;
  *out = v;
  return *end == '\0';
}

// The four numbers of a viewBox, apart by spaces or commas.
bool viewBox(const char* text, double out[4]) {
  const char* p = text;
  for (int k = 0; k < 4; ++k) {
    while (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    char* end = nullptr;
    out[k] = std::strtod(p, &end);
    if (end == p || !std::isfinite(out[k])) return false;
    p = end;
  }
  return out[2] > 0 && out[3] > 0;
}

std::string escaped(const char* value) {
  std::string s;
  for (const char* c = value; *c; ++c) {
    switch (*c) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '"': s += "&quot;"; break;
      default: s += *c;
    }
  }
  return s;
}

// Where the start tag that begins at `from` (its '<') ends: the index of
// its '>', quoted values skipped; npos when it does not end.
std::size_t tagEnd(const std::string& text, std::size_t from) {
  char quote = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return std::string::npos;
}

std::string number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

}  // namespace

std::unique_ptr<SvgBands> SvgBands::open(const std::string& path, int width, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::unique_ptr<SvgBands>();
  };
  if (width <= 0) return fail("no width to rasterise at");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot open the file");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  {
    // SDL_image leaks a little memory on a file it cannot make a picture
    // of: what is not an SVG at all is not handed to it.
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    const bool svg = rw && IMG_isSVG(rw);
    if (rw) SDL_RWclose(rw);
    if (!svg) return fail("not an SVG picture");
  }
  std::unique_ptr<SvgBands> b(new SvgBands());
  b->path_ = path;
  b->width_ = width;
  b->before_ = std::move(text);  // the whole text, while it is not cut

  pugi::xml_document doc;
  if (!doc.load_buffer(b->before_.data(), b->before_.size())) return b;
  const pugi::xml_node root = doc.document_element();
  const std::ptrdiff_t name = root.offset_debug();
  if (std::string(root.name()) != "svg" || name < 1 || b->before_[name - 1] != '<') return b;
  const std::size_t start = static_cast<std::size_t>(name - 1), end = tagEnd(b->before_, start);
  if (end == std::string::npos || b->before_[end - 1] == '/') return b;

  double box[4] = {0, 0, 0, 0};
  const bool hasBox = root.attribute("viewBox") && viewBox(root.attribute("viewBox").value(), box);
  double w = 0, h = 0;
  if (root.attribute("width") || root.attribute("height")) {
    if (!pixelLength(root.attribute("width").value(), &w) || !pixelLength(root.attribute("height").value(), &h))
      return b;
  } else if (hasBox) {
    w = box[2];
    h = box[3];
  } else {
    return b;
  }
  if (!hasBox) {
    box[2] = w;
    box[3] = h;
  }
  // The viewBox must fill the size exactly, or the rasteriser would place it
  // inside with margins of its own.
  if (std::abs(box[2] / box[3] - w / h) > 1e-6 * (w / h)) return b;
  for (const pugi::xml_attribute& a : root.attributes()) {
    const std::string n = a.name();
    if (n == "width" || n == "height" || n == "viewBox" || n == "preserveAspectRatio") continue;
    b->rootAttributes_ += " " + n + "=\"" + escaped(a.value()) + "\"";
  }
  b->outerW_ = w;
  b->outerH_ = h;
  b->viewX_ = box[0];
  b->viewY_ = box[1];
  b->viewW_ = box[2];
  b->viewH_ = box[3];
  // As SDL_image sizes the whole raster.
  const float scale = float(width) / float(w);
  b->height_ = static_cast<int>(std::ceil(float(h) * scale));
  b->after_ = b->before_.substr(end + 1);
  b->before_.resize(start);
  b->banded_ = b->height_ > 0;
  return b;
}

SDL_Surface* SvgBands::rows(int y0, int rows, std::string* error) {
  std::string text;
  int wantH = 0;
  if (banded_) {
    // One row more than asked, and the band a hair shorter than those rows,
    // so that the rasteriser's rounding of its height never leaves the last
    // row out and its scale is the whole raster's.
    const double s = width_ / outerW_, units = viewH_ / outerH_;
    const double bandH = (rows + 1) / s * (1 - 1e-6);
    text = before_ + "<svg" + rootAttributes_ + " width=\"" + number(outerW_) + "\" height=\"" + number(bandH) +
           "\" viewBox=\"" + number(viewX_) + " " + number(viewY_ + y0 / s * units) + " " + number(viewW_) + " " +
           number(bandH * units) + "\">" + after_;
    wantH = rows + 1;
  }
  const std::string& src = banded_ ? text : before_;
  SDL_RWops* rw = SDL_RWFromConstMem(src.data(), static_cast<int>(src.size()));
  SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, width_, wantH) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (s && (s->w < width_ || s->h < (banded_ ? rows : 1))) {
    SDL_FreeSurface(s);
    if (error) *error = "the picture came out smaller than asked";
    return nullptr;
  }
  if (!s) {
    if (error) *error = IMG_GetError();
    return nullptr;
  }
  if (!banded_) height_ = s->h;
  return s;
}

}  // namespace platform::paint

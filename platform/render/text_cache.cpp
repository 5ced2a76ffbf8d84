/*
 * Turns a text with its size, colour, box width and alignment into one texture, reused while it
 * goes on being drawn. get() settles on a font size, looks the result up under a key of what
 * shapes its pixels, and only on a miss opens a font, breaks the text into lines and stacks the
 * rendered lines on one surface. Fonts live in a map of their own, apart from the textures, so
 * closing them leaves finished texts usable. Failures are kept in both places, so that they are
 * not tried again each frame.
 */
#include "platform/render/text_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace platform::paint {
namespace {

// Text not drawn for this many shown frames is let go.
constexpr std::uint64_t kKeepTextFrames = 90;

std::string fontFile(const std::string& assetDir, bool bold) {
  const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!assetDir.empty()) {
    fs::path own = fs::path(assetDir) / "fonts" / name;
    // With an error code, a path that cannot be examined counts as absent instead of throwing, and
    // the system's font is used.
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
    // A text that cannot be measured counts as 0 wide, so it never forces a break.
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
    // Running up to i == p.size() gives an empty paragraph its one empty line and keeps a trailing
    // space as an empty last word.
    while (i <= p.size()) {
      std::size_t j = p.find(' ', i);
      if (j == std::string::npos) j = p.size();
      std::string word = p.substr(i, j - i);
      // `any` tells "no word yet" from an empty first word, so leading spaces survive: " a" splits
      // into "" and "a" and is joined again as " a".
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
  // What follows the last break, even if empty, is a line too, so the result holds at least one
  // line; get() relies on that when it takes lines.size() - 1.
  flushParagraph(para);
  return lines;
}

// Font pixel size for text wanted at `exact` pixels. Large sizes come in
// steps about 6% apart, so that text on a clip being scaled does not need
// a font and a texture for every frame; the texture is stretched the rest
// of the way.
int fontPixels(double exact) {
  if (exact <= 16) return static_cast<int>(std::lround(exact));
  const double step = std::log(1.06);
  // Rounds to the nearest whole power of 1.06: 100 and 102 both fall on power 79 and give 100,
  // while 103 falls on power 80 and gives 106. Above 400 the texture is stretched instead.
  return std::min(400, static_cast<int>(std::lround(std::exp(std::round(std::log(exact) / step) * step))));
}

}  // namespace

TextCache::TextCache(SDL_Renderer* r, std::string assetDir, std::function<void()> beforeDrop)
    : r_(r), assetDir_(std::move(assetDir)), textures_(kKeepTextFrames, std::move(beforeDrop)) {}

TextCache::~TextCache() {
  // Fonts must be closed while the library still runs, so this comes before TTF_Quit.
  closeFonts();
  if (ttfStarted_) TTF_Quit();
}

// Invalidates every pointer font() has handed out. Clearing the map also forgets failed sizes,
// which may then be tried again.
void TextCache::closeFonts() {
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  fonts_.clear();
}

// Looks the font up by weight and size, opening it on first use. The map owns the result, and a
// null is stored too; a failed start of the library is final for this object.
TTF_Font* TextCache::font(bool bold, int px) {
  auto key = std::make_pair(bold, px);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  if (!ttfStarted_ && !ttfFailed_) {
    if (TTF_Init() == 0)
      ttfStarted_ = true;
    else {
      ttfFailed_ = true;
      std::fprintf(stderr, "velmoss: cannot start the font library: %s\n", TTF_GetError());
    }
  }
  TTF_Font* f = nullptr;
  if (ttfStarted_) {
    f = TTF_OpenFont(fontFile(assetDir_, bold).c_str(), px);
    if (!f && bold) {
      f = TTF_OpenFont(fontFile(assetDir_, false).c_str(), px);
      // The regular face stands in for a missing bold one, thickened by the library.
      if (f) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    }
    if (!f && !fontsReported_) {
      fontsReported_ = true;
      std::fprintf(stderr, "velmoss: cannot open the DejaVu fonts: %s\n", TTF_GetError());
    }
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  }
  fonts_[key] = f;
  return f;
}

const TextTexture* TextCache::get(const Graphic& g, double scale) {
  // Written as negated comparisons so that NaN is refused along with zero and negative values.
  if (g.text.empty() || !(scale > 0) || !(g.fontSize > 0)) return nullptr;
  int px = fontPixels(g.fontSize * scale);
  if (px < 1) return nullptr;
  // Taken from the rounded size, not the wanted one: size 20 at scale 5.1 asks for 102, gets 100,
  // and so has scale 5. A box 200 units wide then wraps at 1000 pixels for every scale that lands
  // on 100.
  const double texScale = px / g.fontSize;
  // Lines break where they would at the size asked for.
  int wrap = g.w > 0 ? std::max(1, static_cast<int>(std::lround(g.w * texScale))) : 0;
  // Whatever changes the pixels must be in the key, or one text would be shown with another's
  // look. Opacity is left out because the text is rendered at full alpha.
  std::string key = g.text;
  key += '\x1f' + std::to_string(px) + (g.bold ? "b" : "r") + std::to_string(wrap) + g.align + "#" +
         std::to_string(g.textColor.r) + "," + std::to_string(g.textColor.g) + "," + std::to_string(g.textColor.b);
  if (const TextTexture* known = textures_.find(key)) return known->tex ? known : nullptr;
  TextTexture t;
  t.scale = texScale;
  // Must come before font() below, as the font fetched there has to stay open until its lines are
  // rendered.
  if (fonts_.size() > 48) closeFonts();
  if (TTF_Font* f = font(g.bold, px)) {
    std::vector<std::string> lines = wrapLines(f, g.text, wrap);
    SDL_Color fg{g.textColor.r, g.textColor.g, g.textColor.b, 255};
    std::vector<SDL_Surface*> surfs;
    int maxW = 0;
    for (const std::string& line : lines) {
      SDL_Surface* s = line.empty() ? nullptr : TTF_RenderUTF8_Blended(f, line.c_str(), fg);
      // An empty line keeps its place as a null, so the lines after it still move down.
      surfs.push_back(s);
      if (s) maxW = std::max(maxW, s->w);
    }
    int skip = TTF_FontLineSkip(f);
    // A word too long for the box widens the texture instead of being cut.
    int boxW = std::max(wrap, maxW);
    // The last line adds its full height, not a skip: three lines with skip 24 and height 23 need
    // 2 * 24 + 23 = 71.
    int totalH = static_cast<int>(lines.size() - 1) * skip + TTF_FontHeight(f);
    if (maxW > 0 && totalH > 0) {
      SDL_Surface* all = SDL_CreateRGBSurfaceWithFormat(0, boxW, totalH, 32, SDL_PIXELFORMAT_ARGB8888);
      if (all) {
        SDL_FillRect(all, nullptr, 0);
        int y = 0;
        for (SDL_Surface* s : surfs) {
          if (s) {
            int x = 0;
            if (g.align == "center")
              x = (boxW - s->w) / 2;
            else if (g.align == "right")
              x = boxW - s->w;
            // Copies colour and alpha unchanged; blending onto the transparent surface would
            // darken the soft edges of the letters.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_Rect dst{x, y, s->w, s->h};
            SDL_BlitSurface(s, nullptr, all, &dst);
          }
          y += skip;
        }
        t.tex = textureFrom(r_, all, true);
        if (t.tex) {
          t.w = boxW;
          t.h = totalH;
          // Without a box the given position is an anchor: a texture 120 wide starts at -60 when
          // centred and at -120 when right-aligned.
          if (wrap == 0) {
            if (g.align == "center")
              t.offsetX = -boxW / 2.0;
            else if (g.align == "right")
              t.offsetX = -boxW;
          }
        }
        SDL_FreeSurface(all);
      }
    }
    for (SDL_Surface* s : surfs)
      if (s) SDL_FreeSurface(s);
  }
  // Stored even when nothing was made. The returned pointer holds until the entry is dropped,
  // which endFrame() may do.
  const TextTexture& kept = textures_.put(key, t);
  return kept.tex ? &kept : nullptr;
}

}  // namespace platform::paint

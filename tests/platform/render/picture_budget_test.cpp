// What a picture costs is known before it is decoded: its size from the PNG
// or JPEG header or from our own reading of the SVG, and an SVG's work from
// its elements. Too large or too complex is refused, or an SVG is planned
// smaller; and the rasteriser gets only what was measured.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/file_text.hpp"
#include "platform/render/picture_budget.hpp"
#include "platform/render/pictures.hpp"

namespace platform {
namespace {

// The attributes go into the root tag as given, so the caller writes the quotes. With no body the
// root is empty, which is enough where only the size matters.
std::string svg(const std::string& attrs, const std::string& body = "") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attrs + ">" + body + "</svg>";
}

// An n of zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Signature and IHDR fields only, 29 bytes with no checksum and no image data. That is enough to
// plan a size from, but it is not a picture that could be decoded.
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
  // The length 16 must be given because the literal holds zero bytes; without it the string would
  // end at the first one. The four bytes before IHDR are the chunk's length, 13.
  std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  // PNG numbers are big-endian, highest byte first: 300 is 0x012c and becomes 00 00 01 2c.
  for (std::uint32_t v : {w, h})
    for (int k = 3; k >= 0; --k) b += static_cast<char>((v >> (8 * k)) & 0xff);
  // Eight bits a channel, colour type 6 (RGBA), then compression, filter and interlace, all zero.
  return b + std::string("\x08\x06\0\0\0", 5);
}

// A JPEG's markers only: a frame header of w x h and `scans` scans.
std::string jpegMarkers(unsigned w, unsigned h, int scans) {
  std::string b("\xff\xd8", 2);
  // A progressive frame header, the kind that may have many scans. Its length of 11 counts itself
  // (2), the precision (1), height and width (4), the component count (1) and one component (3).
  b += std::string("\xff\xc2\0\x0b\x08", 5);
  // A JPEG frame states the height before the width, each in two big-endian bytes, so 65535 is the
  // largest side it can express.
  b += static_cast<char>(h >> 8), b += static_cast<char>(h & 0xff);
  b += static_cast<char>(w >> 8), b += static_cast<char>(w & 0xff);
  b += std::string("\x01\x01\x11\x00", 4);
  // Each scan is a ten-byte header, with its length given because of the zeros, followed by
  // filler. The filler has no 0xff byte, so nothing in it can pass for a marker.
  for (int i = 0; i < scans; ++i) b += std::string("\xff\xda\0\x08\x01\x01\0\0\x3f\0", 10) + "data";
  return b + "\xff\xd9";
}

TEST(PictureBudget, SizeIsReadBeforeDecoding) {
  PictureBudget b;
  b.maxSide = 4096;
  b.maxPixels = 4096 * 4096;
  struct Row {
    const char* name;
    std::string bytes;
    // The width asked for in pixels; 0 takes the picture's own. Height follows in proportion: 120
    // x 80 asked 240 wide becomes 240 x 160.
    int want;
    int w, h;          // planned raster, when taken
    const char* says;  // part of the refusal, when refused
  };
  // An SVG over the limit is planned smaller, while a PNG or JPEG over it is refused, as its
  // pixels are already fixed. An inch is 96 pixels, so 1in by 0.5in is 96 x 48. The 1 x 46000
  // picture asked 100 wide would be 4600000 high; cut to 4096 high its width falls below a tenth
  // of a pixel, and is kept at 1. The PNG cut at 20 bytes ends after its width.
  const Row rows[] = {
      {"width and height", svg("width=\"120\" height=\"80\""), 0, 120, 80, nullptr},
      {"asked wider", svg("width=\"120\" height=\"80\""), 240, 240, 160, nullptr},
      {"in inches", svg("width=\"1in\" height=\"0.5in\""), 0, 96, 48, nullptr},
      {"the viewBox's", svg("viewBox=\"0 0 30 20\""), 0, 30, 20, nullptr},
      {"a percentage takes the viewBox's", svg("width=\"100%\" height=\"100%\" viewBox=\"0 0 30 20\""), 0, 30, 20,
       nullptr},
      {"46000 a side fits the sides", svg("width=\"46000\" height=\"46000\""), 0, 4096, 4096, nullptr},
      {"tall and thin, asked 100 wide", svg("width=\"1\" height=\"46000\""), 100, 1, 4096, nullptr},
      {"wide, fits the pixels", svg("width=\"4096\" height=\"4096\""), 0, 4096, 4096, nullptr},
      {"no size", svg(""), 0, 0, 0, "says no size"},
      {"a percentage without a viewBox", svg("width=\"50%\" height=\"2in\""), 0, 0, 0, "says no size"},
      {"a font's units", svg("width=\"10em\" height=\"10em\" viewBox=\"0 0 1 1\""), 0, 0, 0, "not a length"},
      {"not XML", "<svg width=\"1\" height=\"1\"><g></svg>", 0, 0, 0, "not well-formed XML"},
      {"another root", "<html width=\"1\" height=\"1\"/>", 0, 0, 0, "root element is <html>"},
      {"an svg inside", svg("width=\"10\" height=\"10\"", "<svg width=\"46000\" height=\"10\"/>"), 0, 0, 0,
       "an <svg> inside"},
      {"PNG", pngHeader(300, 200), 0, 300, 200, nullptr},
      {"PNG of 46000 a side", pngHeader(46000, 46000), 0, 0, 0, "46000 x 46000 pixels (at most 4096 a side)"},
      {"PNG of no pixels", pngHeader(0, 5), 0, 0, 0, "empty"},
      {"PNG cut short", pngHeader(3, 3).substr(0, 20), 0, 0, 0, "broken PNG header"},
      {"JPEG", jpegMarkers(640, 480, 3), 0, 640, 480, nullptr},
      {"JPEG too large", jpegMarkers(65535, 65535, 1), 0, 0, 0, "65535 x 65535"},
      {"JPEG of many scans", jpegMarkers(64, 64, 65), 0, 0, 0, "more than 64 scans"},
      {"JPEG without a frame", std::string("\xff\xd8\xff\xd9", 4), 0, 0, 0, "without a frame header"},
      {"GIF", "GIF89a....", 0, 0, 0, "not a PNG, JPEG or SVG"},
      {"nothing", "", 0, 0, 0, "no data"},
  };
  for (const Row& r : rows) {
    const PicturePlan p = planPicture(r.bytes, r.want, b);
    // A picture wrongly taken fails here too: its error would be empty, and no message is found in
    // an empty string.
    if (r.says) {
      EXPECT_NE(p.error.find(r.says), std::string::npos) << r.name << ": " << p.error;
      continue;
    }
    // The sizes mean nothing in a refused plan, so this stops the test rather than going on to
    // compare them.
    ASSERT_TRUE(p.ok()) << r.name << ": " << p.error;
    EXPECT_EQ(p.width, r.w) << r.name;
    EXPECT_EQ(p.height, r.h) << r.name;
  }
}

TEST(PictureBudget, WorkIsCountedBeforeRasterising) {
  PictureBudget b;
  // One of these covers 4096 * 4096, about 16.8 million pixels, at full size.
  const std::string full = "<rect width=\"4096\" height=\"4096\" fill=\"red\"/>";
  const std::string head = "width=\"4096\" height=\"4096\"";
  struct Row {
    const char* name;
    std::string bytes;
    int w;             // planned width, when taken
    const char* says;  // part of the refusal
  };
  // Four full rectangles cover 67 million pixels at 4096 a side. A hundred would cover 1.7
  // billion, but at 1024 a side only 105 million; ten thousand still cover 2.6 billion at 512.
  // Scaled by 0.01 a rectangle is about 41 pixels a side, so a hundred cover under 170000 and keep
  // the full size. The rows on counts go just past their limits: 200001 points, for instance, make
  // 400002 coordinates.
  const Row rows[] = {
      // Each full rectangle touches every pixel: a few fit at full size,
      // more at a smaller size, thousands at none.
      {"a few full rectangles", svg(head, repeat(full, 4)), 4096, nullptr},
      {"a hundred", svg(head, repeat(full, 100)), 1024, nullptr},
      {"ten thousand", svg(head, repeat(full, 10000)), 0, "too complex to draw even at 512 x 512"},
      // Scaled down by a group, they touch little; a transform on an element
      // the rasteriser passes over scales nothing.
      {"a hundred, scaled down", svg(head, "<g transform=\"scale(0.01)\">" + repeat(full, 100) + "</g>"), 4096,
       nullptr},
      {"a hundred under a foreign element", svg(head, "<foo transform=\"scale(0.01)\">" + repeat(full, 100) + "</foo>"),
       1024, nullptr},
      {"a style's transform", svg(head, "<g style=\"transform: scale(0.01)\">" + repeat(full, 100) + "</g>"), 4096,
       nullptr},
      {"a transform it cannot read", svg(head, "<g transform=\"scale(0.01\">" + full + "</g>"), 0,
       "a transform it cannot read"},
      {"too many elements", svg(head, repeat("<g/>", 20001)), 0, "more than 20000 elements"},
      {"nested too deep", svg(head, repeat("<g>", 101) + repeat("</g>", 101)), 0, "nested more than 100"},
      {"too many path commands", svg(head, "<path d=\"M0 0" + repeat(" L1 1", 100001) + "\"/>"), 0,
       "more than 100000 path commands"},
      {"too many coordinates", svg(head, "<polygon points=\"" + repeat("1 2 ", 200001) + "\"/>"), 0,
       "more than 400000 coordinates"},
      // Joins of a stroke wider than the picture are cut into thousands of pieces each.
      {"a huge round stroke",
       svg("width=\"100\" height=\"100\"", "<polyline points=\"" + repeat("0 0 50 50 ", 1000) +
                                               "\" stroke=\"black\" stroke-width=\"2e7\" stroke-linejoin=\"round\"/>"),
       0, "too complex"},
      {"dashes of a thousandth of a pixel",
       svg(head, "<line x2=\"4096\" y2=\"4096\" stroke=\"black\" stroke-dasharray=\"0.001\"/>"), 0, "too complex"},
      {"dashes of nothing are a plain stroke",
       svg(head, "<line x2=\"4096\" y2=\"4096\" stroke=\"black\" stroke-dasharray=\"0 0\"/>"), 4096, nullptr},
      {"curves reaching far out", svg(head, "<path d=\"M0 0" + repeat(" C 1e9 -1e9 -1e9 1e9 4096 4096", 2000) + "\"/>"),
       0, "too complex"},
      {"a path command it does not know", svg(head, "<path d=\"M0 0 X 1 1\"/>"), 0, "a path command 'X'"},
  };
  for (const Row& r : rows) {
    // No width is asked for, so a plan narrower than 4096 comes from the budget alone.
    const PicturePlan p = planPicture(r.bytes, 0, b);
    if (r.says) {
      EXPECT_NE(p.error.find(r.says), std::string::npos) << r.name << ": " << p.error;
      continue;
    }
    ASSERT_TRUE(p.ok()) << r.name << ": " << p.error;
    EXPECT_EQ(p.width, r.w) << r.name;
    // The cost in a plan has to fit the budget at the size planned, also when the picture was made
    // smaller to get there.
    EXPECT_LE(p.cost.work, b.maxWork) << r.name;
    EXPECT_LE(p.cost.edges, b.maxEdges) << r.name;
  }
}

// Elements the XML hides (in a comment, a CDATA section, an attribute value)
// never reach the rasteriser, which would otherwise see some of them.
TEST(PictureBudget, TheRasteriserSeesWhatWasMeasured) {
  const std::string rect = "<rect width=\"100\" height=\"100\" fill=\"#0000ff\"/>";
  // A bare > is allowed inside an attribute value, so a reader that ends a tag at the first >
  // would take the rest of the id for content. The escaped &lt; there would turn into a real tag
  // if it were written out undone.
  for (const std::string& hidden : {"<!-- " + rect + " -->", "<![CDATA[ " + rect + " ]]>",
                                    "<g id=\"x> " + std::string("&lt;rect width='100' height='100'/>") + "\"/>",
                                    std::string("<?pi ") + rect + " ?>"}) {
    const PicturePlan p = planPicture(svg("width=\"100\" height=\"100\"", hidden), 0, {});
    ASSERT_TRUE(p.ok()) << hidden << ": " << p.error;
    // The plan's svg text is checked first, then the pixels below, so a failure shows which of the
    // two let the rectangle through.
    EXPECT_EQ(p.svg.find("<rect"), std::string::npos) << hidden << " -> " << p.svg;
    SDL_Surface* s = decodePictureBytes(svg("width=\"100\" height=\"100\"", hidden), 0, {});
    ASSERT_NE(s, nullptr) << hidden;
    // RGBA32 puts the bytes in the order red, green, blue, alpha on every machine, so byte 3 is
    // the alpha of the top left pixel. The rectangle would cover that pixel and make it opaque.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(static_cast<const Uint8*>(rgba->pixels)[3], 0) << hidden << ": nothing is drawn";
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
  }
}

TEST(PictureBudget, DecodesAtThePlannedSize) {
  PictureBudget b;
  b.maxSide = 512;
  b.maxPixels = 512 * 512;
  struct Row {
    std::string bytes;
    int want, w, h;
  };
  // The same three cases as in planning, now on real surfaces: shrunk to the side limit, held at
  // one pixel wide, and enlarged from 30 x 20 to 90 x 60.
  for (const Row& r :
       {Row{svg("width=\"46000\" height=\"46000\"", "<rect width=\"46000\" height=\"46000\"/>"), 0, 512, 512},
        Row{svg("width=\"1\" height=\"46000\""), 100, 1, 512}, Row{svg("viewBox=\"0 0 30 20\""), 90, 90, 60}}) {
    std::string why;
    SDL_Surface* s = decodePictureBytes(r.bytes, r.want, b, &why);
    ASSERT_NE(s, nullptr) << why;
    EXPECT_EQ(s->w, r.w);
    EXPECT_EQ(s->h, r.h);
    SDL_FreeSurface(s);
  }
}

// A real JPEG, as SDL_image writes one: sized from its header, decoded at
// that size.
TEST(PictureBudget, AJpegIsSizedByItsHeaderAndDecoded) {
  SDL_Surface* made = SDL_CreateRGBSurfaceWithFormat(0, 40, 24, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(made, nullptr);
  SDL_FillRect(made, nullptr, SDL_MapRGBA(made->format, 200, 30, 30, 255));
  SDL_RWops* out = SDL_RWFromFile((std::filesystem::temp_directory_path() / "velmoss-budget.jpg").c_str(), "wb");
  ASSERT_NE(out, nullptr);
  // The 1 makes SDL_image close the stream, so the file is complete before it is read back; 90 is
  // the quality.
  ASSERT_EQ(IMG_SaveJPG_RW(made, out, 1, 90), 0) << IMG_GetError();
  SDL_FreeSurface(made);
  std::string bytes, why;
  ASSERT_EQ(readTextFile((std::filesystem::temp_directory_path() / "velmoss-budget.jpg").string(), bytes, why),
            FileRead::Read);
  std::filesystem::remove(std::filesystem::temp_directory_path() / "velmoss-budget.jpg");
  const PicturePlan p = planPicture(bytes, 0, {});
  ASSERT_TRUE(p.ok()) << p.error;
  // The format is told from the bytes alone; planPicture is never given the file's name.
  EXPECT_EQ(p.format, PictureFormat::Jpeg);
  EXPECT_EQ(p.width, 40);
  EXPECT_EQ(p.height, 24);
  SDL_Surface* s = decodePictureBytes(bytes, 0, {}, &why);
  ASSERT_NE(s, nullptr) << why;
  EXPECT_EQ(s->w, 40);
  EXPECT_EQ(s->h, 24);
  SDL_FreeSurface(s);
  // The width of 40 alone breaks this limit, as 24 would fit. The JPEG is refused, not planned
  // smaller as an SVG would be.
  PictureBudget small;
  small.maxSide = 32;
  EXPECT_NE(planPicture(bytes, 0, small).error.find("40 x 24 pixels (at most 32 a side)"), std::string::npos);
}

// The house's own pictures keep well within the budget: at their own size,
// and the walls and close-ups across a full-HD screen, without being made
// smaller.
TEST(PictureBudget, TheHousesPicturesFitWithRoomToSpare) {
  namespace fs = std::filesystem;
  const PictureBudget b;
  int seen = 0;
  std::vector<fs::path> files;
  for (const char* folder : {"/assets/images", "/assets/house/images"})
    for (const auto& e : fs::recursive_directory_iterator(std::string(VELMOSS_SOURCE_DIR) + folder))
      if (e.is_regular_file() && isSvgPicture(e.path().string())) files.push_back(e.path());
  int walls = 0;
  for (const fs::path& path : files) {
    const fs::directory_entry e(path);
    std::string bytes, why;
    ASSERT_EQ(readTextFile(e.path().string(), bytes, why), FileRead::Read) << e.path() << ": " << why;
    const std::string folder = e.path().parent_path().filename().string();
    const std::string name = e.path().filename().string();
    // Pictures in a walls folder, and those in closeups with "-open." in their name, are also
    // planned at 1920 wide below.
    const bool whole = folder == "walls" || (folder == "closeups" && name.find("-open.") != std::string::npos);
    const PicturePlan own = planPicture(bytes, 0, b);
    ASSERT_TRUE(own.ok()) << e.path() << ": " << own.error;
    // A fractional width is rounded up to whole pixels, 30.5 to 31. Equality here means the budget
    // did not shrink the picture.
    EXPECT_EQ(own.width, static_cast<int>(std::ceil(own.ownWidth))) << e.path();
    // An eighth of each limit is the room to spare, so a picture that grows heavier fails here
    // long before it would be refused or shrunk.
    EXPECT_LT(own.cost.work, b.maxWork / 8) << e.path();
    EXPECT_LT(own.cost.elements, b.maxElements / 8) << e.path();
    EXPECT_LT(own.cost.numbers, b.maxNumbers / 8) << e.path();
    if (whole) {
      ++walls;
      const PicturePlan wide = planPicture(bytes, 1920, b);
      ASSERT_TRUE(wide.ok()) << e.path() << ": " << wide.error;
      EXPECT_EQ(wide.width, 1920) << e.path();
      // The wider raster touches more pixels, so it is allowed a quarter of the work. Elements and
      // numbers are not checked again, since the file is the same.
      EXPECT_LT(wide.cost.work, b.maxWork / 4) << e.path();
    }
    ++seen;
  }
  // With no files the loop would check nothing and still pass, so the counts are tested too.
  EXPECT_GT(seen, 100);  // the folders were found
  EXPECT_GE(walls, 7);
}

}  // namespace
}  // namespace platform

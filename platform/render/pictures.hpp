#pragma once
// Picture files under <assetDir>/images. A PNG (or any other kind SDL_image
// reads) is read as it is; an SVG is rasterised at the width it is wanted
// at, its height following its own proportions.
#include <string>

#include "platform/core/library.hpp"

struct SDL_Surface;

namespace platform {

// Whether `file` names a vector picture (".svg", in any case).
bool isSvgPicture(const std::string& file);

// Reads the picture at `path`; an SVG is rasterised `svgWidth` pixels wide
// (0: at its own size). Null, with the reason in `error`, when it cannot.
// The caller frees the surface.
SDL_Surface* readPicture(const std::string& path, int svgWidth = 0, std::string* error = nullptr);

// Reads every picture the library's symbols name (SVGs rasterised small), so
// that a broken file is found when the scenes load rather than when it is
// first drawn. Errors in the library's style:
//   FILE: symbol 'S': graphics[N]: image: cannot read picture "x.svg": why
LoadResult checkPictures(const Library& library, const std::string& assetDir);

}  // namespace platform

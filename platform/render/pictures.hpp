#pragma once
// Picture files under <assetDir>/images. A PNG or JPEG is read as it is; an
// SVG is rasterised at the width it is wanted at, its height following its
// own proportions. Every decode keeps within a budget known before it starts
// (platform/render/picture_budget.hpp): a picture too large or too complex is
// refused, or an SVG rasterised smaller.
#include <string>
#include <string_view>

#include "platform/core/library.hpp"
#include "platform/render/picture_budget.hpp"

struct SDL_Surface;

namespace platform {

// Whether `file` names a vector picture (".svg", in any case).
bool isSvgPicture(const std::string& file);

// Decodes the bytes of a PNG, JPEG or SVG picture within `budget`; an SVG
// is rasterised `svgWidth` pixels wide (0: at its own size), or smaller when
// the budget says so. Null, with the reason in `error`, when it cannot. The
// caller frees the surface.
SDL_Surface* decodePictureBytes(std::string_view bytes, int svgWidth, const PictureBudget& budget,
                                std::string* error = nullptr);

// Reads the picture file at `path` (at most budget.maxBytes) and decodes it.
SDL_Surface* readPicture(const std::string& path, int svgWidth = 0, std::string* error = nullptr,
                         const PictureBudget& budget = {});

// Reads every picture the library's symbols name (SVGs rasterised small,
// and planned within the budget at their own size), so that a broken or
// overgrown file is found when the scenes load rather than when it is first
// drawn. Errors in the library's style:
//   FILE: symbol 'S': graphics[N]: image: cannot read picture "x.svg": why
LoadResult checkPictures(const Library& library, const std::string& assetDir);

}  // namespace platform

#include "platform/render/pictures.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/file_text.hpp"
#include "platform/render/bitmap.hpp"

namespace platform {
namespace {

// The width an SVG is rasterised at to see that it can be.
constexpr int kCheckWidth = 16;

}  // namespace

bool isSvgPicture(const std::string& file) {
  std::string ext = std::filesystem::path(file).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".svg";
}

SDL_Surface* decodePictureBytes(std::string_view bytes, int svgWidth, const PictureBudget& budget, std::string* error) {
  const PicturePlan plan = planPicture(bytes, svgWidth, budget);
  if (!plan.ok()) {
    if (error) *error = plan.error;
    return nullptr;
  }
  // What is handed over is read from memory: the SVG as it was measured.
  const std::string_view data = plan.format == PictureFormat::Svg ? std::string_view(plan.svg) : bytes;
  SDL_RWops* in = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  if (!in) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  SDL_Surface* s = nullptr;
  switch (plan.format) {
    // Both sides given: the rasteriser keeps within them whatever size it
    // makes of the document itself.
    case PictureFormat::Svg: s = IMG_LoadSizedSVG_RW(in, plan.width, plan.height); break;
    case PictureFormat::Png: s = IMG_LoadPNG_RW(in); break;
    case PictureFormat::Jpeg: s = IMG_LoadJPG_RW(in); break;
    case PictureFormat::Unknown: break;
  }
  SDL_RWclose(in);
  if (!s) {
    if (error) *error = IMG_GetError();
    return nullptr;
  }
  if (s->w <= 0 || s->h <= 0 || s->w > plan.width + 1 || s->h > plan.height + 1) {
    if (error)
      *error = s->w <= 0 || s->h <= 0
                   ? "the picture is empty"
                   : "decoded at " + std::to_string(s->w) + " x " + std::to_string(s->h) + " pixels instead of " +
                         std::to_string(plan.width) + " x " + std::to_string(plan.height);
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

SDL_Surface* readPicture(const std::string& path, int svgWidth, std::string* error, const PictureBudget& budget) {
  std::string bytes, why;
  if (readTextFile(path, bytes, why, budget.maxBytes) != FileRead::Read) {
    if (error) *error = why.empty() ? "no such file" : why;
    return nullptr;
  }
  return decodePictureBytes(bytes, svgWidth, budget, error);
}

LoadResult checkPictures(const Library& library, const std::string& assetDir) {
  LoadResult res;
  const std::filesystem::path images = std::filesystem::path(assetDir) / "images";
  auto named = [](const Graphic& g) { return g.kind == ShapeKind::Image && g.image.rfind(kMemoryImagePrefix, 0) != 0; };
  auto eachGraphics = [&](auto&& visit) {
    for (const auto& entry : library.symbols()) {
      const Symbol& sym = entry.second;
      visit(sym, sym.graphics, std::string());
      for (std::size_t k = 0; k < sym.children.size(); ++k)
        visit(sym, sym.children[k].graphics, "children[" + std::to_string(k) + "] '" + sym.children[k].name + "': ");
    }
  };
  // file -> why it cannot be read ("" when it can)
  std::map<std::string, std::string> tried;
  eachGraphics([&](const Symbol&, const std::vector<Graphic>& graphics, const std::string&) {
    for (const Graphic& g : graphics)
      if (named(g)) tried.emplace(g.image, std::string());
  });
  // Parsing the SVGs is most of the start: the files are shared out among a
  // few threads (each file read by one).
  std::vector<std::pair<const std::string, std::string>*> files;
  for (auto& entry : tried) files.push_back(&entry);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < files.size();) {
      // Small, to see that it can be drawn; planned at its own size, to see
      // that it keeps within the budget where it is drawn.
      std::string bytes, why;
      const PictureBudget budget;
      if (readTextFile((images / files[i]->first).string(), bytes, why, budget.maxBytes) != FileRead::Read) {
        files[i]->second = why.empty() ? "no such file" : why;
        continue;
      }
      const PicturePlan own = planPicture(bytes, 0, budget);
      if (!own.ok())
        why = own.error;
      else if (SDL_Surface* s = decodePictureBytes(bytes, kCheckWidth, budget, &why))
        SDL_FreeSurface(s);
      else if (why.empty())
        why = "unknown error";
      files[i]->second = why;
    }
  };
  // SDL's own threads: what SDL keeps for a thread (the last error message
  // of a broken picture) is freed when it ends.
  const int helpers = std::clamp(SDL_GetCPUCount(), 1, 4) - 1;
  std::vector<SDL_Thread*> threads;
  auto run = [](void* job) {
    (*static_cast<decltype(work)*>(job))();
    return 0;
  };
  for (int k = 0; k < helpers && std::size_t(k) + 1 < files.size(); ++k)
    if (SDL_Thread* t = SDL_CreateThread(run, "picture check", &work)) threads.push_back(t);
  work();
  for (SDL_Thread* t : threads) SDL_WaitThread(t, nullptr);

  eachGraphics([&](const Symbol& sym, const std::vector<Graphic>& graphics, const std::string& where) {
    for (std::size_t i = 0; i < graphics.size(); ++i) {
      const Graphic& g = graphics[i];
      if (!named(g)) continue;
      const std::string& why = tried[g.image];
      if (!why.empty())
        res.errors.push_back(sym.file + ": symbol '" + sym.name + "': " + where + "graphics[" + std::to_string(i) +
                             "]: image: cannot read picture \"" + g.image + "\": " + why);
    }
  });
  return res;
}

}  // namespace platform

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

SDL_Surface* readPicture(const std::string& path, int svgWidth, std::string* error) {
  SDL_Surface* s = nullptr;
  if (isSvgPicture(path)) {
    SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb");
    if (in) {
      // SDL_image leaks a little memory on a file it cannot make a
      // picture of: what is not an SVG at all is not handed to it.
      if (IMG_isSVG(in)) s = IMG_LoadSizedSVG_RW(in, std::max(svgWidth, 0), 0);
      else SDL_SetError("not an SVG picture");
      SDL_RWclose(in);
    }
  } else {
    s = IMG_Load(path.c_str());
  }
  if (s && (s->w <= 0 || s->h <= 0)) {
    SDL_FreeSurface(s);
    if (error) *error = "the picture is empty";
    return nullptr;
  }
  if (!s && error) *error = IMG_GetError();
  return s;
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
      std::string why;
      SDL_Surface* s = readPicture((images / files[i]->first).string(), kCheckWidth, &why);
      if (s) SDL_FreeSurface(s);
      else if (why.empty()) why = "unknown error";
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

/*
 * Keeps a list of opaque rectangles as short as exact joins allow. A new one absorbs each partner
 * whose union with it is itself a rectangle, and the result alone is tested against the target.
 */
#include "platform/render/cover.hpp"

#include <algorithm>
#include <cstddef>

namespace platform::paint {

bool addCover(std::vector<SDL_Rect>& cover, SDL_Rect r, int w, int h) {
  auto joined = [](const SDL_Rect& a, const SDL_Rect& b, SDL_Rect* out) {
    const int ar = a.x + a.w, ab = a.y + a.h, br = b.x + b.w, bb = b.y + b.h;
    bool inside = b.x <= a.x && b.y <= a.y && br >= ar && bb >= ab;
    bool column = a.x == b.x && a.w == b.w && a.y <= bb && b.y <= ab;
    bool row = a.y == b.y && a.h == b.h && a.x <= br && b.x <= ar;
    if (!inside && !column && !row) return false;
    int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    *out = {x, y, std::max(ar, br) - x, std::max(ab, bb) - y};
    return true;
  };
  // Start over after a join: the grown rectangle may now line up with an entry already passed
  // over.
  for (bool again = true; again;) {
    again = false;
    for (std::size_t k = 0; k < cover.size(); ++k) {
      SDL_Rect u;
      if (joined(r, cover[k], &u) || joined(cover[k], r, &u)) {
        r = u;
        cover.erase(cover.begin() + static_cast<long>(k));
        again = true;
        break;
      }
    }
  }
  cover.push_back(r);
  // Pieces that cover the target without joining into one rectangle give false.
  return r.x <= 0 && r.y <= 0 && r.x + r.w >= w && r.y + r.h >= h;
}

}  // namespace platform::paint

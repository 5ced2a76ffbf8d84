#pragma once
// Textures kept under a key while they go on being drawn: laid-out text and
// pictures are each held in one of these. An entry that has not been drawn
// for `keepFrames` shown frames is let go at the end of a frame.
#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::paint {

// What making a texture is taken to cost a pixel (its pixels are cleared).
inline constexpr double kClearMsPerPixel = 3e-6;
// A large texture is made in a call between frames that has the time for
// it, or has this much (most of a turn): never in the few milliseconds left
// before a frame is due.
inline constexpr double kMostOfATurnMs = 10;

// `Entry` holds an `SDL_Texture* tex` (null: there is nothing to draw, which
// is remembered too, so a failure is not tried again every frame) of
// `w` x `h` pixels; the cache owns that texture.
template <class Entry>
class TextureCache {
 public:
  // `beforeDrop` runs before a texture is destroyed while drawing goes on:
  // triangles still queued may use it.
  TextureCache(std::uint64_t keepFrames, std::function<void()> beforeDrop)
      : keep_(keepFrames), beforeDrop_(std::move(beforeDrop)) {}
  ~TextureCache() {
    for (auto& [key, slot] : slots_)
      if (slot.entry.tex) SDL_DestroyTexture(slot.entry.tex);
  }
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The entry under `key`, marked as drawn this frame; null when there is none.
  Entry* find(const std::string& key) {
    auto it = slots_.find(key);
    if (it == slots_.end()) return nullptr;
    it->second.used = frame_;
    return &it->second.entry;
  }

  // Keeps `e` under `key`, letting go of what was there before.
  Entry& put(const std::string& key, Entry e) {
    auto it = slots_.find(key);
    if (it == slots_.end()) return slots_.emplace(key, Slot{std::move(e), frame_}).first->second.entry;
    drop(it->second.entry);
    it->second = Slot{std::move(e), frame_};
    return it->second.entry;
  }

  void erase(const std::string& key) {
    auto it = slots_.find(key);
    if (it == slots_.end()) return;
    drop(it->second.entry);
    slots_.erase(it);
  }

  // At most `bytes` of texture pixels are kept (0: no limit); past that,
  // what was drawn longest ago goes first at the end of a frame, never what
  // that frame drew.
  void setBudget(std::size_t bytes) { budget_ = bytes; }

  // Ends a shown frame: what has not been drawn for a while goes, and then
  // the oldest while the textures are over the budget.
  void endFrame() {
    ++frame_;
    std::size_t total = 0;
    for (auto it = slots_.begin(); it != slots_.end();) {
      if (frame_ - it->second.used > keep_) {
        drop(it->second.entry);
        it = slots_.erase(it);
      } else {
        total += bytesOf(it->second.entry);
        ++it;
      }
    }
    if (budget_ == 0 || total <= budget_) return;
    std::vector<typename decltype(slots_)::iterator> old;
    for (auto it = slots_.begin(); it != slots_.end(); ++it)
      if (it->second.used + 1 < frame_) old.push_back(it);
    std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a->second.used < b->second.used; });
    for (auto it : old) {
      if (total <= budget_) break;
      total -= bytesOf(it->second.entry);
      drop(it->second.entry);
      slots_.erase(it);
    }
  }

  std::size_t size() const { return slots_.size(); }
  // Calls `visit(key, entry)` for every entry, marking none as drawn.
  template <class Visit>
  void each(Visit&& visit) const {
    for (const auto& [key, slot] : slots_) visit(key, slot.entry);
  }

 private:
  struct Slot {
    Entry entry;
    std::uint64_t used = 0;  // frame it was last drawn on
  };

  void drop(Entry& e) {
    if (!e.tex) return;
    if (beforeDrop_) beforeDrop_();
    SDL_DestroyTexture(e.tex);
    e.tex = nullptr;
  }

  static std::size_t bytesOf(const Entry& e) {
    return e.tex ? std::size_t(std::max(e.w, 0)) * std::size_t(std::max(e.h, 0)) * 4 : 0;
  }

  std::uint64_t keep_;
  std::size_t budget_ = 0;
  std::function<void()> beforeDrop_;
  std::uint64_t frame_ = 0;
  std::unordered_map<std::string, Slot> slots_;
};

// A texture made from a surface, blended, scaled smoothly or by nearest
// pixel. Null when the surface is null or the texture cannot be made.
SDL_Texture* textureFrom(SDL_Renderer* r, SDL_Surface* s, bool smooth);

}  // namespace platform::paint

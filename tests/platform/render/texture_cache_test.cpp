// The textures kept for later frames: what is not drawn for a while goes,
// and over the memory budget what was drawn longest ago goes first, never
// what the last frame drew.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/render/texture_cache.hpp"

using platform::paint::TextureCache;

namespace {

struct Entry {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
};

struct Target {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
  ~Target() {
    if (r) SDL_DestroyRenderer(r);
    if (s) SDL_FreeSurface(s);
  }
  Entry texture(int side) {
    return {SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side, side), side, side};
  }
};

TEST(TextureCache, OverItsBudgetTheLongestUndrawnGoFirst) {
  Target t;
  ASSERT_NE(t.r, nullptr);
  TextureCache<Entry> cache(100, nullptr);
  cache.setBudget(3 * 10 * 10 * 4);  // three pictures of 10 x 10
  for (const char* key : {"a", "b", "c", "d"}) {
    cache.put(key, t.texture(10));
    cache.endFrame();
  }
  // Four kept, one over: "a" was drawn longest ago.
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(cache.find("a"), nullptr);
  // A frame that draws more than the budget holds keeps all it drew.
  cache.find("b");
  cache.find("c");
  cache.find("d");
  cache.put("e", t.texture(10));
  cache.endFrame();
  EXPECT_EQ(cache.size(), 4u);
  // The next frame draws only "e": the oldest of the rest goes.
  cache.find("e");
  cache.endFrame();
  EXPECT_EQ(cache.size(), 3u);
  // Without a budget, only age lets go.
  cache.setBudget(0);
  cache.put("f", t.texture(10));
  cache.endFrame();
  EXPECT_EQ(cache.size(), 4u);
}

TEST(TextureCache, WhatIsNotDrawnForItsFramesGoes) {
  Target t;
  ASSERT_NE(t.r, nullptr);
  TextureCache<Entry> cache(2, nullptr);
  cache.put("kept", t.texture(4));
  cache.put("left", t.texture(4));
  for (int frame = 0; frame < 3; ++frame) {
    cache.find("kept");
    cache.endFrame();
  }
  EXPECT_NE(cache.find("kept"), nullptr);
  EXPECT_EQ(cache.find("left"), nullptr);
}

}  // namespace

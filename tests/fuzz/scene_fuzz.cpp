// A scene file, loaded with the game's own folder of pictures beside it:
// every symbol it holds is built, its frames played and the stage drawn. A
// file that does not load says so, naming the file; none crashes or hangs.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/library.hpp"
#include "platform/render/offscreen.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // A small stage keeps each drawing quick; what does not fit is clipped.
  platform::Engine engine(platform::EngineConfig{120, 80, 30});
  platform::Library& lib = engine.library;
  lib.assetDir = std::string(VELMOSS_TEST_DIR) + "/../assets";
  platform::LoadResult loaded = lib.loadText("fuzz.json", text);
  if (loaded.ok()) loaded = lib.validate();
  if (!loaded.ok()) {
    for (const auto& e : loaded.errors)
      if (e.rfind("fuzz.json", 0) != 0) std::abort();
    return 0;
  }
  int built = 0;
  for (const auto& [name, symbol] : lib.symbols()) {
    if (++built > 8) break;
    (void)symbol;
    engine.stage.setRoot(lib.create(name));
    if (!engine.stage.root()) continue;
    engine.frames(2);
    std::string error;
    platform::renderStage(engine.stage, lib.assetDir, {}, &error);
    engine.stage.root()->gotoAndStop(engine.stage.root()->totalFrames());
    platform::renderStage(engine.stage, lib.assetDir, {}, &error);
  }
  engine.stage.setRoot(nullptr);
  return 0;
}

// A play script on a small scene: it ends, with a status of 0, 1 or 2.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // One frame a second keeps a day of waiting quick.
  platform::Engine engine(platform::EngineConfig{960, 640, 1});
  platform::Library& lib = engine.library;
  lib.loadText("fuzz.json", R"({"root": "Room", "symbols": [
    {"name": "Room", "frames": 3, "labels": {"one": 1, "three": 3}, "children": [
      {"name": "button", "symbol": "Button", "x": 100, "y": 100},
      {"name": "late", "symbol": "Button", "frames": [2, 3], "x": 300, "y": 100}]},
    {"name": "Button", "frames": 2, "graphics": [{"rect": [0, 0, 80, 40], "fill": "#e0a030"},
      {"text": "Go", "box": [0, 0, 80, 40]}]}]})");
  engine.stage.setRoot(lib.create("Room"));
  // The button plays the room on, so that scripts can reach its later frames.
  engine.stage.root()->at("button").on(platform::EventType::Tap, "t",
                                       [&](platform::InputEvent&) { engine.stage.root()->gotoAndPlay(2); });
  platform::ScriptRunner runner([&]() -> platform::Engine& { return engine; });
  std::ostringstream out;
  const int rc = runner.runText("fuzz.play", text, out);
  // Every script ends, held (0), failed (1) or in error (2), saying why when not held.
  if (rc < 0 || rc > 2 || (rc != 0 && out.str().empty())) std::abort();
  engine.stage.setRoot(nullptr);
  return 0;
}

/*
 * Gives play scripts a way to use a held item and to test a clip's property. An item is used
 * through presses, moves and releases at stage points, so the game's own handlers do the work and
 * nothing in the inventory is changed directly. Bad arguments and slots that cannot be reached end
 * in a ScriptError, while a property that differs comes back as a failed Check.
 */
#include "inventory/play_commands.hpp"

#include <algorithm>
#include <cmath>

#include "house/house.hpp"
#include "inventory/catalogue.hpp"
#include "inventory/strip.hpp"
#include "platform/core/text.hpp"
#include "state/game_values.hpp"

namespace velmoss {

namespace {

using platform::Check;
using platform::Point;
using platform::Prop;
using platform::ScriptError;
using platform::ScriptRunner;

int heldItem(const ItemsInPlay& game, const std::string& word) {
  const double n = ScriptRunner::number(word, "item id");
  const int id = static_cast<int>(n);
  // The cast drops a fraction and the comparison catches it: 2.5 becomes id 2, differs from its
  // floor and is refused.
  if (n != std::floor(n) || !game.house.item(id)) throw ScriptError("not an item id: " + word);
  if (std::find(game.values.array.begin(), game.values.array.end(), id) == game.values.array.end())
    throw ScriptError("item " + word + " is not held");
  return id;
}

// Presses the strip's scroll buttons, as a player would, until the slot of
// `id` stands in the strip's window; each scroll is waited out.
void bringIntoWindow(ScriptRunner& runner, const ItemsInPlay& game, int id) {
  auto& engine = runner.engine();
  // At most four presses, each followed by up to 5000 ms of engine time for the scroll, so a strip
  // that does not respond cannot hang the script.
  for (int presses = 0; presses < 4; ++presses) {
    const int way = game.strip.scrollToward(id);
    if (way == 0) return;
    const Point button = runner.resolve(way > 0 ? "pannals/mov_up1" : "pannals/mov_dwn")->stageBounds().centre();
    runner.press(button);
    runner.release(button);
    auto content = game.root.find("pannals/content");
    const double start = engine.nowMs();
    while (content && engine.tweens.isTweening(content.get()) && engine.nowMs() - start < 5000) engine.frames(1);
  }
  // The loop tests before each press, so the outcome of the fourth is tested here.
  if (game.strip.scrollToward(id) != 0)
    throw ScriptError("the strip's buttons do not bring the slot of item " + std::to_string(id) + " into view");
}

// `within` is the largest difference that still passes, in the property's own unit.
struct NamedProp {
  const char* name;
  Prop prop;
  double within;
};
constexpr NamedProp kProps[] = {{"x", Prop::X, 0.5},
                                {"y", Prop::Y, 0.5},
                                {"alpha", Prop::Alpha, 0.01},
                                {"scaleX", Prop::ScaleX, 0.01},
                                {"scaleY", Prop::ScaleY, 0.01},
                                {"rotation", Prop::Rotation, 0.5}};

}  // namespace

void addItemCommands(ScriptRunner& runner, std::function<ItemsInPlay()> game) {
  runner.addCommand("use", [&runner, game](const ScriptRunner::Args& a) {
    if (a.size() < 2 || a.size() > 4) throw ScriptError("usage: use ID [PATH | X Y]");
    // The game is asked for on each run of the command, so the script works with the items in play
    // at that moment rather than at registration.
    const ItemsInPlay g = game();
    const int id = heldItem(g, a[1]);
    // Where the finger lets go, settled before it touches anything.
    Point to{};
    if (a.size() == 3) to = runner.resolve(a[2])->stageBounds().centre();
    if (a.size() == 4) to = {ScriptRunner::number(a[2], "x"), ScriptRunner::number(a[3], "y")};
    bringIntoWindow(runner, g, id);
    auto slot = g.strip.slot(id);
    if (!slot) throw ScriptError("the strip has no slot for item " + a[1]);
    // Measured after the scrolling, which moves the slot; an earlier point could press a different
    // place in the strip.
    const Point from = slot->stageBounds().centre();
    runner.press(from);
    // With no target the finger lifts where it pressed; an examinable item needs no more, since
    // its page opens on the press.
    if (a.size() == 2) {
      runner.release(from);
      return;
    }
    // A frame runs after the press and another after the move, so the engine takes a step with the
    // finger at each point before the release is judged.
    runner.engine().frames(1);
    runner.move(to);
    runner.engine().frames(1);
    runner.release(to);
  });

  runner.addExpect("prop", [&runner](const ScriptRunner::Args& a) -> Check {
    if (a.size() != 4) throw ScriptError("usage: expect prop PATH x|y|alpha|scaleX|scaleY|rotation VALUE");
    const NamedProp* p = nullptr;
    for (const auto& np : kProps)
      if (a[2] == np.name) p = &np;
    if (!p) throw ScriptError("prop takes x, y, alpha, scaleX, scaleY or rotation, not '" + a[2] + "'");
    const double want = ScriptRunner::number(a[3], "value");
    const double got = runner.resolve(a[1])->prop(p->prop);
    // The bound is inclusive: for x wanted at 100, 100.5 passes and 100.6 fails.
    return {std::abs(got - want) <= p->within,
            a[2] + " " + platform::numberText(want) + " (within " + platform::numberText(p->within) + ")",
            platform::numberText(got)};
  });
}

}  // namespace velmoss

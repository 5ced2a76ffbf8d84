/*
 * Hands the rating prompt its texts and counts from the settings, and sends a press on a rating
 * button to the rating page. Both paths first ask the advert service whether rating is supported,
 * and do nothing if it is not.
 */
#include "shell/rating.hpp"

#include "platform/host/game_host.hpp"

namespace velmoss {

using platform::EventType;
using platform::InputEvent;

void Rating::setUp() {
  auto& adverts = services_.adverts;
  if (!adverts.ratingSupported()) return;
  const auto& set = services_.settings;
  auto count = [&](const char* key) { return static_cast<int>(set.number(key)); };
  // Designated initializers must follow the order in which the struct declares its fields.
  adverts.createRatingPrompt({.appId = set.get("rating.appId"),
                              .title = set.get("rating.title"),
                              .message = set.get("rating.message"),
                              .accept = set.get("rating.accept"),
                              .later = set.get("rating.later"),
                              .refuse = set.get("rating.refuse"),
                              .count1 = count("rating.count1"),
                              .count2 = count("rating.count2"),
                              .count3 = count("rating.count3")});
  // The game object lives as long as the lifecycle it is given.
  services_.lifecycle.onInvoke = [&adverts] { adverts.ratingLaunched(); };
}

void Rating::arm(platform::Clip& button) {
  // Attached even where rating is not supported, so `rateNowFun` has to check for itself.
  button.on(EventType::Press, "rateNowFun", [this](InputEvent&) { rateNowFun(); });
}

void Rating::rateNowFun() {
  auto& adverts = services_.adverts;
  if (adverts.ratingSupported()) adverts.openRatingPage();
}

}  // namespace velmoss

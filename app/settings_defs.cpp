/*
 * Builds the table that decides which settings the program accepts, each row giving a key, its
 * default as text, a line of help, a type and, where needed, limits or choices. A
 * platform::Settings object is constructed from the table, and the rest of the program then reads
 * values from that object by key, as a flag, a number or text. Nothing is stored here: the limits
 * are compile-time constants and the list is made anew on each call. Keys are plain strings, so
 * the rows and the code that reads them must agree by spelling alone.
 */
#include "app/settings_defs.hpp"

namespace velmoss {

namespace {
// A window's side in pixels, and the largest condition count of the rating
// prompt (a count of launches or events).
constexpr double kSmallestWindow = 100, kLargestWindow = 16384;
// Shared by the three rating.count rows, so that their upper limits cannot drift apart. Their
// lower limit is 0, and the defaults 0, 3 and 0 lie inside the range.
constexpr double kMostRatingCount = 100000;
// No file the game reads is larger: pictures fetched from an address neither.
constexpr double kMostPictureBytes = 16 * 1024 * 1024;
}  // namespace

// Returns the list by value, so each Settings object built from it starts from its own copy of the
// defaults. Renaming a key here still compiles while readers such as
// settings.get("window.renderer") go on asking for the old one, so change both together. A row's
// type has to suit its reader too: "fullscreen" is read with flag(), "window.width" with number().
std::vector<platform::SettingDef> gameSettings() {
  using T = platform::SettingDef::Type;
  // Fields are filled by position, so a row that needs a late field must spell out those before
  // it: window.renderer passes 0, 0 to reach its list of choices, and the two walkthrough
  // addresses pass 0, 0, {} to reach the final true. Those two are also the only Url rows with an
  // empty default. A numeric default is text and must lie within its own limits: pictures.maxBytes
  // starts at 16777216, exactly kMostPictureBytes (16 * 1024 * 1024), so a setting can lower it
  // but not raise it.
  return {
      // The window and the program.
      {"fps", "30", "frames a second of the stage", T::Number, 1, 240},
      {"window.width", "960", "width of the window in pixels; the 960x640 stage is stretched to fill it", T::Number,
       kSmallestWindow, kLargestWindow},
      {"window.height", "640", "height of the window in pixels", T::Number, kSmallestWindow, kLargestWindow},
      {"fullscreen", "false", "fill the whole screen", T::Flag},
      {"window.renderer",
       "auto",
       "how the window draws: software, accelerated (OpenGL and the like), or auto: accelerated only with a "
       "graphics processor that is not itself drawn in software",
       T::Text,
       0,
       0,
       {"auto", "software", "accelerated"}},
      {"window.memory", "0",
       "megabytes the window may keep of pictures and texts not on the screen and of drawing made ahead of a fade (0: "
       "three screens' worth, at least 32; in the browser 20)",
       T::Number, 0, 4096},
      {"data.dir", "", "folder of the save store (empty: the per-user data folder)", T::Text},
      {"trace.screens", "false",
       "print \"screen LABEL\" on stdout each time the game shows a screen (for scripts that drive the window)",
       T::Flag},
      {"trace.frames", "false",
       "print \"first-frame T\" when the window first shows a frame (T: nanoseconds since 1970), \"frame MS\" for "
       "every turn of the loop that showed a frame and \"prepare MS\" for one that only made pictures ready (MS: "
       "milliseconds the turn took) and \"presented N\" once a second (frames shown so far), for scripts that measure "
       "the window",
       T::Flag},

      // Outside pages, opened in the system browser.
      // The hint's two pages: empty, the hint and the walkthrough show in the game.
      {"url.walkthroughVideo",
       "",
       "page opened after the hint's video advert (empty: the hint shows the next step in the game)",
       T::Url,
       0,
       0,
       {},
       true},
      {"url.walkthrough",
       "",
       "written walkthrough page (empty: the walkthrough shows in the game)",
       T::Url,
       0,
       0,
       {},
       true},
      {"url.escapeGames", "https://games.example.com/escape-games",
       "escape-games page of the games site (more games link)", T::Url},
      {"url.gamesHome", "https://games.example.com/", "home page of the games site", T::Url},
      {"url.store", "https://store.example.com/app/velmoss", "this game's page in the app store", T::Url},
      {"url.developer", "https://store.example.com/developer/velmoss-studio",
       "the developer's page in the app store, listing its games", T::Url},
      {"url.soundCredit", "https://sounds.example.org/", "site credited for the sound effects", T::Url},
      {"url.rating", "https://store.example.com/app/velmoss/rate",
       "the store's rating page of this game, opened by the rating buttons", T::Url},

      // Advert identifiers.
      {"adverts.interstitialUnit", "example-account/interstitial-0001", "interstitial unit id: account part/unit part",
       T::Text},
      {"adverts.videoAppId", "app0123456789abcdef01", "video-advert application id", T::Text},
      {"adverts.videoZone", "vzfedcba987654321001", "video-advert zone id of the hint", T::Text},

      // Pictures loaded from an address (the title's slideshow).
      {"pictures.maxBytes", "16777216", "largest picture file fetched or read, in bytes", T::Number, 1024,
       kMostPictureBytes},
      {"pictures.timeout", "20", "seconds a picture's whole transfer may take", T::Number, 1, 600},
      {"pictures.maxSide", "4096", "largest width or height of a loaded picture, in pixels", T::Number, 16, 16384},

      // Switches of the simulated advert services.
      {"adverts.banner", "true", "banner adverts are available", T::Flag},
      {"adverts.interstitial", "true", "interstitial adverts are available", T::Flag},
      {"adverts.video", "true", "the video-advert network is available", T::Flag},
      {"adverts.rating", "true", "the app-rating prompt is available", T::Flag},
      {"adverts.fill", "true", "advert requests are filled (false: every request goes unfilled)", T::Flag},

      // The app-rating prompt, created at start-up with these.
      {"rating.appId", "123456", "store application id given to the rating prompt", T::Text},
      {"rating.title", "Rate This App", "title of the rating prompt", T::Text},
      {"rating.message", "If you like this app, please rate it!", "message of the rating prompt", T::Text},
      {"rating.accept", "Rate Now", "the prompt's accept button", T::Text},
      {"rating.later", "Ask Me Later", "the prompt's later button", T::Text},
      {"rating.refuse", "Don't ask again", "the prompt's refuse button", T::Text},
      {"rating.count1", "0", "first condition count of the rating prompt", T::Number, 0, kMostRatingCount},
      {"rating.count2", "3", "second condition count of the rating prompt", T::Number, 0, kMostRatingCount},
      {"rating.count3", "0", "third condition count of the rating prompt", T::Number, 0, kMostRatingCount},
  };
}

}  // namespace velmoss

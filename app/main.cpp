// velmoss: the game in a window, or headless with a play script.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>

#include "app/game_app.hpp"
#include "app/headless.hpp"
#include "app/monkey.hpp"
#include "app/settings_defs.hpp"
#include "app/solve.hpp"
#include "app/windowed.hpp"
#include "platform/core/text.hpp"

namespace {

// Takes the settings so that their help comes from the same definitions the program runs with. It
// is called during option parsing, before the settings file and any override are applied.
void usage(const platform::Settings& settings) {
  std::cout << "velmoss: an escape game.\n\n"
               "usage: velmoss [options]\n\n"
               "  --headless             run with no window and no audio device (needs --script)\n"
               "  --script FILE          the play script to run headless (docs/play-scripts.md)\n"
               "  --data-dir DIR         where the saved game lives\n"
               "  --assets DIR           the scene, picture and sound folder\n"
               "  --house DIR            the house to play: its data, scenes and pictures\n"
               "                         (default: the house folder of the assets, DIR/house)\n"
               "  --settings FILE        the settings file (default "
            << platform::defaultSettingsPath("velmoss")
            << ")\n"
               "  --fullscreen           start in full screen (F11 switches)\n"
               "  --solve                print the way out from the saved game (a new game when there is\n"
               "                         none), what of the house it never uses and its number of steps;\n"
               "                         exit status 1 when there is no way out\n"
               "  --monkey               play the game headless with random events, checking it as it goes\n"
               "  --seed N               the monkey's seed (default 1)\n"
               "  --events N             how many events the monkey plays (default 10000)\n"
               "  --replay FILE          the monkey replays this script (one it wrote) instead\n"
               "  --shrink-seconds S     time the monkey gives to shrinking a failure (default 120)\n"
               "  --set KEY=VALUE        override one setting\n"
               "  --help                 this text\n\n"
               "Settings (docs/settings.md):\n"
            << settings.helpText();
}

}  // namespace

// Works in stages: read every option, load the settings file, apply the overrides, find the
// assets, then hand over to exactly one mode. Nothing is loaded during parsing, so the order of
// options hardly matters; for a repeated option that takes a value, the last one wins. A command
// line it cannot use ends with status 2, and otherwise the chosen mode gives the status.
int main(int argc, char** argv) {
  platform::Settings settings(velmoss::gameSettings());
  velmoss::AppOptions options;
  std::string settingsFile = platform::defaultSettingsPath("velmoss");
  // Held back until the file is loaded, so that --set wins over the file even when it comes before
  // --settings.
  std::vector<std::pair<std::string, std::string>> overrides;
  bool fullscreen = false;
  bool monkey = false;
  bool solve = false;
  velmoss::MonkeyOptions monkeyOptions;

  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read it as an option. With
    // `--seed 7` at i = 1 it returns argv[2] and leaves i at 2. A value that starts with dashes is
    // taken as it is.
    auto value = [&](const char* what) -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "velmoss: " << platform::printable(a) << " needs " << what << " (see --help)\n";
        std::exit(2);
      }
      return argv[++i];
    };
    // A whole number from `min` to `max`, or the program stops saying so.
    auto whole = [&](const std::string& text, double min, double max) -> double {
      std::size_t used = 0;
      // These starting values stand when stod() throws. Text that is no number then fails because
      // used is still 0, and empty text fails because -1 is below every minimum passed here.
      double n = -1;
      try {
        n = std::stod(text, &used);
      } catch (const std::exception&) {
      }
      // The length test refuses "12x", where stod() stops after two characters, and the floor test
      // refuses 2.5. The range is written as a negated "inside" so that NaN, which stod() accepts,
      // fails too. "1e3" passes as 1000.
      if (used != text.size() || !(n >= min && n <= max) || n != std::floor(n)) {
        std::cerr << "velmoss: " << a << " takes a whole number from " << platform::numberText(min) << " to "
                  << platform::numberText(max) << ", not '" << platform::printable(text) << "'\n";
        std::exit(2);
      }
      return n;
    };
    if (a == "--help" || a == "-h") {
      usage(settings);
      return 0;
    } else if (a == "--headless") {
      options.headless = true;
    } else if (a == "--script") {
      options.script = value("a file");
    } else if (a == "--data-dir") {
      options.dataDir = value("a folder");
    } else if (a == "--assets") {
      options.assetsDir = value("a folder");
    } else if (a == "--house") {
      options.houseDir = value("a folder");
    } else if (a == "--settings") {
      settingsFile = value("a file");
    } else if (a == "--fullscreen") {
      fullscreen = true;
    } else if (a == "--monkey") {
      monkey = true;
    } else if (a == "--solve") {
      solve = true;
    } else if (a == "--seed") {
      // The number travels as a double. Fifteen digits stay below 2^53, so every seed allowed here
      // arrives exactly.
      monkeyOptions.seed = static_cast<std::uint64_t>(whole(value("a number"), 0, 999999999999999));
    } else if (a == "--events") {
      monkeyOptions.events = static_cast<long>(whole(value("a number"), 1, 999999999999));
    } else if (a == "--replay") {
      monkeyOptions.replay = value("a file");
    } else if (a == "--shrink-seconds") {
      monkeyOptions.shrinkSeconds = whole(value("a number"), 0, 86400);
    } else if (a == "--set") {
      std::string kv = value("KEY=VALUE");
      // Splits at the first '=', so a value may contain more of them: a=b=c sets a to "b=c".
      auto eq = kv.find('=');
      if (eq == std::string::npos) {
        std::cerr << "velmoss: --set takes KEY=VALUE, not '" << platform::printable(kv) << "'\n";
        return 2;
      }
      overrides.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    } else {
      std::cerr << "velmoss: unknown option '" << platform::printable(a) << "' (see --help)\n";
      return 2;
    }
  }

  // Problems in the file are only reported and the program goes on; a bad --set below stops it.
  for (auto& problem : settings.loadFile(settingsFile)) std::cerr << "velmoss: " << problem << "\n";
  for (auto& [k, v] : overrides) {
    std::string why;
    if (!settings.set(k, v, &why)) {
      std::cerr << "velmoss: --set " << platform::printable(k) << ": " << why << "\n";
      return 2;
    }
  }
  // Comes after the overrides, so the switch wins over a --set of the same key.
  if (fullscreen) settings.set("fullscreen", "true");
  // The search runs only when no folder was given, and before the modes, since all of them receive
  // these options.
  if (options.assetsDir.empty()) options.assetsDir = velmoss::findAssets(argv[0]);

  // Solving is tested first, then the monkey, so --solve wins when both are given.
  if (solve) return velmoss::runSolve(options, settings, std::cout, std::cerr);
  if (monkey) {
    // The monkey makes its own events, so it needs no script and skips the test below.
    options.headless = true;
    return velmoss::runMonkey(options, settings, monkeyOptions);
  }
  if (options.headless) {
    if (options.script.empty()) {
      std::cerr << "velmoss: --headless needs --script FILE (docs/play-scripts.md)\n";
      return 2;
    }
    return velmoss::runHeadless(options, settings);
  }
  return velmoss::runWindowed(options, settings);
}

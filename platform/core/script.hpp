#pragma once
// Play scripts: a text file of commands, one a line, that drives the game on
// the virtual clock with touches at clips and checks what the game shows.
// The engine knows the generic commands; the game adds its own. See
// docs/play-scripts.md.
#include <functional>
#include <iosfwd>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"

namespace platform {

// A script error: unknown command, bad argument, a path that does not match
// exactly one clip. Ends the script with exit status 2.
// A line that cannot be run. The message is kept whole: what it repeats of
// the line may hold any byte, a NUL too, which what() would stop at.
struct ScriptError : std::runtime_error {
  explicit ScriptError(const std::string& message) : std::runtime_error(message), message_(message) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

struct Check {
  bool ok = false;
  std::string expected, got;
};
// Builds a Check that compares two descriptions.
inline Check checkEqual(const std::string& expected, const std::string& got) {
  return {expected == got, expected, got};
}

// The ranges of the numbers a script gives: a wait (also an `until`'s
// `within`) of at most a day of game time, at most a million frames at
// once, touches at most this far from the stage's corner.
inline constexpr double kLongestWait = 24.0 * 60 * 60 * 1000;
inline constexpr double kMostFrames = 1e6;
inline constexpr double kFarthestTouch = 1e5;
// Any other number of a script (a value to compare): finite, and no larger.
inline constexpr double kLargestNumber = 1e15;
// Includes inside includes, at most; and the lines a script may come to
// with all it includes (the longest of the game's own, the whole escape,
// comes to about 1500).
inline constexpr int kDeepestInclude = 8;
inline constexpr int kMostScriptLines = 100000;

class ScriptRunner {
 public:
  using Args = std::vector<std::string>;
  using Command = std::function<void(const Args&)>;  // throws ScriptError
  using Expect = std::function<Check(const Args&)>;  // throws ScriptError

  // `engine` is asked for anew at every line: a restart may replace it.
  explicit ScriptRunner(std::function<Engine&()> engineOf);

  void addCommand(const std::string& name, Command c);
  void addExpect(const std::string& kind, Expect e);

  // 0: every expect held; 1: one failed; 2: script error. Messages go to `out`
  // as "FILE:LINE: ...". A script that comes to more than kMostScriptLines
  // lines with everything it includes (counted before anything runs) is a
  // script error naming the include that takes it past.
  int runFile(const std::string& path, std::ostream& out);
  int runText(const std::string& file, const std::string& text, std::ostream& out);

  // Splits a line into words; "double quoted" words may hold spaces and \".
  static Args split(const std::string& line);
  // The one clip on the stage that PATH names ('*' matches any one name).
  ClipPtr resolve(const std::string& path);
  std::vector<ClipPtr> matchAll(const std::string& path);
  Engine& engine() { return engine_(); }

  // Something drawn over the stage (an advert) may take a press before the
  // game sees it; the rest of that touch then goes to it as well.
  void setTouchFilter(std::function<bool(Point)> takes) { touchFilter_ = std::move(takes); }
  // A touch as the window delivers it: through the filter, then the stage.
  void press(Point p);
  void move(Point p);
  void release(Point p);

  // Parsing helpers for commands. A number is finite and within [min, max]
  // (a script error names both ends otherwise).
  static double number(const std::string& s, const char* what, double min = -kLargestNumber,
                       double max = kLargestNumber);
  static bool boolean(const std::string& s);

 private:
  int runLine(const Args& a);
  int runLines(const std::string& file, const std::string& text, std::ostream& out, int depth);
  // The lines `text` comes to with its includes (each file counted once,
  // however often it is included); `past` tells where it first goes past
  // kMostScriptLines.
  static double expandedLines(const std::string& file, const std::string& text, int depth,
                              std::map<std::string, double>& counted, std::string* past);
  static std::string besideFile(const std::string& file, const std::string& name);
  // The whole script; "" when read, else why it cannot be.
  static std::string readScript(const std::string& path, std::string* text);
  int commandsRun_ = 0;
  std::size_t missingSeen_ = 0;
  std::set<std::string> allowedMissing_;
  std::function<Engine&()> engine_;
  std::function<bool(Point)> touchFilter_;
  bool touchTaken_ = false;
  std::map<std::string, Command> commands_;
  std::map<std::string, Expect> expects_;
};

}  // namespace platform

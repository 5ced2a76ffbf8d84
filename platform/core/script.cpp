/*
 * Drives the engine from the text of a play script and turns the outcome into an exit status.
 * runText first measures the script with its includes, then runLines splits a line into words and
 * passes them to runLine, which looks them up in tables filled by the constructor, addCommand and
 * addExpect. Trouble travels as exceptions: a thrown Check is a failed expectation (1), a
 * ScriptError a line that cannot run (2), and runLines catches both, where file and line number
 * are known. Included scripts recurse through runLines and share the runner's command count,
 * missing-clip position and touch state.
 */
#include "platform/core/script.hpp"

#include "platform/core/file_text.hpp"
#include "platform/core/text.hpp"

#include <cmath>
#include <iostream>
#include <sstream>

namespace platform {

namespace {

// The counts include the command word itself, so "wait MS" asks for exactly 2.
void need(const ScriptRunner::Args& a, size_t min, size_t max, const char* usage) {
  if (a.size() < min || a.size() > max) throw ScriptError(std::string("usage: ") + usage);
}

// Matches parts[i] against the children of `c`, not `c` itself, so the root's own name is no part
// of a path. It gathers all matches instead of stopping at the first, which lets resolve tell an
// ambiguous path from a good one.
void collect(const ClipPtr& c, const std::vector<std::string>& parts, size_t i, std::vector<ClipPtr>& out) {
  if (i == parts.size()) {
    out.push_back(c);
    return;
  }
  for (auto& k : c->children())
    if (parts[i] == "*" || k->name() == parts[i]) collect(k, parts, i + 1, out);
}

}  // namespace

// The commands added here capture `this`, so a runner must stay where it was built: in a copy they
// would still act on the first one.
ScriptRunner::ScriptRunner(std::function<Engine&()> engineOf) : engine_(std::move(engineOf)) {
  // `from` is the index of the first argument: one word from there is a clip path, two are
  // coordinates. The caller has checked the count with need(), so a[from + 1] exists in the second
  // case.
  auto touchAt = [this](const Args& a, size_t from) -> Point {
    if (a.size() == from + 1) {
      ClipPtr c = resolve(a[from]);
      return c->stageBounds().centre();
    }
    return {number(a[from], "x", -kFarthestTouch, kFarthestTouch),
            number(a[from + 1], "y", -kFarthestTouch, kFarthestTouch)};
  };
  addCommand("wait", [this](const Args& a) {
    need(a, 2, 2, "wait MS");
    engine().advance(number(a[1], "milliseconds", 0, kLongestWait));
  });
  addCommand("frames", [this](const Args& a) {
    need(a, 2, 2, "frames N");
    double n = number(a[1], "frame count", 0, kMostFrames);
    // number() lets 2.5 through, so fractions are turned away here; its upper bound already keeps
    // the cast within an int.
    if (n != std::floor(n)) throw ScriptError("frames takes a whole number of frames");
    engine().frames(static_cast<int>(n));
  });
  // Each touch command comes twice: at a clip's centre (PATH) and at stage
  // coordinates (NAMEat X Y). A bare `release` lets go where the pointer is.
  enum Part { Tap, Press, Move, Release };
  const std::pair<const char*, Part> touches[] = {{"tap", Tap}, {"press", Press}, {"move", Move}, {"release", Release}};
  for (const auto& touch : touches) {
    const char* name = touch.first;
    const Part part = touch.second;
    for (bool atPoint : {false, true}) {
      std::string cmd = std::string(name) + (atPoint ? "at" : "");
      std::string usage = cmd + (atPoint ? " X Y" : part == Release ? " [PATH]" : " PATH");
      size_t words = atPoint ? 3 : 2;
      // The counts that result: "tap" takes exactly 2 words, "tapat" exactly 3, and "release" 1 or
      // 2.
      size_t fewest = (part == Release && !atPoint) ? 1 : words;
      addCommand(cmd, [this, touchAt, part, usage, words, fewest](const Args& a) {
        need(a, fewest, words, usage.c_str());
        // One word alone gets past need() just for a bare `release`. The point is settled before
        // the touch starts, so a path that does not resolve leaves no half-made touch, and a tap
        // releases where it pressed even if the press moved the clip.
        Point p = a.size() == 1 ? engine().stage.pointer() : touchAt(a, 1);
        if (part == Tap || part == Press) press(p);
        if (part == Move) move(p);
        if (part == Tap || part == Release) release(p);
      });
    }
  }

  addCommand("missing", [this](const Args& a) {
    need(a, 2, 2, "missing PATH");
    // Must stand before the line that provokes the report, since runLines checks after each
    // command. The allowance is an exact text and stays for the later runs of this runner.
    allowedMissing_.insert(a[1]);
  });

  addExpect("frame", [this](const Args& a) {
    need(a, 3, 3, "frame PATH N");
    // Both sides go through numberText, so an expected "2.0" equals frame 2.
    return checkEqual(numberText(number(a[2], "frame")), numberText(resolve(a[1])->currentFrame()));
  });
  addExpect("label", [this](const Args& a) {
    need(a, 3, 3, "label PATH NAME");
    return checkEqual(a[2], resolve(a[1])->currentLabel());
  });
  addExpect("visible", [this](const Args& a) {
    need(a, 3, 3, "visible PATH true|false");
    // Called for its exception alone: without it a misspelt flag would count as a failed check (1)
    // instead of a script error (2).
    boolean(a[2]);
    return checkEqual(a[2], resolve(a[1])->visible ? "true" : "false");
  });
  addExpect("exists", [this](const Args& a) {
    need(a, 3, 3, "exists PATH true|false");
    boolean(a[2]);
    // Uses matchAll, not resolve, because no match is a valid answer here; several matches are
    // still an error.
    auto all = matchAll(a[1]);
    if (all.size() > 1) throw ScriptError("path '" + a[1] + "' matches " + std::to_string(all.size()) + " clips");
    return checkEqual(a[2], all.empty() ? "false" : "true");
  });
  addExpect("text", [this](const Args& a) {
    need(a, 3, 3, "text PATH \"TEXT\"");
    // The quotes on both sides change nothing in the comparison but make empty text and outer
    // spaces visible in the message.
    return checkEqual("\"" + a[2] + "\"", "\"" + resolve(a[1])->text() + "\"");
  });
  addExpect("input", [this](const Args& a) {
    need(a, 2, 2, "input on|off");
    if (a[1] != "on" && a[1] != "off") throw ScriptError("input takes on or off, not '" + a[1] + "'");
    auto& root = engine().stage.root();
    bool on = root && root->inputEnabled && root->childrenInput;
    return checkEqual(a[1], on ? "on" : "off");
  });
  addExpect("tweens", [this](const Args& a) {
    need(a, 2, 2, "tweens N");
    return checkEqual(numberText(number(a[1], "tween count")), numberText(double(engine().tweens.running())));
  });
}

// The filter is asked just here; its answer is held in touchTaken_ so that the moves and the
// release go to the same receiver as the press.
void ScriptRunner::press(Point p) {
  touchTaken_ = touchFilter_ && touchFilter_(p);
  if (!touchTaken_) engine().stage.press(p);
}

void ScriptRunner::move(Point p) {
  if (!touchTaken_) engine().stage.move(p);
}

void ScriptRunner::release(Point p) {
  if (!touchTaken_) engine().stage.release(p);
  // Cleared after the release has been routed, so that moves before the next press reach the stage
  // again.
  touchTaken_ = false;
}

// A name that is already there is replaced, so a later addCommand or addExpect can override a
// built-in one.
void ScriptRunner::addCommand(const std::string& name, Command c) { commands_[name] = std::move(c); }
void ScriptRunner::addExpect(const std::string& kind, Expect e) { expects_[kind] = std::move(e); }

double ScriptRunner::number(const std::string& s, const char* what, double min, double max) {
  // Decimal only, as settings are read: no hex, no "inf", no spaces.
  double v = 0;
  if (!readDecimal(s, v)) throw ScriptError(std::string("'") + s + "' is not a number (" + what + ")");
  if (v < min || v > max)
    throw ScriptError(std::string("'") + s + "' is outside " + numberText(min) + " to " + numberText(max) + " (" +
                      what + ")");
  return v;
}

bool ScriptRunner::boolean(const std::string& s) {
  if (s == "true") return true;
  if (s == "false") return false;
  throw ScriptError("'" + s + "' is not true or false");
}

// A '#' starts a comment only at the start of a word: a#b is one word. A closing quote ends the
// word at once, so "a"b gives two, and "" gives an empty word that still counts as an argument.
ScriptRunner::Args ScriptRunner::split(const std::string& line) {
  Args out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char ch = line[i++];
        if (ch == '\\' && i < line.size()) {
          // A backslash inside quotes takes the next character as it stands, so \n gives the
          // letter n, not a line break.
          word += line[i++];
        } else if (ch == '"') {
          closed = true;
          break;
        } else {
          word += ch;
        }
      }
      if (!closed) throw ScriptError("a quoted word is not closed");
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
    }
    out.push_back(std::move(word));
  }
  return out;
}

std::vector<ClipPtr> ScriptRunner::matchAll(const std::string& path) {
  std::vector<ClipPtr> out;
  const ClipPtr& root = engine().stage.root();
  if (!root) return out;
  // Empty parts are dropped below, so a//b equals a/b.
  if (path == "." || path.empty()) return {root};
  std::vector<std::string> parts;
  std::stringstream ss(path);
  for (std::string p; std::getline(ss, p, '/');)
    if (!p.empty()) parts.push_back(p);
  collect(root, parts, 0, out);
  return out;
}

ClipPtr ScriptRunner::resolve(const std::string& path) {
  auto all = matchAll(path);
  if (all.empty()) throw ScriptError("path '" + path + "' matches no clip on the stage");
  if (all.size() > 1) throw ScriptError("path '" + path + "' matches " + std::to_string(all.size()) + " clips");
  return all.front();
}

int ScriptRunner::runLine(const Args& a) {
  const std::string& cmd = a[0];
  if (cmd == "expect" || cmd == "until") {
    if (a.size() < 2) throw ScriptError("usage: " + cmd + " KIND ARGS");
    // The kind stays at rest[0], which is why the checks count it as their first word, just as
    // commands count their own name.
    Args rest(a.begin() + 1, a.end());
    double limit = 30000;
    // For `until frame door 5 within 2000`, rest has 5 words and rest[3] is "within": the limit
    // becomes 2000 and rest shrinks to the 3 words the check expects.
    if (cmd == "until" && rest.size() >= 3 && rest[rest.size() - 2] == "within") {
      limit = number(rest.back(), "milliseconds", 0, kLongestWait);
      rest.resize(rest.size() - 2);
    }
    auto it = expects_.find(rest[0]);
    if (it == expects_.end()) throw ScriptError("unknown check '" + rest[0] + "'");
    Check c = it->second(rest);
    if (cmd == "until") {
      Engine& e = engine();
      double start = e.nowMs();
      // The check has already run once, so a condition that holds at the start costs no game time.
      // A ScriptError from the check, such as a path not there yet, ends the wait at once instead
      // of being retried.
      while (!c.ok && engine().nowMs() - start < limit) {
        engine().frames(1);
        c = it->second(rest);
      }
      if (!c.ok) {
        c.expected += " within " + numberText(limit) + " ms";
      }
    }
    if (!c.ok) throw c;  // caught in runText
    return 0;
  }
  auto it = commands_.find(cmd);
  if (it == commands_.end()) throw ScriptError("unknown command '" + cmd + "'");
  it->second(a);
  return 0;
}

// A file is read once, but its count is added at each include: ten includes of a 100-line script
// come to 10 * (1 + 100) = 1010. Nested includes multiply this way, so the total is a double,
// which does not overflow as an integer would.
double ScriptRunner::expandedLines(const std::string& file, const std::string& text, int depth,
                                   std::map<std::string, double>& counted, std::string* past) {
  std::istringstream in(text);
  std::string line;
  double total = 0;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    ++total;
    Args a;
    try {
      a = split(line);
    } catch (const ScriptError&) {
      continue;  // said when it runs
    }
    // An include at the depth limit counts as a plain line, which also ends the recursion of a
    // script that includes itself; runLines reports it when it gets there.
    if (a.size() != 2 || a[0] != "include" || depth >= kDeepestInclude) continue;
    const std::string path = besideFile(file, a[1]);
    auto known = counted.find(path);
    if (known == counted.end()) {
      std::string included;
      // Remembers whether the limit was still unbroken before going down, so only the files on the
      // way to the first overrun add their "included here" line. An unreadable script counts as 0
      // and is reported when its line runs.
      const bool before = past->empty();
      const double n =
          readScript(path, &included).empty() ? expandedLines(path, included, depth + 1, counted, past) : 0;
      known = counted.emplace(path, n).first;
      if (before && !past->empty())
        *past += "\n" + printable(file) + ":" + std::to_string(lineNo) + ": in the script included here";
    }
    total += known->second;
    // Keeps the first overrun alone, which is the innermost one because the recursion returns
    // before this test. The count is printed as a whole number only below 1e15, where the cast
    // fits.
    if (total > kMostScriptLines && past->empty())
      *past =
          printable(file) + ":" + std::to_string(lineNo) + ": with its includes the script comes to more than " +
          std::to_string(kMostScriptLines) + " lines, past them with the include of " + printable(a[1]) + " here (" +
          (known->second < 1e15 ? std::to_string(static_cast<long long>(known->second)) : "more than 1e15") + " lines)";
  }
  return total;
}

int ScriptRunner::runText(const std::string& file, const std::string& text, std::ostream& out) {
  std::map<std::string, double> counted;
  std::string past;
  expandedLines(file, text, 0, counted, &past);
  if (!past.empty()) {
    out << past << "\n";
    return 2;
  }
  commandsRun_ = 0;
  // Starts after the paths reported so far, so that clips missed before this run are not blamed on
  // its first line.
  missingSeen_ = MissingPaths::instance().reported().size();
  int rc = runLines(file, text, out, 0);
  // A script of blank lines and comments would otherwise pass without having tested anything.
  if (rc == 0 && commandsRun_ == 0) {
    out << printable(file) << ":1: the play script holds no command\n";
    return 2;
  }
  return rc;
}

int ScriptRunner::runLines(const std::string& file, const std::string& text, std::ostream& out, int depth) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    try {
      Args a = split(line);
      if (a.empty()) continue;
      ++commandsRun_;
      if (a[0] == "include") {
        if (a.size() != 2) throw ScriptError("usage: include FILE");
        if (depth >= kDeepestInclude)
          throw ScriptError("include nested more than " + std::to_string(kDeepestInclude) + " deep");
        const std::string path = besideFile(file, a[1]);
        std::string included;
        if (std::string why = readScript(path, &included); !why.empty())
          throw ScriptError("cannot read the included script " + path + ": " + why);
        // Each level adds its own line after the inner message, so the output reads from the
        // failing line outwards. The lines of the included script have already made the
        // missing-clip check below.
        if (int rc = runLines(path, included, out, depth + 1); rc != 0) {
          out << printable(file) << ":" << lineNo << ": in the script included here\n";
          return rc;
        }
        continue;
      }
      runLine(a);
      // Code that asked for a clip the scene does not hold is a failure
      // here, not a silent stand-in, unless the script said it expects it.
      const auto& missed = MissingPaths::instance().reported();
      for (; missingSeen_ < missed.size(); ++missingSeen_) {
        if (allowedMissing_.count(missed[missingSeen_])) continue;
        out << printable(file) << ":" << lineNo << ": the game asked for a clip that is not there: \""
            << printable(missed[missingSeen_]) << "\"\n";
        // The return skips the loop's own increment, so the reported path is marked as seen here.
        ++missingSeen_;
        return 1;
      }
    } catch (const Check& c) {
      out << printable(file) << ":" << lineNo << ": expected " << printable(c.expected) << ", got " << printable(c.got)
          << "\n";
      return 1;
    } catch (const ScriptError& e) {
      out << printable(file) << ":" << lineNo << ": " << printable(e.message()) << "\n";
      return 2;
    }
  }
  return 0;
}

// Joined as text to the folder of the including script: plays/a.txt including b/c.txt gives
// plays/b/c.txt. Two spellings of one file therefore stay two entries in expandedLines.
std::string ScriptRunner::besideFile(const std::string& file, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  const auto slash = file.rfind('/');
  return slash == std::string::npos ? name : file.substr(0, slash + 1) + name;
}

std::string ScriptRunner::readScript(const std::string& path, std::string* text) {
  std::string why;
  switch (readTextFile(path, *text, why)) {
    case FileRead::Read: return "";
    case FileRead::Missing: return "no such file";
    case FileRead::Refused: break;
  }
  return why;
}

int ScriptRunner::runFile(const std::string& path, std::ostream& out) {
  std::string text;
  if (std::string why = readScript(path, &text); !why.empty()) {
    out << printable(path) << ":0: cannot read the play script: " << why << "\n";
    return 2;
  }
  return runText(path, text, out);
}

}  // namespace platform

// Writes scene files in their one canonical layout (see docs/scene-format.md).
//
//   scenefmt FILE...           rewrites each file that is not canonical
//   scenefmt --check FILE...   changes nothing; names each file that is not
//                              canonical and exits with 1
//
// A file that cannot be read or is not JSON is named with the reason, and the
// exit code is 1 as well; the other files are still handled.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/scene_text.hpp"

namespace {

const char* const kUsage = "usage: scenefmt [--check] FILE...\n";

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return !in.bad();
}

bool writeFile(const std::string& path, const std::string& text) {
  // Written beside it and renamed over it, so an interrupted run leaves the
  // old file whole.
  std::string tmp = path + ".scenefmt-tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--check") {
      check = true;
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a.size() > 1 && a[0] == '-') {
      std::cerr << "scenefmt: unknown option " << a << "\n" << kUsage;
      return 2;
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  int status = 0;
  for (const std::string& f : files) {
    std::string text;
    if (!readFile(f, text)) {
      std::cerr << f << ": cannot be read\n";
      status = 1;
      continue;
    }
    std::string error;
    auto doc = platform::parseJson(f, text, &error);
    if (!doc) {
      std::cerr << error << "\n";
      status = 1;
      continue;
    }
    std::string canonical = platform::formatScene(*doc);
    if (canonical == text) continue;
    if (check) {
      std::cerr << f << ": not in the canonical layout (run: scenefmt " << f << ")\n";
      status = 1;
    } else if (!writeFile(f, canonical)) {
      std::cerr << f << ": cannot be written\n";
      status = 1;
    }
  }
  return status;
}

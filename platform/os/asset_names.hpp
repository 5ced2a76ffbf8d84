#pragma once
// File names of the assets must stay apart on every disk: a checkout on a
// case-insensitive one (macOS, Windows) keeps only one of two names that
// differ only by case, and the other asset is silently lost.
#include <string>
#include <vector>

namespace platform {

// Every pair of files or folders under `assetDir` whose paths are the same
// when letters A-Z and a-z are taken as one, as
// "DIR/sounds/Button.wav and DIR/sounds/button.wav: names that differ only by
// case ...". Empty when all are apart (or the folder cannot be read).
std::vector<std::string> caseClashes(const std::string& assetDir);

}  // namespace platform

#pragma once
// The per-user folders of the XDG base directory rules.
#include <string>

namespace platform {

// $VAR when it holds an absolute path, else $HOME/FALLBACK (".local/share",
// ".config"); the home folder comes from the password database when HOME is unset.
std::string userDir(const char* var, const char* fallback);

}  // namespace platform

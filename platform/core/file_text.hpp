#pragma once
// Reading one of the game's own text files whole: a scene file, a play
// script, the settings, the save store, the sound map. Only a regular file
// is read, and only up to a cap far above any real one, so that a link to a
// device, a pipe that never ends or a file of a gigabyte is refused with a
// reason instead of being read for ever.
#include <cstdint>
#include <string>

namespace platform {

// 16 MB: the largest file of these kinds the game reads.
inline constexpr std::uintmax_t kFileCap = 16u << 20;

enum class FileRead {
  Read,     // `text` holds the whole file
  Missing,  // nothing at the path (or a folder on the way is missing)
  Refused,  // `why` says why: not a regular file, too large, cannot be read
};

FileRead readTextFile(const std::string& path, std::string& text, std::string& why, std::uintmax_t cap = kFileCap);

}  // namespace platform

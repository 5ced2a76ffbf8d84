/*
 * Reads a whole file into a string and tells a missing file from one that is refused with a
 * reason. The kind and size are checked before the file is opened, then the cap is counted again
 * chunk by chunk. The text comes back empty unless the whole file was read.
 */
#include "platform/core/file_text.hpp"

#include <filesystem>
#include <fstream>

namespace platform {

namespace {

// Whole megabytes are shortened, other sizes stay exact: 16777216 gives "16 MB", 1500000 gives
// "1500000 bytes".
std::string sizeText(std::uintmax_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

std::string notRegular(std::filesystem::file_type t) {
  using std::filesystem::file_type;
  switch (t) {
    case file_type::directory: return "is a folder, not a file";
    case file_type::fifo: return "is a pipe, not a regular file";
    case file_type::character: return "is a character device, not a regular file";
    case file_type::block: return "is a block device, not a regular file";
    case file_type::socket: return "is a socket, not a regular file";
    default: return "is not a regular file";
  }
}

}  // namespace

FileRead readTextFile(const std::string& path, std::string& text, std::string& why, std::uintmax_t cap) {
  namespace fs = std::filesystem;
  text.clear();
  why.clear();
  std::error_code ec;
  // Follows links: a link to a regular file is read, one to a device is not.
  const fs::file_status st = fs::status(path, ec);
  // Comes before the test of `ec`, which a missing path may set as well; the file would then be
  // Refused.
  if (st.type() == fs::file_type::not_found) return FileRead::Missing;
  if (ec) {
    why = "cannot read: " + ec.message();
    return FileRead::Refused;
  }
  if (st.type() != fs::file_type::regular) {
    why = notRegular(st.type());
    return FileRead::Refused;
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  const std::string tooLarge = "is larger than " + sizeText(cap) + ", the most the game reads of such a file";
  if (!ec && size > cap) {
    why = tooLarge;
    return FileRead::Refused;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot be opened";
    return FileRead::Refused;
  }
  // Never more than the cap, whatever the size said: the file may grow.
  char chunk[65536];
  while (in) {
    in.read(chunk, sizeof chunk);
    // The last read is usually short and sets the fail bit, yet its bytes count: 70000 bytes come
    // as 65536 and then 4464.
    const std::streamsize n = in.gcount();
    if (n <= 0) break;
    if (text.size() + static_cast<std::uintmax_t>(n) > cap) {
      text.clear();
      why = tooLarge;
      return FileRead::Refused;
    }
    text.append(chunk, static_cast<std::size_t>(n));
  }
  if (in.bad()) {
    text.clear();
    why = "cannot be read to its end";
    return FileRead::Refused;
  }
  return FileRead::Read;
}

}  // namespace platform

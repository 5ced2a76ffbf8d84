#include "platform/os/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

bool syncFolder(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a folder
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return ok;
}

bool makeFolder(const std::string& dir, std::string* why, const std::function<bool(const std::string&)>& sync) {
  // The folders that are missing, outermost first.
  std::vector<fs::path> missing;
  std::error_code ec;
  for (fs::path p = fs::absolute(dir, ec); !p.empty(); p = p.parent_path()) {
    if (fs::exists(fs::symlink_status(p, ec)) || p == p.root_path()) break;
    missing.insert(missing.begin(), p);
    if (p == p.parent_path()) break;
  }
  for (const fs::path& p : missing) {
    if (::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST) {
      if (why) *why = "cannot create " + dir + ": " + std::strerror(errno);
      return false;
    }
    // The new folder lasts only once the folder it was made in is synced.
    if (sync) sync(p.parent_path().string());
  }
  if (!fs::is_directory(dir, ec)) {
    if (why) *why = "cannot create " + dir + ": " + (ec ? ec.message() : std::string("it is not a folder"));
    return false;
  }
  return true;
}

FolderLock::FolderLock(const std::string& dir, const std::string& name,
                       const std::function<bool(const std::string&)>& sync)
    : path_((fs::path(dir.empty() ? "." : dir) / (name + ".lock")).string()) {
  std::string why;
  if (!makeFolder(dir.empty() ? "." : dir, &why, sync)) {
    // Nothing can be written there, by this game or another one.
    held_ = true;
    why_ = why;
    return;
  }
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd_ < 0) {
    held_ = true;
    why_ = "cannot open " + path_ + ": " + std::strerror(errno);
    return;
  }
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) {
      // Another game holds it: which, as far as its note says.
      char note[32] = {0};
      const ssize_t n = ::pread(fd_, note, sizeof note - 1, 0);
      std::string pid;
      for (ssize_t i = 0; i < n && note[i] >= '0' && note[i] <= '9'; ++i) pid += note[i];
      why_ = "another velmoss" + (pid.empty() ? std::string() : " (process " + pid + ")") +
             " is using the save folder " + (dir.empty() ? "." : dir);
    } else {
      why_ = "cannot lock " + path_ + ": " + std::strerror(errno);
      held_ = true;  // a file system without locks: as before there were locks
    }
    ::close(fd_);
    fd_ = -1;
    return;
  }
  held_ = true;
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] const ssize_t n = ::pwrite(fd_, pid.data(), pid.size(), 0);
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // lets the lock go
}

}  // namespace platform

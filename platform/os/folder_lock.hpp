#pragma once
// One game to a save folder: an exclusive lock on a lock file in the folder
// (flock), held for as long as the object lives and let go when it dies (an
// in-process restart lets it go and takes it again). The lock file is opened
// close-on-exec, so that nothing the game starts (a browser) keeps holding
// it, and it records the process that holds it, for the message of a second
// game.
#include <functional>
#include <string>

namespace platform {

// Makes `dir` and every missing folder above it; each new folder is made
// lasting by syncing the folder it was made in. False, with the reason in
// `why`, when one cannot be made.
bool makeFolder(const std::string& dir, std::string* why, const std::function<bool(const std::string&)>& syncFolder);

// Syncs a folder's entries to storage (a file system that cannot sync a
// folder counts as done). False with errno set when it fails.
bool syncFolder(const std::string& dir);

class FolderLock {
 public:
  // Takes the lock of `dir` through the file DIR/NAME.lock, making the
  // folder if need be. It never waits: when another process holds it,
  // held() is false and why() names the folder and that process.
  FolderLock(const std::string& dir, const std::string& name,
             const std::function<bool(const std::string&)>& syncFolder = platform::syncFolder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // This process holds the folder. Also true when no lock can be had
  // because the folder cannot be written at all (a read-only disk), where
  // no other game can write either.
  bool held() const { return held_; }
  const std::string& why() const { return why_; }
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  bool held_ = false;
  std::string path_, why_;
};

}  // namespace platform

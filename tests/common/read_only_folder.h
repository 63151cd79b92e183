#pragma once
// A folder that this test process and the programs it starts cannot write, whoever runs the
// tests. For root, whom file modes do not stop, the folder is bind-mounted read-only over
// itself in a mount namespace of the process's own, so that nothing outlives it; another user
// gets the folder's write permission taken away. Error() says which failure a write meets.

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace common::testing {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::string path) : path_(std::move(path)) {
    if (::geteuid() != 0) {
      if (::chmod(path_.c_str(), 0555) == 0) error_ = EACCES;
      return;
    }
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0)
      return;
    mounted_ = true;
    if (::mount(nullptr, path_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0) error_ = EROFS;
  }
  ~ReadOnlyFolder() {
    if (mounted_)
      ::umount2(path_.c_str(), MNT_DETACH);
    else if (error_ == EACCES)
      ::chmod(path_.c_str(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // EROFS or EACCES; 0 when the folder could not be made read-only here.
  int Error() const { return error_; }

 private:
  std::string path_;
  bool mounted_ = false;
  int error_ = 0;
};

}  // namespace common::testing

#include "common/fileid.h"

#include <sys/stat.h>

namespace {
Fileid S_of(const struct stat &st) { return Fileid{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}; }
} // namespace

Fileid fileid(int fd) {
  struct stat st;
  return fd >= 0 && ::fstat(fd, &st) == 0 ? S_of(st) : Fileid{};
}

Fileid fileid(const std::string &name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0 ? S_of(st) : Fileid{};
}

/*
 * Turns stat results into device and inode pairs, and a name into its folder's identity plus its
 * last part, taken from the name linkend gives back.
 */
#include "common/fileid.h"

#include <sys/stat.h>

#include "common/replace.h"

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

Placeid placeid(const std::string &name) {
  std::string end;
  int err;
  if (!linkend(name, end, err)) return Placeid{};
  size_t slash = end.rfind('/');
  // With no slash the name lies in the current folder, "."; a slash at 0, as in "/x", gives the
  // root folder.
  if (slash == std::string::npos) return Placeid{fileid(std::string(".")), end};
  return Placeid{fileid(slash == 0 ? std::string("/") : end.substr(0, slash)), end.substr(slash + 1)};
}

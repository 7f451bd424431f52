#include "common/writer.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/digits.h"
#include "common/replace.h"

bool writeall(int f, const char *p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(f, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

void (*onnomemory)() = nullptr;

void *growbuffer(void *p, size_t bytes) {
  void *q = std::realloc(p, bytes);
  if (!q) {
    if (onnomemory) onnomemory();
    std::abort(); // a run always says what running out of memory does
  }
  return q;
}

bool writablekind(unsigned mode) { return S_ISREG(mode) || S_ISCHR(mode); }

namespace {

/// Opens a character device such as /dev/null or a terminal, which takes
/// what is written as it comes. Non-blocking, so that a named pipe put in
/// its place since fails at once (ENXIO) instead of waiting for a reader;
/// the kind is checked on what was opened, and writing then blocks as usual.
int S_openinplace(const char *name, int &err) {
  int f;
  do f = ::open(name, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
  while (f < 0 && errno == EINTR);
  if (f < 0) {
    err = errno;
    return -1;
  }
  struct stat st;
  if (::fstat(f, &st) != 0 || !S_ISCHR(st.st_mode) || ::fcntl(f, F_SETFL, ::fcntl(f, F_GETFL) & ~O_NONBLOCK) != 0) {
    err = notwritable;
    ::close(f);
    return -1;
  }
  return f;
}

} // namespace

bool Writer::open(const char *name) {
  // A symbolic link stays, and the file it leads to is replaced.
  std::string dest;
  if (!linkend(name, dest, err)) return false;
  struct stat st;
  const bool there = ::stat(dest.c_str(), &st) == 0;
  if (there && !writablekind(st.st_mode)) {
    err = notwritable;
    return false;
  }
  int f;
  std::string tmp;
  if (there && S_ISCHR(st.st_mode)) {
    f = S_openinplace(dest.c_str(), err);
  } else {
    // A file that may not be written is not replaced either.
    if (there && ::access(dest.c_str(), W_OK) != 0) {
      err = errno;
      return false;
    }
    f = maketemp(dest, tmp);
    if (f < 0) err = errno;
    else if (there) ::fchmod(f, st.st_mode & 07777); // the mode the file had
  }
  if (f < 0) return false;
  attach(f);
  this->name = name;
  replaced = there ? Fileid{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)} : Fileid{};
  place = placeid(dest);
  replace = true;
  if (!tmp.empty()) {
    target = dest;
    tmpname = tmp;
    tmpslot = holdtemp(tmp);
  }
  return true;
}

bool Writer::writes(const Fileid &id) const {
  return fd >= 0 && (replaced.same(id) || fileid(fd).same(id));
}

bool Writer::writes(const std::string &othername) const { return fd >= 0 && place.same(placeid(othername)); }

void Writer::attach(int f) {
  fd = f;
  if (!buf) {
    buf = static_cast<char *>(growbuffer(nullptr, writebufsize));
    cap = writebufsize;
  }
  len = 0;
  markat = npos;
  failed = false;
}

Writer::~Writer() { std::free(buf); }

bool Writer::flush() {
  if (fd < 0) return !failed;
  // Whatever stands after a mark stays in the buffer, so it can still be taken back.
  size_t n = markat == npos ? len : markat;
  if (n > 0) {
    const bool failedbefore = failed;
    errno = 0;
    if (!writeall(fd, buf, n)) {
      failed = true;
      err = errno ? errno : ENOSPC;
    } else {
      passed += n;
      lastpassed = buf[n - 1];
    }
    std::memmove(buf, buf + n, len - n);
    len -= n;
    if (markat != npos) markat = 0;
    if (failed && !failedbefore && onfail) onfail();
  }
  return !failed;
}

void Writer::makeroom(size_t n) {
  flush();
  if (cap - len >= n) return;
  size_t want = cap ? cap : writebufsize;
  while (want - len < n) want *= 2;
  buf = static_cast<char *>(growbuffer(buf, want));
  cap = want;
}

void Writer::putint(long long v) {
  char t[24];
  char *end = t + sizeof t;
  uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  char *p = writedigits(end, u);
  if (v < 0) *--p = '-';
  write(p, static_cast<size_t>(end - p));
}

bool Writer::close() {
  if (fd < 0) return !failed;
  markat = npos;
  flush();
  if (fd > 2 && ::close(fd) != 0) {
    failed = true;
    err = errno;
  }
  fd = -1;
  if (!tmpname.empty()) {
    // What was written goes in place, even after a failed write: the file
    // then ends where the writing stopped, as a file written in place would.
    if (replace && ::rename(tmpname.c_str(), target.c_str()) != 0) {
      failed = true;
      err = errno;
      replace = false;
    }
    if (!replace) ::unlink(tmpname.c_str());
    droptemp(tmpslot);
    tmpslot = -1;
    tmpname.clear();
    target.clear();
  }
  return !failed;
}

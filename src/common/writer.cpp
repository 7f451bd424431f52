#include "common/writer.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/digits.h"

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

bool Writer::open(const char *name) {
  int f;
  // Non-blocking, so that a named pipe without a reader fails at once
  // (ENXIO) instead of waiting for one; the file's kind is then checked on
  // what was opened, and writing blocks as usual.
  do f = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  while (f < 0 && errno == EINTR);
  if (f < 0) {
    err = errno;
    return false;
  }
  struct stat st;
  if (::fstat(f, &st) != 0 || !writablekind(st.st_mode) ||
      ::fcntl(f, F_SETFL, ::fcntl(f, F_GETFL) & ~O_NONBLOCK) != 0) {
    err = notwritable;
    ::close(f);
    return false;
  }
  attach(f);
  this->name = name;
  return true;
}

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
  return !failed;
}

#include "common/writer.h"

#include "common/digits.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr size_t S_bufsize = 64 * 1024;
}

bool Writer::open(const char *name) {
  int f;
  do f = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  while (f < 0 && errno == EINTR);
  if (f < 0) return false;
  attach(f);
  return true;
}

void Writer::attach(int f) {
  fd = f;
  if (!buf) {
    buf = static_cast<char *>(std::malloc(S_bufsize));
    cap = buf ? S_bufsize : 0;
  }
  len = 0;
  markat = npos;
  failed = false;
}

Writer::~Writer() { std::free(buf); }

bool Writer::writeout(size_t n) {
  const bool failedbefore = failed;
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(fd, buf + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      failed = true;
      break;
    }
    done += static_cast<size_t>(w);
  }
  std::memmove(buf, buf + n, len - n);
  len -= n;
  if (failed && !failedbefore && onfail) onfail();
  return !failed;
}

bool Writer::flush() {
  if (fd < 0) return !failed;
  // Whatever stands after a mark stays in the buffer, so it can still be taken back.
  size_t n = markat == npos ? len : markat;
  if (n > 0) writeout(n);
  if (markat != npos) markat = 0;
  return !failed;
}

void Writer::makeroom(size_t n) {
  flush();
  if (cap - len >= n) return;
  size_t want = cap ? cap : S_bufsize;
  while (want - len < n) want *= 2;
  char *b = static_cast<char *>(std::realloc(buf, want));
  if (!b) std::abort();
  buf = b;
  cap = want;
}

void Writer::putint(long v) {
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
  if (fd > 2 && ::close(fd) != 0) failed = true;
  fd = -1;
  return !failed;
}

#include "common/reader.h"

#include "common/state.h"

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t S_bufsize = 64 * 1024;
}

bool Reader::open(const char *name) {
  close();
  int f;
  do f = ::open(name, O_RDONLY | O_CLOEXEC);
  while (f < 0 && errno == EINTR);
  if (f < 0) return false;
  struct stat st;
  if (fstat(f, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(f);
    return false;
  }
  buf = static_cast<unsigned char *>(std::malloc(S_bufsize));
  if (!buf) {
    ::close(f);
    return false;
  }
  fd = f;
  pos = len = 0;
  base = 0;
  failed = false;
  return true;
}

void Reader::close() {
  if (fd >= 0) ::close(fd);
  fd = -1;
  std::free(buf);
  buf = nullptr;
  pos = len = 0;
}

int Reader::refill() {
  if (fd < 0 || failed) return eofchar;
  progresstick();
  base += static_cast<int64_t>(len);
  pos = len = 0;
  ssize_t n;
  do n = ::read(fd, buf, S_bufsize);
  while (n < 0 && errno == EINTR);
  if (n < 0) failed = true;
  if (n <= 0) return eofchar;
  len = static_cast<size_t>(n);
  return buf[pos++];
}

bool Reader::seek(int64_t off) {
  if (off >= base && off <= base + static_cast<int64_t>(len)) {
    pos = static_cast<size_t>(off - base);
    return true;
  }
  if (fd < 0 || lseek(fd, off, SEEK_SET) != off) return false;
  base = off;
  pos = len = 0;
  failed = false;
  return true;
}

bool Reader::identity(uint64_t &dev, uint64_t &ino) const {
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return false;
  dev = st.st_dev;
  ino = st.st_ino;
  return true;
}

bool Reader::skipto(int c) {
  for (;;) {
    if (pos < len) {
      auto *p = static_cast<unsigned char *>(std::memchr(buf + pos, c, len - pos));
      if (p) {
        pos = static_cast<size_t>(p - buf) + 1;
        return true;
      }
      pos = len;
    }
    int d = refill();
    if (d == eofchar) return false;
    if (d == c) return true;
  }
}

namespace {

/// Bits set at the bytes of w that equal the byte in pattern (a byte
/// repeated eight times). Only the lowest set bit is exact, which is all a
/// search for the first match needs.
inline uint64_t S_bytes(uint64_t w, uint64_t pattern) {
  uint64_t x = w ^ pattern;
  return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
}

} // namespace

int Reader::nextof(int a, int b) {
  const uint64_t pa = 0x0101010101010101ull * static_cast<unsigned char>(a);
  const uint64_t pb = 0x0101010101010101ull * static_cast<unsigned char>(b);
  for (;;) {
    // Eight bytes at a time while they last, then byte by byte.
    while (len - pos >= 8) {
      uint64_t w;
      std::memcpy(&w, buf + pos, 8);
      uint64_t hit = S_bytes(w, pa) | S_bytes(w, pb);
      if (hit) {
        pos += static_cast<size_t>(std::countr_zero(hit) >> 3);
        return buf[pos++];
      }
      pos += 8;
    }
    while (pos < len) {
      int d = buf[pos++];
      if (d == a || d == b) return d;
    }
    int d = refill();
    if (d == eofchar || d == a || d == b) return d;
  }
}

int Reader::readto(int c, char *out, int max) {
  int n = 0;
  for (;;) {
    if (pos == len) {
      int d = refill();
      if (d == eofchar) return -1;
      if (d == c) return n;
      if (n == max) return -2;
      out[n++] = static_cast<char>(d);
      continue;
    }
    size_t room = static_cast<size_t>(max - n);
    size_t span = len - pos < room + 1 ? len - pos : room + 1; // one past room shows an overlong text
    auto *p = static_cast<unsigned char *>(std::memchr(buf + pos, c, span));
    if (p) {
      size_t k = static_cast<size_t>(p - (buf + pos));
      std::memcpy(out + n, buf + pos, k);
      pos += k + 1;
      return n + static_cast<int>(k);
    }
    if (span == room + 1) {
      std::memcpy(out + n, buf + pos, room);
      pos += span;
      return -2;
    }
    std::memcpy(out + n, buf + pos, span);
    n += static_cast<int>(span);
    pos += span;
  }
}

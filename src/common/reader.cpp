#include "common/reader.h"

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t S_bufsize = 64 * 1024;
constexpr size_t S_slack = 16; // span() reads up to 15 bytes past the data
}

bool Reader::open(const char *name) {
  close();
  int f;
  // Only a regular file is a document: a FIFO would block the open (hence
  // O_NONBLOCK, which changes nothing for a regular file), and a device such
  // as /dev/zero or a terminal would never end.
  do f = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  while (f < 0 && errno == EINTR);
  if (f < 0) return false;
  struct stat st;
  if (fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(f);
    return false;
  }
  buf = static_cast<unsigned char *>(std::calloc(1, S_bufsize + S_slack));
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
  ++loads;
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

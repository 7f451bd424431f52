#include "common/reader.h"

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


void (*onreaderror)(const Reader &src) = nullptr;

namespace {
constexpr size_t S_slack = 16; // span() reads up to 15 bytes past the data
}

bool Reader::open(const std::string &path, size_t bufsize) {
  close();
  name = path;
  fileindex = -1;
  err = 0;
  int f;
  // Only a regular file is a document: a FIFO would block the open (hence
  // O_NONBLOCK, which changes nothing for a regular file), and a device such
  // as /dev/zero or a terminal would never end.
  // A name with a NUL byte would open the file named by its first part.
  if (path.find('\0') != std::string::npos) {
    err = ENOENT;
    return false;
  }
  do f = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  while (f < 0 && errno == EINTR);
  if (f < 0) {
    err = errno;
    return false;
  }
  struct stat st;
  if (fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : notregular;
    ::close(f);
    return false;
  }
  buf = static_cast<unsigned char *>(std::calloc(1, bufsize + S_slack));
  if (!buf) {
    err = ENOMEM;
    ::close(f);
    return false;
  }
  fd = f;
  cap = bufsize;
  pos = len = 0;
  base = 0;
  md5 = Md5{};
  hashed = 0;
  knownstart = 0;
  knownline = 1;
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
  if (fd < 0) return eofchar;
  ++loads;
  base += static_cast<int64_t>(len);
  pos = len = 0;
  ssize_t n;
  do n = ::read(fd, buf, cap);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    err = errno;
    if (onreaderror) onreaderror(*this);
    std::abort(); // a run always says what a read error does
  }
  if (n == 0) return eofchar;
  len = static_cast<size_t>(n);
  // Reading goes back only to offsets read before, so what is new starts at hashed.
  const int64_t end = base + n;
  if (end > hashed && hashed >= base) {
    md5.update(buf + (hashed - base), static_cast<size_t>(end - hashed));
    hashed = end;
  }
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

bool Reader::skipline() {
  int c = nextof('\n', '\r');
  if (c == eofchar) return false;
  if (c == '\r' && peek() == '\n') ++pos;
  return true;
}

Reader::Arg Reader::copyargument(std::string_view &text, std::string &copy, size_t limit, int close) {
  copy.clear();
  Arg got = Arg::whole;
  for (;;) {
    if (pos == len) {
      if (refill() == eofchar) {
        got = Arg::eof;
        break;
      }
      --pos; // refill() has just handed out buf[0]
    }
    auto *p = static_cast<unsigned char *>(std::memchr(buf + pos, close, len - pos));
    size_t k = p ? static_cast<size_t>(p - (buf + pos)) : len - pos;
    if (copy.size() + k > limit) { // the byte past the limit is read too, and is no close
      size_t keep = limit - copy.size();
      copy.append(reinterpret_cast<const char *>(buf + pos), keep);
      pos += keep + 1;
      got = Arg::toolong;
      break;
    }
    copy.append(reinterpret_cast<const char *>(buf + pos), k);
    pos += k;
    if (p) {
      ++pos;
      break;
    }
  }
  text = copy;
  return got;
}

Reader::Arg Reader::argument(std::string &out, size_t limit, int close) {
  std::string_view text;
  Arg got = argument(text, out, limit, close);
  if (text.data() != out.data()) out.assign(text);
  return got;
}

bool Reader::locate(int64_t at, Spot &s) {
  if (fd < 0 || at < 0) return false;
  if (at < knownstart) {
    knownstart = 0;
    knownline = 1;
  }
  // From a known line start to at, count the line ends: LF, and a CR that
  // no LF follows.
  int64_t off = knownstart, start = knownstart;
  long line = knownline;
  bool cr = false;
  char b[8192];
  while (off < at) {
    size_t want = at - off < static_cast<int64_t>(sizeof b) ? static_cast<size_t>(at - off) : sizeof b;
    ssize_t n = ::pread(fd, b, want, off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; ++i) {
      char c = b[i];
      if (cr && c != '\n') {
        ++line;
        start = off + i;
      }
      cr = c == '\r';
      if (c == '\n') {
        ++line;
        start = off + i + 1;
      }
    }
    off += n;
  }
  if (cr) { // the byte at at decides whether the CR ended a line
    char c = 0;
    if (::pread(fd, &c, 1, at) != 1 || c != '\n') {
      ++line;
      start = at;
    }
  }
  knownstart = start;
  knownline = line;
  s.line = line;
  s.col = static_cast<long>(at - start) + 1;
  s.linestart = start;
  return true;
}

std::string Reader::linetext(int64_t start, size_t max) {
  std::string t(max, '\0');
  ssize_t n;
  do n = ::pread(fd, t.data(), max, start);
  while (n < 0 && errno == EINTR);
  t.resize(n > 0 ? static_cast<size_t>(n) : 0);
  size_t end = t.find_first_of("\r\n");
  if (end != std::string::npos) t.resize(end);
  return t;
}

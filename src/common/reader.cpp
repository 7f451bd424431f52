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
  knownat = knownstart = 0;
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

int Reader::skipspace() {
  bool linestart = false; // a line end here ends a paragraph
  for (;;) {
    int c = peek();
    if (c == ' ' || c == '\t') {
      ++pos;
    } else if (c == '%') {
      if (!skipline()) return eofchar;
      linestart = true;
    } else if ((c == '\n' || c == '\r') && !linestart) {
      skipline();
      linestart = true;
    } else {
      return c;
    }
  }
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

namespace {

constexpr size_t S_block = 8192; // bytes read at a time to find lines

/// Reads [off, off + n) of the file; the count read, or -1.
ssize_t S_pread(int fd, unsigned char *b, size_t n, int64_t off) {
  ssize_t got;
  do got = ::pread(fd, b, n, off);
  while (got < 0 && errno == EINTR);
  return got;
}

/// The byte at off, or eofchar past the end of the file (or on a read error).
int S_byteat(int fd, int64_t off) {
  unsigned char c;
  return S_pread(fd, &c, 1, off) == 1 ? c : eofchar;
}

/// Whether the byte c, followed by next, ends a line: LF, and a CR that no
/// LF follows.
bool S_ends(int c, int next) { return c == '\n' || (c == '\r' && next != '\n'); }

/// Counts the line ends in [from, to) into lines, and sets start just after
/// the last one; false where the file ends before to.
bool S_count(int fd, int64_t from, int64_t to, long &lines, int64_t &start) {
  unsigned char b[S_block + 1];
  for (int64_t off = from; off < to;) {
    size_t want = to - off < static_cast<int64_t>(S_block) ? static_cast<size_t>(to - off) : S_block;
    // One byte more, which decides about a CR at the end of the piece.
    ssize_t n = S_pread(fd, b, want + 1, off);
    if (n < static_cast<ssize_t>(want)) return false;
    for (size_t i = 0; i < want; ++i)
      if (S_ends(b[i], static_cast<ssize_t>(i + 1) < n ? b[i + 1] : eofchar)) {
        ++lines;
        start = off + static_cast<int64_t>(i) + 1;
      }
    off += static_cast<int64_t>(want);
  }
  return true;
}

/// The start of the line that holds the byte at at, looked for backward.
int64_t S_linestart(int fd, int64_t at) {
  unsigned char b[S_block];
  int after = S_byteat(fd, at); // the byte after the piece being searched
  for (int64_t hi = at; hi > 0;) {
    int64_t lo = hi > static_cast<int64_t>(S_block) ? hi - static_cast<int64_t>(S_block) : 0;
    if (S_pread(fd, b, static_cast<size_t>(hi - lo), lo) != hi - lo) return lo;
    for (int64_t i = hi - lo - 1; i >= 0; --i) {
      if (S_ends(b[i], after)) return lo + i + 1;
      after = b[i];
    }
    hi = lo;
  }
  return 0;
}

} // namespace

// Places are told mostly in the order of the file, but not only: a warning
// can name an earlier place. Either way the search goes on from the place
// told last, so that it costs the distance between the two, never a
// rescan from the start of the file or of a long line.
bool Reader::locate(int64_t at, Spot &s) {
  if (fd < 0 || at < 0) return false;
  long line = knownline;
  int64_t start = knownstart;
  if (at >= knownat) {
    if (!S_count(fd, knownat, at, line, start)) return false;
  } else if (at < knownstart) {
    long back = 0;
    int64_t unused;
    if (!S_count(fd, at, knownstart, back, unused)) return false;
    line -= back;
    start = S_linestart(fd, at);
  }
  knownat = at;
  knownline = line;
  knownstart = start;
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

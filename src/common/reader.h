// A forward reader over one source file, with a large buffer and no
// per-character locking. It can tell its position and go back to one,
// because a tabularx body is read again from its begin.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/md5.h"
#if defined(__SSE2__) && !defined(ZEMBU_PLAIN_READER)
#define ZEMBU_SSE2 1
#include <emmintrin.h>
#endif

constexpr int eofchar = -1;
constexpr size_t readbufsize = 64 * 1024; // the main file's buffer
constexpr int notregular = -1; // the reason a file was refused, beside the errno values

/// Where a byte stands in its file, for a message: the line and column
/// (both from 1, the column in bytes), and the start of that line.
struct Spot {
  long line = 0;
  long col = 0;
  int64_t linestart = 0;
};

struct Reader {
  std::string name; // the name the file was opened by
  const char *kind = "texfile"; // what the console calls it: texfile, includefile, inputfile
  int fileindex = -1; // its number in filenames, once a message needs one
  int fd = -1;
  unsigned char *buf = nullptr;
  size_t pos = 0;      // next byte in buf
  size_t len = 0;      // bytes valid in buf
  size_t cap = 0;      // bytes buf holds, besides its slack
  int64_t base = 0;    // file offset of buf[0]
  unsigned loads = 0;  // buffers read so far: the scanner flushes progress marks by them
  /// The MD5 of the bytes read so far, each byte once: a tabularx body
  /// read again is not hashed again, so at the end of the file it is the
  /// MD5 of the file as it was read.
  Md5 md5;
  int64_t hashed = 0; // the bytes before this offset are in md5

  /// Opens a file for reading; false when it cannot be opened or is no
  /// regular file, with the reason in err (an errno value).
  bool open(const std::string &name, size_t bufsize = readbufsize);
  int err = 0;
  void close();
  ~Reader() { close(); }

  /// A read error ends the run (readfailed): it is never taken for the end
  /// of the file, which every reader of the text would act on.
  int get() {
    if (pos < len) return buf[pos++];
    return refill();
  }
  /// The next byte, left unread; eofchar at the end of the file.
  int peek() {
    if (pos < len) return buf[pos];
    int c = refill();
    if (c != eofchar) --pos; // refill() has just handed out buf[0]
    return c;
  }
  /// Consumes the four bytes of w when they come next in the buffer; false,
  /// with nothing consumed, when they do not or the buffer ends first.
  bool take4(const char (&w)[5]) {
    if (len - pos < 4) return false;
    uint32_t have, want;
    std::memcpy(&have, buf + pos, 4);
    std::memcpy(&want, w, 4);
    if (have != want) return false;
    pos += 4;
    return true;
  }
  /// Offset of the next byte that get() returns.
  int64_t tell() const { return base + static_cast<int64_t>(pos); }
  /// Sets the next byte back to an offset that tell() gave; false on failure.
  bool seek(int64_t off);
  /// The line and column of the byte at offset at. Lines end at LF, CRLF
  /// or a lone CR, as TeX reads them. The file is read again for it, beside
  /// the reading position, which stays; messages are rare, so the scan
  /// itself counts nothing. Each search goes on from the place found last.
  bool locate(int64_t at, Spot &s);
  /// Up to max bytes of the line that starts at linestart, without its end.
  std::string linetext(int64_t linestart, size_t max);

  /// Matches the rest of a command word, one byte at a time. The byte that
  /// differs is consumed (Miss::consume: it ends the match and nobody
  /// looks at it again) or left unread for the scanner (Miss::leave).
  enum class Miss { consume, leave };
  bool word(const char *rest, Miss miss = Miss::consume) {
    for (; *rest; ++rest) {
      if (miss == Miss::leave && peek() != static_cast<unsigned char>(*rest)) return false;
      if (get() != static_cast<unsigned char>(*rest)) return false;
    }
    return true;
  }

  /// Reads the text of an argument up to the next byte close, which is
  /// consumed. Where the text stands whole in the buffer, text views it
  /// there (valid until the next read); otherwise it is copied into copy.
  /// A text longer than limit is cut: the first limit bytes are kept, one
  /// more is consumed, and the caller decides what becomes of the rest.
  enum class Arg { whole, eof, toolong };
  Arg argument(std::string_view &text, std::string &copy, size_t limit, int close = '}') {
    size_t n;
    if (const char *p = span(close, limit, n)) {
      text = std::string_view(p, n);
      return Arg::whole;
    }
    return copyargument(text, copy, limit, close);
  }
  /// The same, into out.
  Arg argument(std::string &out, size_t limit, int close = '}');

  /// Skips what TeX skips between a command word and its braced argument:
  /// blanks and tabs, one line end with the blanks that begin the next
  /// line, and comments with their line ends. Returns the next byte, left
  /// unread; an empty line (a paragraph) stops it at its line end.
  int skipspace();
  /// Consumes the opening brace of an argument, after what skipspace()
  /// skips; false, with the byte that stands there left unread, where no
  /// brace comes.
  bool openarg() {
    int c = peek();
    if (c != '{') {
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '%') return false;
      if (skipspace() != '{') return false;
    }
    ++pos; // peek() has made the brace buf[pos]
    return true;
  }

  /// Skips to the next occurrence of c and consumes it; false at end of file.
  bool skipto(int c);
  /// Consumes the rest of the current line with its end: LF, CRLF, or a
  /// lone CR, which TeX also takes as a line end (files from old Macs have
  /// no other). False at end of file before any line end.
  bool skipline();
  /// Returns the next byte that is one of a or b, or eofchar; all bytes
  /// before it are consumed. This is the scanner's hot path: it looks at
  /// sixteen bytes at a time where the processor can (SSE2, on every
  /// x86-64), byte by byte elsewhere, and only a refill leaves the inline code.
  int nextof(int a, int b) {
    for (;;) {
#ifdef ZEMBU_SSE2
      const __m128i va = _mm_set1_epi8(static_cast<char>(a));
      const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
      while (len - pos >= 16) {
        __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(buf + pos));
        unsigned hit = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(w, va), _mm_cmpeq_epi8(w, vb))));
        if (hit) {
          pos += static_cast<size_t>(std::countr_zero(hit));
          return buf[pos++];
        }
        pos += 16;
      }
#endif
      while (pos < len) {
        int d = buf[pos++];
        if (d == a || d == b) return d;
      }
      int d = refill();
      if (d == eofchar || d == a || d == b) return d;
    }
  }
private:
  int refill();
  Arg copyargument(std::string_view &text, std::string &copy, size_t limit, int close);
  /// The text before the next byte c, where it stands whole in the buffer
  /// within max + 1 bytes: its start (valid until the next read), with its
  /// length in n, and it and c consumed. nullptr, with nothing consumed,
  /// where it does not. The buffer has slack after its data, so the search
  /// may look at whole sixteen-byte blocks.
  const char *span(int c, size_t max, size_t &n) {
    size_t room = len - pos;
    size_t lim = room > max ? max + 1 : room;
    const unsigned char *p = buf + pos;
#ifdef ZEMBU_SSE2
    const __m128i vc = _mm_set1_epi8(static_cast<char>(c));
    for (size_t i = 0; i < lim; i += 16) {
      __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
      unsigned hit = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(w, vc)));
      if (hit) {
        size_t k = i + static_cast<size_t>(std::countr_zero(hit));
        if (k >= lim) return nullptr;
        n = k;
        pos += k + 1;
        return reinterpret_cast<const char *>(p);
      }
    }
    return nullptr;
#else
    auto *q = static_cast<const unsigned char *>(std::memchr(p, c, lim));
    if (!q) return nullptr;
    n = static_cast<size_t>(q - p);
    pos += n + 1;
    return reinterpret_cast<const char *>(p);
#endif
  }
  int64_t knownat = 0; // the place found last, its line and the start of that line
  long knownline = 1;
  int64_t knownstart = 0;
};

/// What a read error does: it is never taken for the end of the file, so the
/// run sets this to end the run with a message (readfailed).
extern void (*onreaderror)(const Reader &src);

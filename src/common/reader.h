// A forward reader over one source file, with a large buffer and no
// per-character locking. It can tell its position and go back to one,
// because a tabularx body is read again from its begin.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr int eofchar = -1;

struct Reader {
  int fd = -1;
  unsigned char *buf = nullptr;
  size_t pos = 0;      // next byte in buf
  size_t len = 0;      // bytes valid in buf
  int64_t base = 0;    // file offset of buf[0]
  bool failed = false; // a read error, not an end of file

  /// Opens a file for reading; false when it cannot be opened or is a directory.
  bool open(const char *name);
  void close();
  ~Reader() { close(); }

  int get() {
    if (pos < len) return buf[pos++];
    return refill();
  }
  /// Offset of the next byte that get() returns.
  int64_t tell() const { return base + static_cast<int64_t>(pos); }
  /// Sets the next byte back to an offset that tell() gave; false on failure.
  bool seek(int64_t off);
  /// Device and inode, to tell one file from another.
  bool identity(uint64_t &dev, uint64_t &ino) const;

  /// Skips to the next occurrence of c and consumes it; false at end of file.
  bool skipto(int c);
  /// Returns the next byte that is one of a or b, or eofchar; all bytes
  /// before it are consumed. This is the scanner's hot path: it looks at
  /// sixteen bytes at a time, and only a refill leaves the inline code.
  int nextof(int a, int b) {
    const uint64_t pa = 0x0101010101010101ull * static_cast<unsigned char>(a);
    const uint64_t pb = 0x0101010101010101ull * static_cast<unsigned char>(b);
    for (;;) {
      while (len - pos >= 16) {
        uint64_t w[2];
        std::memcpy(w, buf + pos, 16);
        uint64_t h0 = S_bytes(w[0], pa) | S_bytes(w[0], pb);
        uint64_t h1 = S_bytes(w[1], pa) | S_bytes(w[1], pb);
        if (h0 | h1) {
          pos += h0 ? static_cast<size_t>(std::countr_zero(h0) >> 3)
                    : 8 + static_cast<size_t>(std::countr_zero(h1) >> 3);
          return buf[pos++];
        }
        pos += 16;
      }
      while (pos < len) {
        int d = buf[pos++];
        if (d == a || d == b) return d;
      }
      int d = refill();
      if (d == eofchar || d == a || d == b) return d;
    }
  }
  /// Reads up to and including the next byte c into out, without c. Returns
  /// the length, -1 at end of file, or -2 when more than max bytes come
  /// before c (then max + 1 bytes are consumed).
  int readto(int c, char *out, int max);

private:
  int refill();
  /// Bits set at the bytes of w that equal the byte repeated in pattern.
  /// Only the lowest set bit is exact, which is all a search for the first
  /// match needs.
  static uint64_t S_bytes(uint64_t w, uint64_t pattern) {
    uint64_t x = w ^ pattern;
    return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
  }
};

// A forward reader over one source file, with a large buffer and no
// per-character locking. It can tell its position and go back to one,
// because a tabularx body is read again from its begin.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int eofchar = -1;

struct Reader {
  int fd = -1;
  unsigned char *buf = nullptr;
  size_t pos = 0;      // next byte in buf
  size_t len = 0;      // bytes valid in buf
  int64_t base = 0;    // file offset of buf[0]
  bool failed = false; // a read error, not an end of file

  /// Opens a file for reading; false when it cannot be opened or is no regular file.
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
  /// Returns the next byte that is one of a or b, or eofchar; all bytes before it are consumed.
  int nextof(int a, int b);

private:
  int refill();
};

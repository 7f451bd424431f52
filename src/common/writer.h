// A buffered writer over a file descriptor, for the log, the output file and
// the console. The log needs to take back the line it has just written (a
// tabularx pass line replaces it), so the writer keeps everything after a
// mark in its buffer until the mark is dropped.
#pragma once
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "common/fileid.h"

constexpr size_t writebufsize = 128 * 1024;
constexpr int notwritable = -2; // the reason a file was refused, beside the errno values

/// Whether a file of this mode can take the log or the output file: a
/// regular file, or a character device such as /dev/null or a terminal. A
/// named pipe or a socket could block the run, a block device is a disk.
bool writablekind(unsigned mode);

struct Writer {
  int fd = -1;
  char *buf = nullptr;
  size_t len = 0;
  size_t cap = 0;
  size_t markat = npos; // start of the line that may be taken back
  bool failed = false;  // a write failed; the data is lost
  int err = 0;          // why, as an errno value
  std::string name;     // the file's name, for messages
  bool muted = false;   // writes are dropped (see setsilent)
  unsigned long long passed = 0; // bytes passed on to the file so far
  char lastpassed = '\n';        // the last of them: a line end where none was
  /// A regular file is written to a temporary file tmpname, renamed onto
  /// target (the file name leads to) by close(); a character device is
  /// written in place, and these are empty.
  std::string target, tmpname;
  int tmpslot = -1;
  /// False: close() removes the temporary file and leaves the file it
  /// stands for as it was.
  bool replace = true;
  /// The file the writer replaces, as it was when opened ({0, 0} where it
  /// was not there), and its place, which a name that is not there yet has too.
  Fileid replaced;
  Placeid place;
  /// Called once, at the first failed write, with the buffer consistent again;
  /// the run ends there rather than computing on into a file that loses it all.
  void (*onfail)() = nullptr;
  static constexpr size_t npos = static_cast<size_t>(-1);

  /// Opens the file for writing; until close() it keeps what it held.
  /// False, with the reason in err, when it cannot be written, or is neither
  /// a regular file nor a character device (err is then notwritable).
  bool open(const char *name);
  /// Whether the file of this identity, or the file that a name leads to,
  /// is the one the writer writes or replaces.
  bool writes(const Fileid &id) const;
  bool writes(const std::string &othername) const;
  /// Writes to an already open descriptor (the console).
  void attach(int f);
  /// Flushes and closes, and puts the file in its place; false when any
  /// write has failed, or the file could not be put in its place.
  bool close();
  ~Writer();

  void put(char c) {
    if (muted) return;
    if (len == cap) makeroom(1);
    buf[len++] = c;
  }
  void write(const char *s, size_t n) {
    if (muted) return;
    if (cap - len < n) makeroom(n);
    std::memcpy(buf + len, s, n);
    len += n;
  }
  void puts(std::string_view s) { write(s.data(), s.size()); }
  /// Room for at most n bytes to be written in place; commit() says how
  /// many were. Lines are built straight into the buffer this way.
  char *reserve(size_t n) {
    if (cap - len < n) makeroom(n);
    return buf + len;
  }
  void commit(size_t n) {
    if (!muted) len += n;
  }
  void putint(long long v);
  /// Passes on what is buffered (all but a line that may still be taken
  /// back); false when a write has failed so far.
  bool flush();

  void mark() { markat = len; }
  void unmark() { markat = npos; }
  /// Drops everything written since mark().
  void retract() {
    if (markat != npos) len = markat;
  }

private:
  void makeroom(size_t n);
};

/// Writes all of [p, p + n) to f; false on a failed write.
bool writeall(int f, const char *p, size_t n);

/// realloc that ends the run when memory is gone (onnomemory), as a
/// writer can neither go on nor report without its buffer.
void *growbuffer(void *p, size_t bytes);
/// What running out of memory does; the run sets it to end the run with a
/// message (outofmemory).
extern void (*onnomemory)();

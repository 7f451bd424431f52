// A buffered writer over a file descriptor. The log needs to take back
// the line it has just written (a tabularx pass line replaces it), so the
// writer can keep everything after a mark in its buffer until the mark is
// dropped.
//
// A writer on a file hands each full buffer to a thread of its own, which
// writes it while the run fills the next (outbox.h). The thread starts when
// the first buffer fills, so a short run starts none, and never on a machine
// with one core. It also writes the lines that were left to it as records
// (record()): the number texts in them are the larger part of the work per
// expression. The console is written in place.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

struct Outbox;

/// A line whose text is written later: the record of its values, and the
/// bytes of the buffer from at on that it takes (len of them) as they are.
struct Record {
  double v;
  uint32_t at;
  uint32_t len;
  int32_t a, b;
  char tag[8];
};

/// Writes the text of a record into out, which has recordroom bytes, with
/// raw pointing to the bytes the record takes; returns the length. A writer
/// uses one such function for all its records.
using Recordformat = int (*)(char *out, const Record &d, const char *raw);
constexpr size_t recordroom = 1024;

struct Writer {
  int fd = -1;
  char *buf = nullptr;
  size_t len = 0;
  size_t cap = 0;
  size_t markat = npos; // start of the line that may be taken back
  bool failed = false;  // a write failed; the data is lost
  /// Called once, at the first failed write, with the buffer consistent again;
  /// the run ends there rather than computing on into a file that loses it all.
  void (*onfail)() = nullptr;
  static constexpr size_t npos = static_cast<size_t>(-1);

  /// Creates or empties the file; false when it cannot be opened.
  bool open(const char *name);
  /// Writes to an already open descriptor (the console), in place.
  void attach(int f);
  /// Flushes and closes; false when any write has failed.
  bool close();
  ~Writer();

  void put(char c) {
    if (len == cap) makeroom(1);
    buf[len++] = c;
  }
  void write(const char *s, size_t n) {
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
  void commit(size_t n) { len += n; }
  /// A line made from a record of v, a, b and tag (up to seven bytes, ended
  /// by a zero byte) and the bytes raw[0..n), written here or, for a file,
  /// by the writing thread. The record is filled in place field by field:
  /// a record built aside and copied whole would be read back in wide loads
  /// before its small stores had settled, a stall on every line.
  void record(double v, int32_t a, int32_t b, const char *tag, const char *raw, size_t n,
              Recordformat format) {
    Record local;
    Record *d = &local;
    if (outbox) {
      if (nrecs == reccap) morerecords();
      char *p = reserve(n); // a hand-over here leaves room in the list too
      if (n > 0) std::memcpy(p, raw, n);
      recformat = format;
      d = &recs[nrecs++];
      d->at = static_cast<uint32_t>(len);
      len += n;
    }
    d->v = v;
    d->len = static_cast<uint32_t>(n);
    d->a = a;
    d->b = b;
    size_t i = 0;
    for (; i < sizeof d->tag - 1 && tag[i]; ++i) d->tag[i] = tag[i];
    d->tag[i] = '\0';
    if (!outbox) commit(static_cast<size_t>(format(reserve(recordroom), *d, raw)));
  }
  void putint(long v);
  /// Passes on what is buffered (all but a line that may still be taken
  /// back); false when a write has failed so far.
  bool flush();

  void mark() {
    markat = len;
    markrecs = nrecs;
  }
  void unmark() { markat = npos; }
  /// Drops everything written since mark().
  void retract() {
    if (markat == npos) return;
    len = markat;
    nrecs = markrecs;
  }

private:
  Outbox *outbox = nullptr; // the writing thread, for a file
  Record *recs = nullptr; // records in buf, in order
  size_t nrecs = 0;
  size_t reccap = 0;
  size_t markrecs = 0; // records before the mark
  Recordformat recformat = nullptr;
  bool wantthread = false; // a file, whose thread starts when a buffer first fills
  void makeroom(size_t n);
  bool startthread(bool emptyfirst);
  void morerecords();
  bool writeout(size_t n);
  void handoff(size_t n, size_t k);
  void noticefailure(bool failedbefore);
};

/// Writes all of [p, p + n) to f; false on a failed write.
bool writeall(int f, const char *p, size_t n);

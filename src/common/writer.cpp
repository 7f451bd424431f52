#include "common/writer.h"

#include "common/digits.h"
#include "common/outbox.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

bool writeall(int f, const char *p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(f, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool Writer::open(const char *name) {
  int f;
  do f = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  while (f < 0 && errno == EINTR);
  if (f < 0) return false;
  attach(f);
  wantthread = true;
  // The file is emptied as O_TRUNC would. A large file that was written a
  // moment ago (the last run's) costs the kernel tens of milliseconds to
  // drop; the thread does that while the run begins, before it writes.
  struct stat st;
  if (fstat(f, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return true;
  if (st.st_size >= static_cast<off_t>(writebufsize) && startthread(true)) return true;
  if (ftruncate(f, 0) == 0) return true;
  ::close(f);
  fd = -1;
  return false;
}

namespace {
/// A thread pays only where it can run beside the scan: on one core it
/// would take turns with it.
bool S_severalcores() {
  static const bool several = [] {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 1;
    return std::thread::hardware_concurrency() > 1;
  }();
  return several;
}
} // namespace

bool Writer::startthread(bool emptyfirst) {
  wantthread = false;
  if (!S_severalcores()) return false;
  // Without a thread the writer still works, writing in place.
  try {
    outbox = new Outbox(fd, emptyfirst);
  } catch (...) {
    outbox = nullptr;
  }
  return outbox != nullptr;
}

void Writer::attach(int f) {
  fd = f;
  if (!buf) {
    buf = static_cast<char *>(std::malloc(writebufsize));
    cap = buf ? writebufsize : 0;
  }
  len = 0;
  markat = npos;
  nrecs = markrecs = 0;
  failed = false;
  wantthread = false;
}

Writer::~Writer() {
  delete outbox;
  std::free(buf);
  std::free(recs);
}

void Writer::noticefailure(bool failedbefore) {
  if (failed && !failedbefore && onfail) onfail();
}

bool Writer::writeout(size_t n) {
  const bool failedbefore = failed;
  if (!writeall(fd, buf, n)) failed = true;
  std::memmove(buf, buf + n, len - n);
  len -= n;
  noticefailure(failedbefore);
  return !failed;
}

void Writer::morerecords() {
  // A full list of records is handed over as a full buffer is; it grows
  // only for the records after a mark, which must stay.
  if (reccap > 0) makeroom(0);
  if (nrecs < reccap) return;
  reccap = reccap ? 2 * reccap : writerecords;
  recs = static_cast<Record *>(growbuffer(recs, reccap * sizeof *recs));
}

/// Gives buf[0..n) and its first k records to the thread, and takes a
/// buffer and list back in exchange, with what follows moved to their start.
/// The thread reads only what it was given, so what follows may be copied
/// from the old buffer after the exchange.
void Writer::handoff(size_t n, size_t k) {
  const bool failedbefore = failed;
  bool ok;
  Chunk s = outbox->exchange({buf, cap, n, recs, reccap, k, recformat}, ok);
  if (!ok) failed = true;
  size_t rest = len - n, restk = nrecs - k;
  if (s.cap < cap || s.cap < rest) {
    s.cap = cap > rest ? cap : rest;
    s.data = static_cast<char *>(growbuffer(s.data, s.cap));
  }
  if (s.reccap < reccap) {
    s.reccap = reccap;
    s.recs = static_cast<Record *>(growbuffer(s.recs, s.reccap * sizeof *recs));
  }
  // The thread may have written the old buffer already and given it back:
  // then the new buffer is the old one, and what follows moves within it
  // (records towards the front, one by one, so the loop below serves too).
  std::memmove(s.data, buf + n, rest);
  for (size_t i = 0; i < restk; ++i) {
    s.recs[i] = recs[k + i];
    s.recs[i].at -= static_cast<uint32_t>(n);
  }
  buf = s.data;
  cap = s.cap;
  len = rest;
  recs = s.recs;
  reccap = s.reccap;
  nrecs = restk;
  noticefailure(failedbefore);
}

bool Writer::flush() {
  if (fd < 0) return !failed;
  // Whatever stands after a mark stays in the buffer, so it can still be taken back.
  size_t n = markat == npos ? len : markat;
  size_t k = markat == npos ? nrecs : markrecs;
  if (outbox && (n > 0 || k > 0)) handoff(n, k);
  else if (n > 0) writeout(n);
  if (markat != npos) markat = markrecs = 0;
  return !failed;
}

void Writer::makeroom(size_t n) {
  if (wantthread && !outbox) startthread(false);
  flush();
  if (cap - len >= n) return;
  size_t want = cap ? cap : writebufsize;
  while (want - len < n) want *= 2;
  buf = static_cast<char *>(growbuffer(buf, want));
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
  if (outbox) {
    if (!outbox->idle()) failed = true;
    delete outbox;
    outbox = nullptr;
  }
  if (fd > 2 && ::close(fd) != 0) failed = true;
  fd = -1;
  return !failed;
}

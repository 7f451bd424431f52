#include "common/writer.h"

#include "common/digits.h"

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
constexpr size_t S_bufsize = 128 * 1024;
constexpr size_t S_records = 4096; // records handed over at a time

void *S_grow(void *p, size_t bytes) {
  void *q = std::realloc(p, bytes);
  if (!q) std::abort();
  return q;
}
} // namespace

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

/// A buffer and its records, on its way to the file or waiting to be filled.
struct Chunk {
  char *data = nullptr;
  size_t cap = 0;
  size_t n = 0;
  Deferred *nums = nullptr;
  size_t numcap = 0;
  size_t k = 0;
  Recordformat format = nullptr;
};

/// The thread of a file writer and the buffers it writes out, in the order
/// they were handed over. A few may wait their turn, so that the run goes
/// on while the thread is held up; when all are taken the run waits.
struct Outbox {
  static constexpr size_t depth = 3; // buffers besides the one being filled

  std::mutex m;
  std::condition_variable cv;
  std::thread worker;
  int fd;
  std::deque<Chunk> queue; // handed over, not yet written
  std::vector<Chunk> spare; // written, to be filled again
  size_t made = 0;          // buffers made besides the writer's first
  char *text = nullptr;     // a buffer with its records written out
  bool writing = false;
  bool stop = false;
  bool failed = false;    // a write of the thread failed
  const bool emptyfirst; // the file is to be emptied before anything is written

  Outbox(int f, bool empty) : fd(f), writing(empty), emptyfirst(empty) {
    text = static_cast<char *>(S_grow(nullptr, S_bufsize + recordroom));
    worker = std::thread([this] { run(); });
  }
  ~Outbox() {
    {
      std::lock_guard<std::mutex> g(m);
      stop = true;
    }
    cv.notify_all();
    worker.join();
    for (Chunk &c : spare) {
      std::free(c.data);
      std::free(c.nums);
    }
    std::free(text);
  }
  void run() {
    std::unique_lock<std::mutex> g(m);
    if (emptyfirst) {
      g.unlock();
      bool ok = ftruncate(fd, 0) == 0;
      g.lock();
      if (!ok) failed = true;
      writing = false;
      cv.notify_all();
    }
    for (;;) {
      cv.wait(g, [this] { return !queue.empty() || stop; });
      if (queue.empty()) return; // stopped, and everything written
      Chunk c = queue.front();
      queue.pop_front();
      writing = true;
      bool skip = failed; // after a failed write nothing more is written
      g.unlock();
      bool ok = skip || emit(c);
      g.lock();
      if (!ok) failed = true;
      spare.push_back(c);
      writing = false;
      cv.notify_all();
    }
  }
  /// Writes c.data[0..c.n) with its c.k records written out.
  bool emit(const Chunk &c) {
    if (c.k == 0) return writeall(fd, c.data, c.n);
    size_t used = 0, from = 0;
    // A stretch of plain bytes goes through the text buffer when it fits,
    // else straight to the file after what the buffer holds.
    auto plain = [&](size_t to) {
      size_t len = to - from;
      if (used + len > S_bufsize) {
        if (!writeall(fd, text, used)) return false;
        used = 0;
      }
      if (len > S_bufsize) {
        if (!writeall(fd, c.data + from, len)) return false;
      } else {
        std::memcpy(text + used, c.data + from, len);
        used += len;
      }
      from = to;
      return true;
    };
    for (size_t i = 0; i < c.k; ++i) {
      const Deferred &d = c.nums[i];
      if (!plain(d.at)) return false;
      used += static_cast<size_t>(c.format(text + used, d, c.data + d.at));
      from += d.len;
    }
    return plain(c.n) && writeall(fd, text, used);
  }
  /// Queues c and returns a buffer to fill: a spare one, a new (empty) one
  /// while fewer than depth exist, else the next one the thread gives back.
  /// ok is false when a write has failed so far.
  Chunk exchange(const Chunk &c, bool &ok) {
    std::unique_lock<std::mutex> g(m);
    queue.push_back(c);
    cv.notify_all();
    Chunk s;
    if (!spare.empty() || made == depth) {
      cv.wait(g, [this] { return !spare.empty(); });
      s = spare.back();
      spare.pop_back();
    } else {
      ++made;
    }
    ok = !failed;
    return s;
  }
  /// Waits until everything handed over is written; true when every write
  /// so far succeeded.
  bool idle() {
    std::unique_lock<std::mutex> g(m);
    cv.wait(g, [this] { return queue.empty() && !writing; });
    return !failed;
  }
};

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
  if (st.st_size >= static_cast<off_t>(S_bufsize) && startthread(true)) return true;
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
    buf = static_cast<char *>(std::malloc(S_bufsize));
    cap = buf ? S_bufsize : 0;
  }
  len = 0;
  markat = npos;
  nnums = marknums = 0;
  failed = false;
  wantthread = false;
}

Writer::~Writer() {
  delete outbox;
  std::free(buf);
  std::free(nums);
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

void Writer::morenums() {
  // A full list of records is handed over as a full buffer is; it grows
  // only for the records after a mark, which must stay.
  if (numcap > 0) makeroom(0);
  if (nnums < numcap) return;
  numcap = numcap ? 2 * numcap : S_records;
  nums = static_cast<Deferred *>(S_grow(nums, numcap * sizeof *nums));
}

/// Gives buf[0..n) and its first k records to the thread, and takes a
/// buffer and list back in exchange, with what follows moved to their start.
/// The thread reads only what it was given, so what follows may be copied
/// from the old buffer after the exchange.
void Writer::handoff(size_t n, size_t k) {
  const bool failedbefore = failed;
  bool ok;
  Chunk s = outbox->exchange({buf, cap, n, nums, numcap, k, numformat}, ok);
  if (!ok) failed = true;
  size_t rest = len - n, restk = nnums - k;
  if (s.cap < cap || s.cap < rest) {
    s.cap = cap > rest ? cap : rest;
    s.data = static_cast<char *>(S_grow(s.data, s.cap));
  }
  if (s.numcap < numcap) {
    s.numcap = numcap;
    s.nums = static_cast<Deferred *>(S_grow(s.nums, s.numcap * sizeof *nums));
  }
  std::memcpy(s.data, buf + n, rest);
  for (size_t i = 0; i < restk; ++i) {
    s.nums[i] = nums[k + i];
    s.nums[i].at -= static_cast<uint32_t>(n);
  }
  buf = s.data;
  cap = s.cap;
  len = rest;
  nums = s.nums;
  numcap = s.numcap;
  nnums = restk;
  noticefailure(failedbefore);
}

bool Writer::flush() {
  if (fd < 0) return !failed;
  // Whatever stands after a mark stays in the buffer, so it can still be taken back.
  size_t n = markat == npos ? len : markat;
  size_t k = markat == npos ? nnums : marknums;
  if (outbox && (n > 0 || k > 0)) handoff(n, k);
  else if (n > 0) writeout(n);
  if (markat != npos) markat = marknums = 0;
  return !failed;
}

void Writer::makeroom(size_t n) {
  if (wantthread && !outbox) startthread(false);
  flush();
  if (cap - len >= n) return;
  size_t want = cap ? cap : S_bufsize;
  while (want - len < n) want *= 2;
  buf = static_cast<char *>(S_grow(buf, want));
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

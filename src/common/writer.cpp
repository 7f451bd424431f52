#include "common/writer.h"

#include "common/digits.h"

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

/// The second buffer of a file writer and the thread that writes it out.
/// One buffer is on its way at a time: the writer waits for it before it
/// hands over the next, so the file receives its bytes in order.
struct Outbox {
  std::mutex m;
  std::condition_variable cv;
  std::thread worker;
  int fd;
  char *data = nullptr; // the buffer being written, or the idle spare
  size_t cap = 0;
  size_t n = 0;
  Deferred *nums = nullptr; // the records of data, or the idle spare list
  size_t numcap = 0;
  size_t k = 0;
  Recordformat format = nullptr;
  char *text = nullptr; // data with its records written out
  bool busy = false;    // data[0..n) is being written
  bool stop = false;
  bool failed = false; // a write of the thread failed

  bool emptyfirst; // the file is to be emptied before anything is written

  Outbox(int f, bool empty) : fd(f), busy(empty), emptyfirst(empty) {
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
    std::free(data);
    std::free(nums);
    std::free(text);
  }
  void run() {
    std::unique_lock<std::mutex> g(m);
    for (;;) {
      cv.wait(g, [this] { return busy || stop; });
      if (!busy) return;
      g.unlock();
      bool ok = !failed && (!emptyfirst || ftruncate(fd, 0) == 0) && emit();
      emptyfirst = false;
      g.lock();
      if (!ok) failed = true;
      busy = false;
      cv.notify_all();
    }
  }
  /// Writes data[0..n) with its k records written out.
  bool emit() {
    if (k == 0) return writeall(fd, data, n);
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
        if (!writeall(fd, data + from, len)) return false;
      } else {
        std::memcpy(text + used, data + from, len);
        used += len;
      }
      from = to;
      return true;
    };
    for (size_t i = 0; i < k; ++i) {
      if (!plain(nums[i].at)) return false;
      used += static_cast<size_t>(format(text + used, nums[i], data + nums[i].at));
      from += nums[i].len;
    }
    return plain(n) && writeall(fd, text, used);
  }
  /// Waits until the buffer is back; true when every write so far succeeded.
  bool idle() {
    std::unique_lock<std::mutex> g(m);
    cv.wait(g, [this] { return !busy; });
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

/// Gives buf[0..n) and its first k records to the thread, and takes its
/// buffer and list back in exchange, with what follows moved to their start.
void Writer::handoff(size_t n, size_t k) {
  const bool failedbefore = failed;
  if (!outbox->idle()) failed = true;
  Outbox &o = *outbox;
  size_t rest = len - n, restk = nnums - k;
  if (o.cap < cap || o.cap < rest) {
    o.cap = cap > rest ? cap : rest;
    o.data = static_cast<char *>(S_grow(o.data, o.cap));
  }
  if (o.numcap < numcap) {
    o.numcap = numcap;
    o.nums = static_cast<Deferred *>(S_grow(o.nums, o.numcap * sizeof *nums));
  }
  std::memcpy(o.data, buf + n, rest);
  for (size_t i = 0; i < restk; ++i) {
    o.nums[i] = nums[k + i];
    o.nums[i].at -= static_cast<uint32_t>(n);
  }
  char *spare = o.data;
  size_t sparecap = o.cap;
  Deferred *sparenums = o.nums;
  size_t sparenumcap = o.numcap;
  {
    std::lock_guard<std::mutex> g(o.m);
    o.data = buf;
    o.cap = cap;
    o.n = n;
    o.nums = nums;
    o.numcap = numcap;
    o.k = k;
    o.format = numformat;
    o.busy = true;
  }
  o.cv.notify_all();
  buf = spare;
  cap = sparecap;
  len = rest;
  nums = sparenums;
  numcap = sparenumcap;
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

/*
 * A worker thread takes filled chunks from queue, writes them and puts each back into spare.
 * exchange hands one over and gets one to fill, and idle waits until the queue is drained. All
 * shared fields are guarded by m and signalled through cv, and failed stays set once a write
 * fails.
 */
#include "common/outbox.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

void *growbuffer(void *p, size_t bytes) {
  void *q = std::realloc(p, bytes);
  if (!q) std::abort();
  return q;
}

// writing starts true when the file is to be emptied, so idle() also waits for the truncation.
Outbox::Outbox(int f, bool empty) : fd(f), writing(empty), emptyfirst(empty) {
  text = static_cast<char *>(growbuffer(nullptr, writebufsize + recordroom));
  worker = std::thread([this] { run(); });
}

Outbox::~Outbox() {
  {
    std::lock_guard<std::mutex> g(m);
    stop = true;
  }
  cv.notify_all();
  worker.join();
  for (Chunk &c : spare) {
    std::free(c.data);
    std::free(c.recs);
  }
  std::free(text);
}

void Outbox::run() {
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
bool Outbox::emit(const Chunk &c) {
  if (c.k == 0) return writeall(fd, c.data, c.n);
  size_t used = 0, from = 0;
  // A stretch of plain bytes goes through the text buffer when it fits,
  // else straight to the file after what the buffer holds.
  auto plain = [&](size_t to) {
    size_t len = to - from;
    // Writing out text first keeps bytes in file order, whether the stretch then goes straight to
    // the file or is appended.
    if (used + len > writebufsize) {
      if (!writeall(fd, text, used)) return false;
      used = 0;
    }
    if (len > writebufsize) {
      if (!writeall(fd, c.data + from, len)) return false;
    } else {
      std::memcpy(text + used, c.data + from, len);
      used += len;
    }
    from = to;
    return true;
  };
  for (size_t i = 0; i < c.k; ++i) {
    const Record &d = c.recs[i];
    if (!plain(d.at)) return false;
    // format writes the record at text + used and returns its length, which moves used; from then
    // skips the record's len raw bytes.
    used += static_cast<size_t>(c.format(text + used, d, c.data + d.at));
    from += d.len;
  }
  return plain(c.n) && writeall(fd, text, used);
}

Chunk Outbox::exchange(const Chunk &c, bool &ok) {
  std::unique_lock<std::mutex> g(m);
  queue.push_back(c);
  cv.notify_all();
  Chunk s;
  // Once depth buffers exist and none is spare, the caller blocks until the thread gives one back;
  // otherwise made counts a new, empty Chunk.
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

bool Outbox::idle() {
  std::unique_lock<std::mutex> g(m);
  cv.wait(g, [this] { return queue.empty() && !writing; });
  return !failed;
}

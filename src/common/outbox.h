// The thread of a file writer, and the buffers on their way to the file.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "common/writer.h"

/// The size of a writer's buffer, and how many records go with one.
constexpr size_t writebufsize = 128 * 1024;
constexpr size_t writerecords = 4096;

/// realloc that ends the program when memory is gone, as the writer can
/// neither go on nor report without its buffer.
void *growbuffer(void *p, size_t bytes);

/// A buffer and its records, on its way to the file or waiting to be filled.
struct Chunk {
  char *data = nullptr;
  size_t cap = 0;
  size_t n = 0;
  Record *recs = nullptr;
  size_t reccap = 0;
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

  /// Starts the thread on f; empty: it first empties the file.
  Outbox(int f, bool empty);
  /// Writes what is queued, then ends the thread.
  ~Outbox();
  /// Queues c and returns a buffer to fill: a spare one, a new (empty) one
  /// while fewer than depth exist, else the next one the thread gives back.
  /// ok is false when a write has failed so far.
  Chunk exchange(const Chunk &c, bool &ok);
  /// Waits until everything handed over is written; true when every write
  /// so far succeeded.
  bool idle();

private:
  void run();
  bool emit(const Chunk &c);
};

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "calc/numtext.h"
#include "common/writer.h"
#include "runstate.h"

namespace {

std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lines after a mark stay in the buffer to be taken back, whatever the
// buffer boundaries, and a muted writer drops what it is given. Random runs
// of every operation must give the file that the same operations give on a
// plain string.
TEST(WriterTest, FileHoldsWhatWasWrittenWhateverTheBufferBoundaries) {
  std::string path = testing::TempDir() + "/writer_test." + std::to_string(::getpid());
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937_64 rng(seed);
    Writer w;
    ASSERT_TRUE(w.open(path.c_str()));
    std::string want;
    size_t markat = std::string::npos;
    bool muted = false;
    int rounds = 20000 + static_cast<int>(rng() % 60000);
    for (int i = 0; i < rounds; ++i) {
      switch (rng() % 17) {
      case 0:
        w.mark();
        markat = want.size();
        break;
      case 1:
        w.retract();
        if (markat != std::string::npos) want.resize(markat);
        break;
      case 2:
        w.unmark();
        markat = std::string::npos;
        break;
      case 3:
        if (rng() % 8 == 0) {
          ASSERT_TRUE(w.flush());
        }
        break;
      case 4: { // now and then a piece longer than a whole buffer
        std::string big(rng() % 64 == 0 ? 300000 : 700, static_cast<char>('a' + rng() % 26));
        w.puts(big);
        if (!muted) want += big;
        break;
      }
      case 5:
      case 6:
      case 7:
      case 8: { // a line built in place, as the log and value lines are
        double v = static_cast<double>(static_cast<int64_t>(rng() % 2000001) - 1000000) / 128;
        int digits = static_cast<int>(rng() % 9);
        char *p = w.reserve(numtextmax + 2);
        int n = numtext(p + 1, v, digits);
        p[0] = '[';
        p[n + 1] = ']';
        w.commit(static_cast<size_t>(n) + 2);
        char t[numtextmax];
        if (!muted) want += "[" + std::string(t, static_cast<size_t>(numtext(t, v, digits))) + "]";
        break;
      }
      case 9:
        if (rng() % 16 == 0) w.muted = muted = !muted;
        break;
      default: {
        std::string s = " line " + std::to_string(i) + (rng() % 3 ? "\n" : "");
        if (rng() % 2) w.puts(s);
        else for (char c : s) w.put(c);
        if (!muted) want += s;
      }
      }
    }
    ASSERT_TRUE(w.close());
    std::string got = slurp(path);
    ASSERT_EQ(got.size(), want.size()) << "seed " << seed;
    ASSERT_TRUE(got == want) << "seed " << seed;
  }
  ::unlink(path.c_str());
}

// Opening empties the file, whatever it held.
TEST(WriterTest, OpeningEmptiesTheFile) {
  std::string path = testing::TempDir() + "/writer_empty." + std::to_string(::getpid());
  for (size_t before : {size_t{0}, size_t{10}, size_t{5000000}}) {
    for (size_t now : {size_t{0}, size_t{3}, size_t{400000}}) {
      {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << std::string(before, 'o');
      }
      Writer w;
      ASSERT_TRUE(w.open(path.c_str()));
      w.puts(std::string(now, 'n'));
      ASSERT_TRUE(w.close());
      EXPECT_EQ(slurp(path), std::string(now, 'n')) << before << " bytes before, " << now << " now";
    }
  }
  ::unlink(path.c_str());
}

// A failed write is noticed once, at the first flush that fails, and close
// reports it.
TEST(WriterTest, AFailedWriteIsReported) {
  Writer w;
  ASSERT_TRUE(w.open("/dev/full"));
  static int calls = 0;
  w.onfail = [] { ++calls; };
  for (int i = 0; i < 200000; ++i) {
    w.puts("x = ");
    w.putint(i);
    w.puts("\n");
  }
  EXPECT_FALSE(w.close());
  EXPECT_EQ(calls, 1);
}

// Only a regular file or a character device takes the log or the output
// file. A named pipe never blocks the open: without a reader it fails at
// once, with one (the name was checked before it became a pipe) it is
// refused as it stands; a terminal or /dev/null writes as usual.
TEST(WriterTest, APipeNeitherBlocksNorIsWritten) {
  const std::string fifo = testing::TempDir() + "/writer_fifo." + std::to_string(::getpid());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Writer w;
  EXPECT_FALSE(w.open(fifo.c_str()));
  EXPECT_EQ(w.err, ENXIO);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_NE(reader, -1);
  EXPECT_FALSE(w.open(fifo.c_str()));
  EXPECT_EQ(w.err, notwritable);
  ::close(reader);
  ::unlink(fifo.c_str());

  ASSERT_TRUE(w.open("/dev/null"));
  EXPECT_FALSE(::fcntl(w.fd, F_GETFL) & O_NONBLOCK);
  w.puts("x");
  EXPECT_TRUE(w.close());
}

class OutOfMemory : public RunState {};

// A buffer that cannot grow ends the run with a message and status 2, not
// with abort(); the message needs no memory of its own.
TEST_F(OutOfMemory, IsToldAndEndsWithStatus2) {
  int status = -1;
  try {
    growbuffer(nullptr, size_t{1} << 50);
  } catch (const Exited &e) {
    status = e.status;
  }
  EXPECT_EQ(status, 2);
  EXPECT_EQ(text(console), "\n> Error:   out of memory \n");
  EXPECT_EQ(text(diagout), "zembu: error: out of memory\n");
}

} // namespace

// A failed allocation returns null under AddressSanitizer too, as it does
// in the released program, instead of ending the test.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }

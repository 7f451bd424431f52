#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

#include "calc/numtext.h"
#include "common/writer.h"

namespace {

std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A record as the log writes them: a number between brackets, then the raw
// bytes it took.
int bracketed(char *out, const Record &d, const char *raw) {
  int n = 0;
  out[n++] = '[';
  n += numtext(out + n, d.v, d.a);
  out[n++] = ']';
  std::memcpy(out + n, raw, d.len);
  return n + static_cast<int>(d.len);
}

std::string recordtext(double v, int digits, const std::string &raw) {
  char t[recordroom];
  Record d{};
  d.v = v;
  d.a = digits;
  d.len = static_cast<uint32_t>(raw.size());
  return std::string(t, static_cast<size_t>(bracketed(t, d, raw.data())));
}

// A file writer starts its thread once a buffer fills; from then on records
// are written out by the thread, and lines after a mark stay to be taken back.
// Random runs of every operation must give the file that the same
// operations give on a plain string.
TEST(WriterTest, FileHoldsWhatWasWrittenWhateverTheBufferBoundaries) {
  std::string path = testing::TempDir() + "/writer_test.txt";
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937_64 rng(seed);
    Writer w;
    ASSERT_TRUE(w.open(path.c_str()));
    std::string want;
    size_t markat = std::string::npos;
    int rounds = 20000 + static_cast<int>(rng() % 60000);
    for (int i = 0; i < rounds; ++i) {
      switch (rng() % 16) {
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
        want += big;
        break;
      }
      case 5:
      case 6:
      case 7:
      case 8: {
        double v = static_cast<double>(static_cast<int64_t>(rng() % 2000001) - 1000000) / 128;
        int digits = static_cast<int>(rng() % 9);
        std::string raw(rng() % 4 == 0 ? 0 : rng() % 120, static_cast<char>('A' + rng() % 26));
        w.record(v, digits, 0, "", raw.data(), raw.size(), bracketed);
        want += recordtext(v, digits, raw);
        break;
      }
      default: {
        std::string s = " line " + std::to_string(i) + (rng() % 3 ? "\n" : "");
        w.puts(s);
        want += s;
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

// Opening empties the file, as O_TRUNC would: a small one at once, a large
// one (the last run's log) by the thread before it writes.
TEST(WriterTest, OpeningEmptiesTheFile) {
  std::string path = testing::TempDir() + "/writer_empty.txt";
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

// A failed write reaches the writer at the next hand-over at the latest,
// and close reports it.
TEST(WriterTest, AFailedWriteIsReported) {
  Writer w;
  ASSERT_TRUE(w.open("/dev/full"));
  static int calls = 0;
  w.onfail = [] { ++calls; };
  for (int i = 0; i < 200000; ++i) {
    w.puts("x = ");
    w.record(i, 2, 0, "", "raw", 3, bracketed);
    w.puts("\n");
  }
  EXPECT_FALSE(w.close());
  EXPECT_EQ(calls, 1);
}

} // namespace

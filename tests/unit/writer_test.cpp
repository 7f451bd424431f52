#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>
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

// After close the file holds what was written, whatever it held before.
TEST(WriterTest, ClosingLeavesWhatWasWrittenWhateverItHeld) {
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
// file. A named pipe is refused before anything is opened, so it never
// blocks, whether a reader waits on it or not; a terminal or /dev/null is
// written in place, as usual.
TEST(WriterTest, APipeNeitherBlocksNorIsWritten) {
  const std::string fifo = testing::TempDir() + "/writer_fifo." + std::to_string(::getpid());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Writer w;
  EXPECT_FALSE(w.open(fifo.c_str()));
  EXPECT_EQ(w.err, notwritable);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_NE(reader, -1);
  EXPECT_FALSE(w.open(fifo.c_str()));
  EXPECT_EQ(w.err, notwritable);
  ::close(reader);
  ::unlink(fifo.c_str());

  ASSERT_TRUE(w.open("/dev/null"));
  EXPECT_FALSE(::fcntl(w.fd, F_GETFL) & O_NONBLOCK);
  EXPECT_TRUE(w.tmpname.empty()) << "a device is written in place";
  w.puts("x");
  EXPECT_TRUE(w.close());
}

// A folder of its own for each test of replacing files.
class Replacing : public ::testing::Test {
protected:
  void SetUp() override {
    dir = testing::TempDir() + "/writer_replace.XXXXXX";
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::string at(const std::string &name) const { return dir + "/" + name; }
  void put(const std::string &name, const std::string &text) const {
    std::ofstream(at(name), std::ios::binary) << text;
  }
  /// The names in the folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const auto &e : std::filesystem::directory_iterator(dir)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  }
  std::string dir;
};

// Until the writer is closed the file holds what it held, whatever has
// been written and flushed beside it; then it holds all that was written,
// with the mode it had, and nothing else is left in the folder.
TEST_F(Replacing, TheFileIsReplacedWholeAtClose) {
  put("paper.qov", "old");
  ::chmod(at("paper.qov").c_str(), 0640);
  Writer w;
  ASSERT_TRUE(w.open(at("paper.qov").c_str()));
  const std::string now(400000, 'n');
  w.puts(now);
  ASSERT_TRUE(w.flush());
  EXPECT_EQ(slurp(at("paper.qov")), "old");
  std::vector<std::string> during = names();
  ASSERT_EQ(during.size(), 2u);
  EXPECT_EQ(during[1].substr(0, 16), "paper.qov.zembu-") << "a temporary file that tells whose it is";
  ASSERT_TRUE(w.close());
  EXPECT_EQ(slurp(at("paper.qov")), now);
  EXPECT_EQ(names(), std::vector<std::string>{"paper.qov"});
  struct stat st;
  ASSERT_EQ(::stat(at("paper.qov").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Two writers on one name never mix: the one closed last leaves its text whole.
TEST_F(Replacing, TwoWritersNeverMix) {
  Writer a, b;
  ASSERT_TRUE(a.open(at("paper.qov").c_str()));
  ASSERT_TRUE(b.open(at("paper.qov").c_str()));
  std::string texta, textb;
  for (int i = 0; i < 50000; ++i) {
    a.puts("a line of the first run\n");
    texta += "a line of the first run\n";
    if (i % 2) continue;
    b.puts("the second\n");
    textb += "the second\n";
  }
  ASSERT_TRUE(b.close());
  EXPECT_EQ(slurp(at("paper.qov")), textb);
  ASSERT_TRUE(a.close());
  EXPECT_EQ(slurp(at("paper.qov")), texta);
  EXPECT_EQ(names(), std::vector<std::string>{"paper.qov"});
}

// A symbolic link stays a link: the file it leads to is replaced, and made
// where it is not there yet. A chain without end is refused.
TEST_F(Replacing, ALinkStaysAndItsFileIsReplaced) {
  ASSERT_EQ(::mkdir(at("sub").c_str(), 0755), 0);
  put("sub/real.qov", "old");
  ASSERT_EQ(::symlink("sub/real.qov", at("paper.qov").c_str()), 0);
  ASSERT_EQ(::symlink("sub/none.qog", at("paper.qog").c_str()), 0);
  for (const char *name : {"paper.qov", "paper.qog"}) {
    Writer w;
    ASSERT_TRUE(w.open(at(name).c_str())) << name;
    w.puts("new");
    ASSERT_TRUE(w.close());
    struct stat st;
    ASSERT_EQ(::lstat(at(name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
    EXPECT_EQ(slurp(at(name)), "new") << name;
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"paper.qog", "paper.qov", "sub"}));
  ASSERT_EQ(::symlink("loop", at("loop").c_str()), 0);
  Writer w;
  EXPECT_FALSE(w.open(at("loop").c_str()));
  EXPECT_EQ(w.err, ELOOP);
}

// A writer that is not to replace its file removes what it wrote.
TEST_F(Replacing, NotReplacingLeavesTheFileAsItWas) {
  put("paper.qov", "old");
  Writer w;
  ASSERT_TRUE(w.open(at("paper.qov").c_str()));
  w.puts(std::string(300000, 'n'));
  w.replace = false;
  ASSERT_TRUE(w.close());
  EXPECT_EQ(slurp(at("paper.qov")), "old");
  EXPECT_EQ(names(), std::vector<std::string>{"paper.qov"});
}

// A file that cannot be put in its place (a folder stands there now) is a
// failed write, told by close(), and what was written is removed.
TEST_F(Replacing, AFailedRenameIsReportedAndLeavesNothing) {
  Writer w;
  ASSERT_TRUE(w.open(at("paper.qov").c_str()));
  w.puts("new");
  ASSERT_EQ(::mkdir(at("paper.qov").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(at("paper.qov/inside").c_str(), 0755), 0);
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.failed);
  EXPECT_TRUE(w.err == EISDIR || w.err == ENOTEMPTY || w.err == EEXIST) << w.err;
  EXPECT_EQ(names(), std::vector<std::string>{"paper.qov"});
}

// What a writer writes is known by every name and link that leads to it,
// and by the identity of the file it replaces, even before that file exists.
TEST_F(Replacing, KnowsItsFileByNameLinkAndIdentity) {
  put("paper.qov", "old");
  put("other.tex", "");
  ASSERT_EQ(::link(at("paper.qov").c_str(), at("hard.tex").c_str()), 0);
  ASSERT_EQ(::symlink("paper.qov", at("soft.tex").c_str()), 0);
  Writer w, fresh;
  ASSERT_TRUE(w.open(at("paper.qov").c_str()));
  ASSERT_TRUE(fresh.open(at("new.qog").c_str()));
  EXPECT_TRUE(w.writes(at("paper.qov")));
  EXPECT_TRUE(w.writes(dir + "/./paper.qov"));
  EXPECT_TRUE(w.writes(at("soft.tex")));
  EXPECT_FALSE(w.writes(at("other.tex")));
  EXPECT_TRUE(w.writes(fileid(at("hard.tex"))));
  EXPECT_FALSE(w.writes(fileid(at("other.tex"))));
  EXPECT_TRUE(fresh.writes(at("new.qog")));
  EXPECT_TRUE(fresh.writes(fileid(fresh.fd)));
  w.close();
  fresh.close();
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

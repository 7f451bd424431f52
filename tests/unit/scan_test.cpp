#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "common/reader.h"
#include "runstate.h"
#include "scan/scanner.h"

namespace {

// The scanner over a document of its own, in a file that lives as long as
// the test.
class Scan : public RunState {
protected:
  void SetUp() override {
    RunState::SetUp();
    path = testing::TempDir() + "/scan_test.XXXXXX";
    int fd = ::mkstemp(path.data());
    ASSERT_NE(fd, -1) << path;
    ::close(fd);
  }
  void TearDown() override {
    ::unlink(path.c_str());
    RunState::TearDown();
  }
  void write(const std::string &doc) {
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    ASSERT_EQ(std::fwrite(doc.data(), 1, doc.size(), f), doc.size());
    std::fclose(f);
  }
  std::string path;
};

// A document can hold more expressions than an int counts (a big file read
// again and again by \input): the numbers in the log, on the console and
// those a tabularx pass restores go on past it.
TEST_F(Scan, ExpressionCountGoesPastIntMax) {
  write("\\qov{1:5>}\\qov{*>}\\begin{tabularx}\\qov{1:>}\\end{tabularx}\\qov{1:>}");
  Reader src;
  ASSERT_TRUE(src.open(path));
  argcount = INT_MAX - 1;
  qovmain(src);
  EXPECT_EQ(argcount, int64_t{INT_MAX} + 3);
  const std::string log = text(logfile);
  for (const char *line : {"2147483646 1:5>}-> 1:=5.000000 (>) \n", "\n2147483647 *>}-> -1:=",
                           "tabularx: scan 3\n2147483648 1:>}-> 1:=5.000000 (>) \n\\end{tabularx}\n"
                           "2147483649 1:>}-> 1:=5.000000 (>) \n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\nin the log:\n" << log;
  EXPECT_EQ(text(console), "..\n> Error: > Error in expression 2147483648!....");
}

} // namespace

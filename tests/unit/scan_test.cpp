#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <fcntl.h>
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

// A read error is no end of the file, wherever it comes: in a verbatim body
// it is no unclosed environment (status 4), in a \qov argument no missing
// brace (status 3), in a name or a comment no cut command. The reader takes
// the first buffer of the file; then its descriptor is swapped for a
// directory's, whose read fails as a damaged disk's does.
TEST_F(Scan, ReadErrorEndsTheRunWhereverItComes) {
  const size_t buffer = readbufsize; // what the reader takes at once
  const auto upto = [&](const std::string &tail) { return std::string(buffer - tail.size(), 'x') + tail; };
  const std::string cases[] = {
      "\\begin{verbatim}" + std::string(buffer, 'x'),
      upto("\\qov{1:"),
      upto("\\begin{tab"),
      upto("\\end{tab"),
      upto("\\input{ch"),
      upto("\\include{ch"),
      upto("\\includeonly{ch"),
      "\\verb|" + std::string(buffer, 'x'),
      "%" + std::string(buffer, 'x'),
      upto("\\qo"),
      std::string(buffer + 1, 'x'),
  };
  for (const std::string &doc : cases) {
    RunState::SetUp();
    const std::string start = doc.substr(0, 20) + "...";
    write(doc + "\n}\\end{verbatim}\n");
    Reader src;
    ASSERT_TRUE(src.open(path));
    ASSERT_NE(src.get(), eofchar);
    ASSERT_TRUE(src.seek(0));
    int dir = ::open(testing::TempDir().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_NE(dir, -1);
    ASSERT_EQ(::dup2(dir, src.fd), src.fd);
    ::close(dir);
    int status = -1;
    try {
      qovmain(src);
    } catch (const Exited &e) {
      status = e.status;
    }
    EXPECT_EQ(status, 2) << start;
    EXPECT_EQ(text(console).substr(text(console).find('\n')), "\n> Error:   could not read texfile '" + path + "' \n")
        << start;
    EXPECT_EQ(text(logfile).find("end of file"), std::string::npos) << start << text(logfile);
    EXPECT_NE(text(diagout).find(path + ": error: cannot read the file to its end: Is a directory\n"),
              std::string::npos)
        << start << text(diagout);
  }
}

} // namespace

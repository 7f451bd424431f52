#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>
#include <unistd.h>

#include "common/reader.h"

namespace {

// A file of random text with backslashes, percent signs and braces, long
// enough to cross several buffer refills.
class ReaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::mt19937 rng(3);
    const char alphabet[] = "abc \n\\%{}xyz";
    for (int i = 0; i < 300000; ++i) text += alphabet[rng() % (sizeof alphabet - 1)];
    text += std::string(70000, 'q'); // a long stretch without any mark
    text += "\\end";
    // A file of its own: ctest runs the tests of this fixture side by side.
    path = testing::TempDir() + "/reader_test.XXXXXX";
    int fd = ::mkstemp(path.data());
    ASSERT_NE(fd, -1) << path;
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
    ASSERT_TRUE(r.open(path.c_str()));
  }
  void TearDown() override { ::unlink(path.c_str()); }
  std::string text, path;
  Reader r;
};

TEST_F(ReaderTest, NextofFindsEveryMarkInOrder) {
  size_t at = 0;
  for (;;) {
    size_t want = text.find_first_of("\\%", at);
    int c = r.nextof('\\', '%');
    if (want == std::string::npos) {
      ASSERT_EQ(c, eofchar);
      break;
    }
    ASSERT_EQ(c, static_cast<unsigned char>(text[want])) << "at " << want;
    ASSERT_EQ(r.tell(), static_cast<int64_t>(want + 1));
    at = want + 1;
  }
}

// An argument is read where it stands in the buffer or copied out where it
// crosses a refill; both ways give the same texts with the same limits: a
// text past the limit keeps its first bytes, and one more is consumed.
TEST_F(ReaderTest, ArgumentsAcrossRefills) {
  for (size_t limit : {size_t{99}, size_t{5000}}) {
    ASSERT_TRUE(r.seek(0));
    std::string copy;
    size_t at = 0;
    while (at < text.size()) {
      size_t close = text.find('}', at);
      std::string_view got;
      Reader::Arg a = r.argument(got, copy, limit);
      if (close == std::string::npos) close = text.size();
      if (close - at > limit) {
        ASSERT_EQ(a, Reader::Arg::toolong) << "at " << at;
        ASSERT_EQ(got, text.substr(at, limit));
        at += limit + 1;
      } else if (close == text.size()) {
        ASSERT_EQ(a, Reader::Arg::eof);
        ASSERT_EQ(got, text.substr(at));
        break;
      } else {
        ASSERT_EQ(a, Reader::Arg::whole) << "at " << at;
        ASSERT_EQ(got, text.substr(at, close - at));
        at = close + 1;
      }
      ASSERT_EQ(r.tell(), static_cast<int64_t>(at));
    }
  }
  ASSERT_TRUE(r.seek(0));
  ASSERT_TRUE(r.skipto('\n'));
  EXPECT_EQ(r.tell(), static_cast<int64_t>(text.find('\n') + 1));
}

// A command word ends at the first byte that differs, which the scanner's
// own recognisers consume and the later commands leave for it to read.
TEST(ReaderWord, ConsumeOrLeaveTheByteThatDiffers) {
  std::string path = testing::TempDir() + "/reader_word.XXXXXX";
  int fd = ::mkstemp(path.data());
  ASSERT_NE(fd, -1);
  const std::string text = "egin{x}egix\\\\egi";
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
  Reader r;
  ASSERT_TRUE(r.open(path));
  EXPECT_TRUE(r.word("egin{"));
  EXPECT_EQ(r.get(), 'x');
  r.get();
  EXPECT_FALSE(r.word("egin", Reader::Miss::leave));
  EXPECT_EQ(r.get(), 'x');
  EXPECT_FALSE(r.word("n"));
  EXPECT_EQ(r.get(), '\\'); // the second backslash: the first was consumed
  EXPECT_FALSE(r.word("egin")); // the end of the file differs too
  EXPECT_EQ(r.get(), eofchar);
  ::unlink(path.c_str());
}

// A recogniser looks at the character that ends its match without taking
// it, at any place in the buffer, at its refills and at the end of the file.
TEST_F(ReaderTest, PeekLeavesTheNextByteToGet) {
  for (size_t i = 0; i < text.size(); ++i) {
    ASSERT_EQ(r.peek(), static_cast<unsigned char>(text[i])) << "at " << i;
    if (i % 3 == 0) {
      ASSERT_EQ(r.peek(), static_cast<unsigned char>(text[i])) << "at " << i;
    }
    ASSERT_EQ(r.get(), static_cast<unsigned char>(text[i])) << "at " << i;
  }
  EXPECT_EQ(r.peek(), eofchar);
  EXPECT_EQ(r.get(), eofchar);
  EXPECT_EQ(r.tell(), static_cast<int64_t>(text.size()));
}

TEST_F(ReaderTest, SeekBackInsideAndOutsideTheBuffer) {
  for (int64_t back : {int64_t{5}, int64_t{200000}, int64_t{0}}) {
    ASSERT_TRUE(r.seek(back));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(r.get(), static_cast<unsigned char>(text[back + i]));
    ASSERT_TRUE(r.seek(static_cast<int64_t>(text.size()) - 3));
    EXPECT_EQ(r.get(), 'e');
    EXPECT_EQ(r.get(), 'n');
    EXPECT_EQ(r.get(), 'd');
    EXPECT_EQ(r.get(), eofchar);
    EXPECT_EQ(r.get(), eofchar);
  }
}

// Between a command word and its brace TeX skips blanks, one line end with
// the blanks that begin the next line, and comments; an empty line is a
// paragraph, and anything else means no argument. The byte after what was
// skipped is left for the scanner.
TEST(ReaderOpenarg, WhatTeXSkipsBeforeABrace) {
  struct Case {
    std::string text;
    bool brace;
    char next; // the byte get() returns after the call
  } cases[] = {
      {"{x", true, 'x'},
      {" \t {x", true, 'x'},
      {"\n   {x", true, 'x'},
      {"\r\n\t{x", true, 'x'},
      {"\r{x", true, 'x'},
      {"% a comment\n  {x", true, 'x'},
      {" %\n% another\r\n {x", true, 'x'},
      {"\n\n{x", false, '\n'},
      {"  \n \r\n{x", false, '\r'},
      {"%\n\n{x", false, '\n'},
      {" x{", false, 'x'},
      {"\\{", false, '\\'},
      {"  ", false, static_cast<char>(eofchar)},
      {"% only a comment", false, static_cast<char>(eofchar)},
  };
  std::string path = testing::TempDir() + "/openarg_test.XXXXXX";
  int fd = ::mkstemp(path.data());
  ASSERT_NE(fd, -1) << path;
  ::close(fd);
  for (const Case &c : cases) {
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(c.text.data(), 1, c.text.size(), f);
    std::fclose(f);
    Reader r;
    ASSERT_TRUE(r.open(path));
    EXPECT_EQ(r.openarg(), c.brace) << c.text;
    EXPECT_EQ(r.get(), c.next == static_cast<char>(eofchar) ? eofchar : static_cast<unsigned char>(c.next)) << c.text;
  }
  ::unlink(path.c_str());
}

// A line ends at LF, CRLF or a lone CR; a CR at the end of one buffer
// and an LF at the start of the next are one line end.
TEST(ReaderSkipline, EveryLineEndForm) {
  const std::string pad(readbufsize - 1, 'x');
  struct Case {
    std::string text;
    std::vector<int64_t> ends; // tell() after each line
  } cases[] = {
      {"ab\ncd", {3}},
      {"ab\r\ncd\r\n", {4, 8}},
      {"ab\rcd\r", {3, 6}},
      {"\r\r\n\n\r", {1, 3, 4, 5}},
      {"no line end", {}},
      {"", {}},
      {pad + "\r\ny", {65537}},
      {pad + "\ry", {65536}},
      {pad + "x\r\ny", {65538}},
  };
  std::string path = testing::TempDir() + "/skipline_test.XXXXXX";
  int fd = ::mkstemp(path.data());
  ASSERT_NE(fd, -1) << path;
  ::close(fd);
  for (const Case &c : cases) {
    const std::string shown = c.text.substr(0, 12) + "... (" + std::to_string(c.text.size()) + " bytes)";
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(c.text.data(), 1, c.text.size(), f);
    std::fclose(f);
    Reader r;
    ASSERT_TRUE(r.open(path));
    for (int64_t end : c.ends) {
      ASSERT_TRUE(r.skipline()) << shown;
      EXPECT_EQ(r.tell(), end) << shown;
    }
    EXPECT_FALSE(r.skipline()) << shown;
    EXPECT_EQ(r.get(), eofchar) << shown;
  }
  ::unlink(path.c_str());
}

} // namespace

namespace {

// Line ends of every form, lines from empty to longer than the locator's
// pieces, and a CR and an LF on either side of a piece's edge.
class LocateTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::mt19937 rng(11);
    const std::string ends[] = {"\n", "\r\n", "\r", "\r\r\n", "\n\r"};
    while (text.size() < 200000) {
      size_t len = rng() % 4 == 0 ? rng() % 20000 : rng() % 40;
      text += std::string(len, 'a' + static_cast<char>(rng() % 26));
      text += ends[rng() % 5];
    }
    text += std::string(8191, 'z') + "\r\nend"; // a CRLF across a piece's edge
    path = testing::TempDir() + "/locate_test.XXXXXX";
    int fd = ::mkstemp(path.data());
    ASSERT_NE(fd, -1) << path;
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
    // The line and its start for every offset, by the definition: a line
    // ends after an LF and after a CR that no LF follows.
    long line = 1;
    int64_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
      want.push_back(Spot{line, static_cast<long>(static_cast<int64_t>(i) - start) + 1, start});
      if (i < text.size() && (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))) {
        ++line;
        start = static_cast<int64_t>(i) + 1;
      }
    }
  }
  void TearDown() override { ::unlink(path.c_str()); }
  void expect(Reader &r, int64_t at) {
    Spot s;
    ASSERT_TRUE(r.locate(at, s)) << at;
    const Spot &w = want[static_cast<size_t>(at)];
    ASSERT_EQ(s.line, w.line) << "at " << at;
    ASSERT_EQ(s.col, w.col) << "at " << at;
    ASSERT_EQ(s.linestart, w.linestart) << "at " << at;
  }
  std::string text, path;
  std::vector<Spot> want;
};

// Places asked for forward, backward and at random, each from the place
// before it: every one is where counting from the start puts it.
TEST_F(LocateTest, AnyOrderOfPlaces) {
  Reader r;
  ASSERT_TRUE(r.open(path));
  const int64_t size = static_cast<int64_t>(text.size());
  for (int64_t at = 0; at <= size; at += 97) expect(r, at);
  for (int64_t at = size; at >= 0; at -= 89) expect(r, at);
  std::mt19937_64 rng(5);
  for (int i = 0; i < 3000; ++i) {
    int64_t at = static_cast<int64_t>(rng() % static_cast<uint64_t>(size + 1));
    expect(r, at);
    // and close by, on either side, as the notes of one command come
    expect(r, std::max<int64_t>(0, at - static_cast<int64_t>(rng() % 300)));
    expect(r, std::min<int64_t>(size, at + static_cast<int64_t>(rng() % 300)));
  }
  // every place around the line ends
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r' || text[i] == '\n')
      for (int64_t d : {-1, 0, 1, 2}) expect(r, std::clamp<int64_t>(static_cast<int64_t>(i) + d, 0, size));
  Spot s;
  EXPECT_FALSE(r.locate(size + 1, s)) << "past the end of the file";
}

} // namespace

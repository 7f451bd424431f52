#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>

#include "common/digits.h"

namespace {

std::string written(uint64_t v) {
  char buf[32];
  char *end = buf + 24;
  return std::string(writedigits(end, v), end);
}

TEST(Digits, WritesEveryLength) {
  std::mt19937_64 rng(3);
  for (int i = 0; i < 100000; ++i) {
    uint64_t v = rng() >> (rng() % 64);
    ASSERT_EQ(written(v), std::to_string(v));
  }
  EXPECT_EQ(written(0), "0");
  EXPECT_EQ(written(UINT64_MAX), std::to_string(UINT64_MAX));
}

// The counted-up text must equal a fresh conversion after any sequence:
// steps by one across every carry, set-backs to numbers with fewer digits
// (old digits then stand before the text), repeats and jumps.
TEST(Digits, CounttextFollowsAnySequence) {
  Counttext c;
  auto check = [&](unsigned n) {
    int len;
    const char *t = c.text(n, len);
    ASSERT_EQ(std::string(t, static_cast<size_t>(len)), std::to_string(n)) << n;
  };
  for (unsigned n = 0; n <= 20000; ++n) check(n);
  const unsigned setbacks[][2] = {{1999, 99}, {99999, 9}, {10009, 998}, {19, 9}, {4294967290u, 0}};
  for (auto [from, to] : setbacks) {
    check(from);
    for (unsigned n = to; n <= to + 1200; ++n) check(n);
  }
  std::mt19937 rng(11);
  unsigned n = 0;
  for (int i = 0; i < 200000; ++i) {
    switch (rng() % 16) {
    case 0: n = rng() % 100000; break; // a set-back or a jump
    case 1: break;                     // the same number again
    default: ++n; break;
    }
    check(n);
  }
  check(UINT_MAX - 1);
  check(UINT_MAX);
  check(0);
  check(1);
}

} // namespace

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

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

// Written forwards, the digits end where their count says, at every length.
TEST(Digits, PutdigitsAtEveryLength) {
  std::vector<uint64_t> values = {0, UINT64_MAX, UINT64_MAX - 1};
  for (uint64_t p = 1; p <= UINT64_MAX / 10; p *= 10)
    for (uint64_t v : {p - 1, p, p + 1, 10 * p - 1}) values.push_back(v);
  std::mt19937_64 rng(5);
  for (int i = 0; i < 100000; ++i) values.push_back(rng() >> (rng() % 64));
  for (uint64_t v : values) {
    char buf[32];
    char *end = putdigits(buf, v);
    ASSERT_EQ(std::string(buf, end), std::to_string(v)) << v;
  }
}

} // namespace

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "calc/numread.h"

namespace {

/// readliteral against strtod on the same text: the very same double, and
/// the same length read.
void same(const std::string &t) {
  int used = -1;
  double got = readliteral(t.data(), 0, static_cast<int>(t.size()), &used);
  char *end;
  double want = std::strtod(t.c_str(), &end);
  EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << t << ": " << got << " " << want;
  EXPECT_EQ(used, end - t.c_str()) << t;
}

TEST(Readliteral, LiteralsReadAsStrtodReadsThem) {
  for (const char *t : {"0", "-0", "+0", "5.", ".5", "-.5", "007.50", "0.1", "0.3", "2.675", "9.81", "123456789012345",
                        "99999999999999.9", "0.000000000000001", "1234567890123456", "1.5E3", "2e-3", "1.2.3", "12x",
                        "4503599627370497", "0.1000000000000000055511151231257827"})
    same(t);
  // Literals of up to 17 digits with the point anywhere.
  std::mt19937_64 rng(7);
  for (int k = 0; k < 200000; ++k) {
    int digits = 1 + static_cast<int>(rng() % 17);
    std::string t = rng() % 4 == 0 ? "-" : "";
    int point = static_cast<int>(rng() % static_cast<unsigned>(digits + 2)) - 1; // -1: none
    for (int d = 0; d < digits; ++d) {
      if (d == point) t += '.';
      t += static_cast<char>('0' + rng() % 10);
    }
    if (point == digits) t += '.';
    same(t);
  }
}

} // namespace

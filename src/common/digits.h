// Decimal digits of unsigned integers, two at a time, written backwards.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

inline constexpr char digitpairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

/// Writes the digits of v so that they end just before end; returns their start.
inline char *writedigits(char *end, uint64_t v) {
  while (v >= 100) {
    end -= 2;
    std::memcpy(end, digitpairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (v >= 10) {
    end -= 2;
    std::memcpy(end, digitpairs + 2 * v, 2);
  } else {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

/// The number of decimal digits of v: the bit length gives the count or one
/// less, and one comparison decides.
inline int digitcount(uint64_t v) {
  static constexpr uint64_t pow10[] = {1,
                                       10,
                                       100,
                                       1000,
                                       10000,
                                       100000,
                                       1000000,
                                       10000000,
                                       100000000,
                                       1000000000,
                                       10000000000,
                                       100000000000,
                                       1000000000000,
                                       10000000000000,
                                       100000000000000,
                                       1000000000000000,
                                       10000000000000000,
                                       100000000000000000,
                                       1000000000000000000,
                                       10000000000000000000u};
  int t = (std::bit_width(v | 1) * 1233) >> 12; // about log10(v)
  return t + (v >= pow10[t]) + (v == 0);
}

/// Writes the digits of v from p on and returns their end.
inline char *putdigits(char *p, uint64_t v) {
  char *end = p + digitcount(v);
  writedigits(end, v);
  return end;
}

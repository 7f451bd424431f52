// Decimal digits of unsigned integers, two at a time, written backwards.
#pragma once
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

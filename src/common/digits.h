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

/// The decimal text of a number that nearly always goes up by one from call
/// to call: the last text is kept and counted up in place, and any other
/// number is written anew. The digits end 16 bytes into the buffer, and the
/// 16 bytes from their start may be copied whole.
class Counttext {
public:
  const char *text(unsigned n, int &len) {
    char *end = buf + 16;
    if (n == last + 1 && n != 0) {
      char *first = end - size;
      char *p = end - 1;
      while (p >= first && *p == '9') *p-- = '0';
      if (p < first) {
        *p = '1';
        ++size;
      } else {
        ++*p;
      }
    } else if (n != last) {
      size = static_cast<int>(end - writedigits(end, n));
    }
    last = n;
    len = size;
    return end - size;
  }

private:
  char buf[32] = "               0";
  unsigned last = 0;
  int size = 1;
};

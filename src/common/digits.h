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

/// Writes the digits of v from p on and returns their end. Each byte is
/// written once where it belongs: a small text built elsewhere and copied
/// in whole would be read back before its bytes had settled, a stall on
/// every line.
inline char *putdigits(char *p, uint64_t v) {
  char *end = p + digitcount(v);
  writedigits(end, v);
  return end;
}

/// The decimal text of a number that nearly always goes up by one from call
/// to call, kept as one 128-bit integer and counted up there: adding one to
/// the last digit is one addition in registers, and the text leaves in two
/// plain stores, with no small stores before it for a wide load to wait for.
/// Any other step, a carry included, writes the text anew.
class Counttext {
public:
  /// Writes the digits of n at p, and up to sixteen bytes in all; returns
  /// the end of the digits.
  char *put(char *p, uint32_t n) {
    if (n == last + 1 && n % 10 != 0 && size > 0) {
      int at = size - 1; // the byte of the last digit
      int lane = std::endian::native == std::endian::little ? at : 15 - at;
      text += static_cast<U128>(1) << (8 * lane);
    } else if (n != last || size == 0) {
      char t[24] = {};
      size = static_cast<int>(putdigits(t, n) - t);
      std::memcpy(&text, t, 16);
    }
    last = n;
    std::memcpy(p, &text, 16);
    return p + size;
  }

private:
  __extension__ typedef unsigned __int128 U128;
  U128 text = 0; // the digits from byte 0 on, as memory holds them
  uint32_t last = 0;
  int size = 0;
};

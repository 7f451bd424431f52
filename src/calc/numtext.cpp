#include "calc/numtext.h"

#include "common/digits.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

__extension__ typedef unsigned __int128 S_u128;

constexpr uint64_t S_pow10[] = {1,      10,      100,      1000,      10000,
                                100000, 1000000, 10000000, 100000000};

/// Writes the eight digits of x < 10^8, leading zeros included.
void S_eightdigits(char *out, uint32_t x) {
  uint32_t hi = x / 10000, lo = x % 10000;
  std::memcpy(out, digitpairs + 2 * (hi / 100), 2);
  std::memcpy(out + 2, digitpairs + 2 * (hi % 100), 2);
  std::memcpy(out + 4, digitpairs + 2 * (lo / 100), 2);
  std::memcpy(out + 6, digitpairs + 2 * (lo % 100), 2);
}

/// Exact fixed-point text of the usual value, m / 2^s with m below 2^53 and
/// s from 1 to 63: the magnitudes from about 0.0005 to 2^52. The fraction,
/// moved to the top of a 64-bit word, times 10^n gives in one 64 x 64-bit
/// product the n digits (high word) and the exact rest (low word), so
/// rounding half to even needs no wide shifts.
int S_fraction(char *out, bool neg, uint64_t m, int s, int n) {
  uint64_t whole = m >> s;
  uint64_t frac = m << (64 - s);
  S_u128 p = static_cast<S_u128>(frac) * S_pow10[n];
  uint64_t digits = static_cast<uint64_t>(p >> 64);
  uint64_t rest = static_cast<uint64_t>(p);
  constexpr uint64_t half = uint64_t{1} << 63;
  // The last digit shown is the last of the fraction, or of the whole part
  // when there is no fraction.
  uint64_t last = n > 0 ? digits : whole;
  if (rest > half || (rest == half && (last & 1))) {
    if (++digits == S_pow10[n]) {
      digits = 0;
      ++whole;
    }
  }
  char *o = out;
  if (neg && (whole | digits) != 0) *o++ = '-';
  o = putdigits(o, whole);
  if (n > 0) {
    *o++ = '.';
    // The n digits, zeros in front included, are the first n of eight.
    S_eightdigits(o, static_cast<uint32_t>(digits * S_pow10[8 - n]));
    o += n;
  }
  return static_cast<int>(o - out);
}

/// Exact fixed-point text: v = m * 2^e, and v * 10^n is rounded half to even
/// in 128-bit integers; values with 1 to 63 fraction bits go the shorter way
/// of S_fraction. Returns -1 where the value is too large for 128 bits, so
/// the general conversion serves.
int S_fast(char *out, double v, int n) {
  uint64_t bits = std::bit_cast<uint64_t>(v);
  bool neg = bits >> 63;
  int bexp = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t m = bits & ((uint64_t{1} << 52) - 1);
  int e = -1074;
  if (bexp != 0) {
    m |= uint64_t{1} << 52;
    e = bexp - 1075;
  }
  if (e < 0 && e > -64) return S_fraction(out, neg, m, -e, n);
  S_u128 x = static_cast<S_u128>(m) * S_pow10[n]; // below 2^80
  S_u128 q;
  if (e >= 0) {
    if (e > 40) return -1;
    q = x << e;
  } else if (-e >= 100) {
    q = 0; // below half a unit of the last digit
  } else {
    int s = -e;
    q = x >> s;
    S_u128 r = x & ((static_cast<S_u128>(1) << s) - 1);
    S_u128 half = static_cast<S_u128>(1) << (s - 1);
    if (r > half || (r == half && (q & 1))) ++q;
  }
  // The digits of q, at least n + 1 of them, end at d + 48; the slack
  // around them lets the copies below move fixed sizes.
  char d[96];
  char *end = d + 48;
  char *p = end;
  while (q >> 64) {
    *--p = static_cast<char>('0' + static_cast<int>(q % 10));
    q /= 10;
  }
  uint64_t q64 = static_cast<uint64_t>(q);
  bool zero = q64 == 0 && p == end;
  if (q64 != 0 || p == end) p = writedigits(p, q64);
  while (end - p < n + 1) *--p = '0';
  char *o = out;
  if (neg && !zero) *o++ = '-';
  std::memcpy(o, p, 48);
  o += end - p - n;
  if (n > 0) {
    *o++ = '.';
    std::memcpy(o, end - n, 8);
    o += n;
  }
  return static_cast<int>(o - out);
}

} // namespace

int numtext(char *out, double v, int n) {
  if (std::isnan(v)) {
    std::memcpy(out, "NaN", 3);
    return 3;
  }
  if (std::isinf(v)) {
    if (v < 0) {
      std::memcpy(out, "-Inf", 4);
      return 4;
    }
    std::memcpy(out, "Inf", 3);
    return 3;
  }
  int fast = S_fast(out, v, n);
  if (fast >= 0) return fast;
  // to_chars in fixed form is exact and rounds a tie to even, as printf does.
  auto r = std::to_chars(out, out + numtextmax, v, std::chars_format::fixed, n);
  int len = static_cast<int>(r.ptr - out);
  if (out[0] == '-') {
    bool zero = true;
    for (int i = 1; i < len && zero; ++i) zero = out[i] == '0' || out[i] == '.';
    if (zero) {
      std::memmove(out, out + 1, static_cast<size_t>(len - 1));
      --len;
    }
  }
  return len;
}

#include "calc/valuetext.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr double S_scale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

/// A value cut toward zero at n decimals. The cut is a product and a floor
/// in doubles while the scaled value stays below 2^53, where it has a
/// fraction left to cut; above, the product has lost the digits to cut and
/// the division back adds error, so the exact decimal text of the value is
/// cut instead.
int S_cut(char *out, double v, int n) {
  const double s = S_scale[n];
  const double p = v >= 0 ? v * s : v * -s;
  if (p < 0x1p53) return numtext(out, v >= 0 ? std::floor(p) / s : -std::floor(p) / s, n);
  // Here |v| is at least 2^53 / 10^8 > 2^26, so its exact decimal text has
  // at most 26 decimals, and 30 give every digit.
  char b[numtextmax];
  auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 30);
  const char *point = static_cast<const char *>(std::memchr(b, '.', static_cast<size_t>(r.ptr - b)));
  const size_t keep = static_cast<size_t>(point - b) + (n > 0 ? 1 + static_cast<size_t>(n) : 0);
  std::memcpy(out, b, keep);
  return static_cast<int>(keep);
}

/// The digits, decimal exponent and sign of v rounded to n significant digits.
struct S_digits {
  char d[24]; // the n digits
  int n;
  int exp;
  bool neg;
};

S_digits S_significant(double v, int n) {
  char b[64];
  auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::scientific, n - 1);
  S_digits s{};
  s.n = n;
  const char *p = b;
  s.neg = *p == '-';
  if (s.neg) ++p;
  int k = 0;
  for (; *p != 'e'; ++p)
    if (*p != '.') s.d[k++] = *p;
  std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, s.exp);
  bool zero = true;
  for (int i = 0; i < n && zero; ++i) zero = s.d[i] == '0';
  if (zero) s.neg = false; // no sign where every digit shown is zero
  return s;
}

/// Scientific notation: the first digit, the point and the others, 'e' and
/// the exponent.
int S_scientific(char *out, const S_digits &s) {
  char *o = out;
  if (s.neg) *o++ = '-';
  *o++ = s.d[0];
  if (s.n > 1) {
    *o++ = '.';
    std::memcpy(o, s.d + 1, static_cast<size_t>(s.n - 1));
    o += s.n - 1;
  }
  *o++ = 'e';
  o = std::to_chars(o, o + 8, s.exp).ptr;
  return static_cast<int>(o - out);
}

/// Fixed notation of the significant digits: zeros stand for the places
/// beyond them before the point, as in 1230.
int S_fixeddigits(char *out, const S_digits &s) {
  char *o = out;
  if (s.neg) *o++ = '-';
  if (s.exp < 0) {
    *o++ = '0';
    *o++ = '.';
    for (int i = 0; i < -s.exp - 1; ++i) *o++ = '0';
    std::memcpy(o, s.d, static_cast<size_t>(s.n));
    return static_cast<int>(o + s.n - out);
  }
  for (int i = 0; i <= s.exp; ++i) *o++ = i < s.n ? s.d[i] : '0';
  if (s.exp + 1 < s.n) {
    *o++ = '.';
    std::memcpy(o, s.d + s.exp + 1, static_cast<size_t>(s.n - s.exp - 1));
    o += s.n - s.exp - 1;
  }
  return static_cast<int>(o - out);
}

} // namespace

int othertext(char *out, double v, Display d) {
  if (!std::isfinite(v)) return numtext(out, v, 0);
  if (d.kind == Display::cut) return S_cut(out, v, d.digits);
  if (d.kind == Display::sci) return S_scientific(out, S_significant(v, d.digits + 1));
  S_digits s = S_significant(v, d.digits);
  if (s.exp < -4 || s.exp >= (d.digits > 4 ? d.digits : 4)) return S_scientific(out, s);
  return S_fixeddigits(out, s);
}

Textfault textfault(std::string_view text, double v, int &digits) {
  digits = 0;
  if (!std::isfinite(v)) return Textfault::none;
  bool nonzero = false;
  for (char c : text) {
    if (c == 'e') break;
    if (c < '0' || c > '9') continue;
    nonzero = nonzero || c != '0';
    if (nonzero) ++digits;
  }
  if (!nonzero && v != 0) return Textfault::zeros;
  return digits > doubledigits ? Textfault::noise : Textfault::none;
}

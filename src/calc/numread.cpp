// Reading the numbers of an expression: register numbers and literals.
#include "calc/numread.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "common/state.h"

// The ':' that ends the argument stops both scans, so they need no bound.
int readregister(const char *p) {
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  long v = 0;
  for (; isdigitchar(*p); ++p) {
    v = v * 10 + (*p - '0');
    if (v > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(v);
}

namespace {
constexpr double S_pow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

/// The usual literal, up to 15 digits with or without a fraction and no
/// exponent, read from t[i..end): its digits form an integer below 2^53
/// and its scale a power of ten that a double holds exactly, so one
/// division, rounded once, gives the double nearest to the decimal value.
/// false where the literal is of another form.
bool S_short(const char *t, int i, int end, double &v, int *used) {
  bool neg = false;
  if (i < end && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  uint64_t m = 0;
  int digits = 0, frac = 0;
  for (; i < end && isdigitchar(t[i]); ++i, ++digits) m = m * 10 + static_cast<uint64_t>(t[i] - '0');
  if (i < end && t[i] == '.')
    for (++i; i < end && isdigitchar(t[i]); ++i, ++digits, ++frac) m = m * 10 + static_cast<uint64_t>(t[i] - '0');
  if (digits == 0 || digits > 15 || (i < end && (t[i] == 'E' || t[i] == 'e'))) return false;
  v = static_cast<double>(m) / S_pow10[frac];
  if (neg) v = -v;
  if (used) *used = i;
  return true;
}
} // namespace

double readliteral(const char *t, int from, int end, int *used) {
  int i = from;
  while (i < end && (t[i] == ' ' || t[i] == '\t')) ++i;
  double fast;
  if (S_short(t, i, end, fast, used)) return fast;
  // A number of a formula may be as long as its text.
  char num[(exprlen > formulalen ? exprlen : formulalen) + 2];
  int n = 0;
  if (i < end && (t[i] == '+' || t[i] == '-')) num[n++] = t[i++];
  for (; i < end && isdigitchar(t[i]); ++i) num[n++] = t[i];
  if (i < end && t[i] == '.') {
    num[n++] = t[i++];
    for (; i < end && isdigitchar(t[i]); ++i) num[n++] = t[i];
  }
  if (i < end && (t[i] == 'E' || t[i] == 'e')) {
    int j = i + 1;
    if (j < end && (t[j] == '+' || t[j] == '-')) ++j;
    if (j < end && isdigitchar(t[j])) {
      while (i < j) num[n++] = t[i++];
      for (; i < end && isdigitchar(t[i]); ++i) num[n++] = t[i];
    }
  }
  num[n] = '\0';
  if (used) *used = i;
  // The text was checked above, so the conversions see only the forms
  // allowed here. A '+' is no part of what from_chars reads.
  const char *first = num[0] == '+' ? num + 1 : num;
  double v = 0;
  auto r = std::from_chars(first, num + n, v);
  if (r.ec == std::errc::result_out_of_range) return std::strtod(num, nullptr); // to Inf or 0
  return v;
}

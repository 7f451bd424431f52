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

/// The common literal, at most 15 significant digits and a small power of
/// ten, is one exact integer times or divided by one exact power of ten, so
/// a single rounding gives the correctly rounded double. Reads straight from
/// the text [p..e), after the blanks; false leaves the rest to the general
/// conversion.
bool S_quickliteral(const char *p, const char *e, double &out) {
  static constexpr double pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  bool neg = false;
  if (p < e && (*p == '+' || *p == '-')) neg = *p++ == '-';
  uint64_t m = 0;
  int seen = 0, digits = 0, scale = 0;
  for (; p < e && isdigitchar(*p); ++p, ++seen)
    if (m != 0 || *p != '0') {
      m = m * 10 + static_cast<uint64_t>(*p - '0');
      if (++digits > 15) return false;
    }
  if (p < e && *p == '.')
    for (++p; p < e && isdigitchar(*p); ++p, ++seen) {
      --scale;
      if (m != 0 || *p != '0') {
        m = m * 10 + static_cast<uint64_t>(*p - '0');
        if (++digits > 15) return false;
      }
    }
  if (seen == 0) {
    out = 0.0; // not a number
    return true;
  }
  if (p < e && (*p == 'E' || *p == 'e')) {
    const char *q = p + 1;
    bool eneg = false;
    if (q < e && (*q == '+' || *q == '-')) eneg = *q++ == '-';
    int x = 0;
    for (; q < e && isdigitchar(*q); ++q)
      if ((x = x * 10 + (*q - '0')) > 400) return false;
    scale += eneg ? -x : x; // no digits: no exponent, and x is 0
  }
  double v = static_cast<double>(m);
  if (m == 0) v = 0;
  else if (scale >= 0 && scale <= 22) v *= pow10[scale];
  else if (scale < 0 && scale >= -22) v /= pow10[-scale];
  else return false;
  out = neg ? -v : v;
  return true;
}

} // namespace

double readliteral(const char *t, int from, int end) {
  int i = from;
  while (i < end && (t[i] == ' ' || t[i] == '\t')) ++i;
  double quick;
  if (S_quickliteral(t + i, t + end, quick)) return quick;
  char num[exprlen + 2];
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
  // The text was checked above, so the conversions see only the forms
  // allowed here. A '+' is no part of what from_chars reads.
  const char *first = num[0] == '+' ? num + 1 : num;
  double v = 0;
  auto r = std::from_chars(first, num + n, v);
  if (r.ec == std::errc::result_out_of_range) return std::strtod(num, nullptr); // to Inf or 0
  return v;
}

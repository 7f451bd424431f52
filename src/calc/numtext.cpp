#include "calc/numtext.h"

#include <charconv>
#include <cmath>
#include <cstring>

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

Shown shownvalue(double v, int code) {
  if (code >= 1 && code <= 9) return {code - 1, v};
  if (code > -1 || code < -9) return {2, v};
  int n = -code - 1;
  double s = 1;
  for (int i = 0; i < n; ++i) s *= 10;
  // Truncation toward zero: the floor of the magnitude scaled, scaled back.
  double p = v >= 0 ? v * s : v * -s;
  // A value so large that scaling overflows has no digits after the point
  // to cut; it is shown as it is rather than as an infinity.
  if (std::isinf(p) && std::isfinite(v)) return {n, v};
  double t = v >= 0 ? std::floor(p) / s : -std::floor(p) / s;
  return {n, t};
}

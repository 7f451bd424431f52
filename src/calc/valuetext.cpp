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

/// x rounded half to even at the place 10^k, on its exact binary value: the
/// digits of |round(x / 10^k)| without leading zeros ("0" for none), into d
/// (room for 1100); returns their count.
int S_atplace(char *d, double x, int k) {
  const double a = std::fabs(x);
  char b[1100];
  if (k <= 0) {
    const char *end = std::to_chars(b, b + sizeof b, a, std::chars_format::fixed, -k).ptr;
    int n = 0;
    for (const char *p = b; p < end; ++p)
      if (*p != '.' && (n > 0 || *p != '0')) d[n++] = *p;
    if (n == 0) d[n++] = '0';
    return n;
  }
  // Left of the point the whole part decides, and the fraction only a tie.
  const double whole = std::floor(a);
  const int n = static_cast<int>(std::to_chars(b, b + sizeof b, whole, std::chars_format::fixed, 0).ptr - b);
  const int keep = n > k ? n - k : 0;
  auto dropped = [&](int j) { return n - k + j >= 0 ? b[n - k + j] : '0'; }; // zeros before the whole part
  bool up = dropped(0) > '5';
  if (dropped(0) == '5') {
    bool beyond = a != whole;
    for (int j = 1; j < k && !beyond; ++j) beyond = dropped(j) != '0';
    up = beyond || (keep > 0 && (b[keep - 1] - '0') % 2 == 1);
  }
  int m = keep;
  std::memcpy(d, b, static_cast<size_t>(keep));
  if (up) {
    int j = m - 1;
    while (j >= 0 && d[j] == '9') d[j--] = '0';
    if (j >= 0) {
      ++d[j];
    } else {
      std::memmove(d + 1, d, static_cast<size_t>(m++));
      d[0] = '1';
    }
  }
  if (m == 0) d[m++] = '0';
  return m;
}

/// Writes the number that the n digits d stand for at the place 10^j, with
/// a minus sign where neg and not zero: zeros after them for j > 0, a point
/// before the last -j of them for j < 0.
char *S_placed(char *o, const char *d, int n, int j, bool neg) {
  const bool zero = n == 1 && d[0] == '0';
  if (neg && !zero) *o++ = '-';
  if (j >= 0) {
    std::memcpy(o, d, static_cast<size_t>(n));
    o += n;
    if (zero) return o;
    std::memset(o, '0', static_cast<size_t>(j));
    return o + j;
  }
  const int decimals = -j, whole = n > decimals ? n - decimals : 0;
  if (whole == 0) *o++ = '0';
  std::memcpy(o, d, static_cast<size_t>(whole));
  o += whole;
  *o++ = '.';
  std::memset(o, '0', static_cast<size_t>(decimals - (n - whole)));
  o += decimals - (n - whole);
  std::memcpy(o, d + whole, static_cast<size_t>(n - whole));
  return o + (n - whole);
}

} // namespace

int pairtext(char *out, double v, double u, Display d, bool digitsgiven) {
  char *o = out;
  if (!std::isfinite(v) || !std::isfinite(u) || (digitsgiven && (d.kind == Display::fixed || d.kind == Display::cut))) {
    o += valuetext(o, v, d);
    *o++ = '+';
    *o++ = '-';
    return static_cast<int>(o + valuetext(o, u, d) - out);
  }
  char vd[1100];
  int k, vn, e = 0; // the place of the last digit shown, and the power of ten of both mantissas
  bool sci = d.kind == Display::sci;
  if (!digitsgiven && u != 0) {
    k = S_significant(u, 2).exp - 1;
    vn = S_atplace(vd, v, k);
    // the exponent of the larger part, as rounded: the uncertainty's two
    // digits stand at k + 1, the value's first at vn - 1 + k
    if (sci) e = vn - 1 > 1 ? vn - 1 + k : k + 1;
  } else {
    if (d.kind == Display::sig) {
      const int x = S_significant(v, d.digits).exp;
      k = x - d.digits + 1;
      sci = x < -4 || x >= (d.digits > 4 ? d.digits : 4);
      e = sci ? x : 0;
    } else if (sci) {
      e = S_significant(v, d.digits + 1).exp;
      k = e - d.digits;
    } else {
      k = -d.digits;
    }
    vn = S_atplace(vd, v, k);
  }
  char ud[1100];
  const int un = S_atplace(ud, u, k);
  o = S_placed(o, vd, vn, k - e, v < 0);
  *o++ = '+';
  *o++ = '-';
  o = S_placed(o, ud, un, k - e, false);
  if (sci) {
    *o++ = 'e';
    o = std::to_chars(o, o + 8, e).ptr;
  }
  return static_cast<int>(o - out);
}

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

Textfault pairfault(std::string_view text, double v, double u, int &digits) {
  const size_t pm = text.find("+-");
  int vdigits, udigits;
  const Textfault vf = textfault(text.substr(0, pm), v, vdigits);
  const Textfault uf = textfault(text.substr(pm + 2), u, udigits);
  digits = vdigits > udigits ? vdigits : udigits;
  if (uf == Textfault::zeros) return uf;
  return vf == Textfault::noise || uf == Textfault::noise ? Textfault::noise : Textfault::none;
}

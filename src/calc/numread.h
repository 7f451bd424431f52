// Reading the numbers of an expression: register numbers and literals.
#pragma once
#include <climits>
#include <string_view>

inline bool isdigitchar(char c) { return c >= '0' && c <= '9'; }

/// A register number as written from the start of text: white space, then
/// the longest run of digits, which reg takes (0 for none, the largest int
/// for too many).
struct Regnum {
  int reg;
  std::string_view digits;
};
inline Regnum readregister(std::string_view text) {
  const char *p = text.data(), *end = p + text.size();
  while (p < end && (*p == ' ' || static_cast<unsigned>(*p - '\t') <= '\r' - '\t')) ++p;
  const char *from = p;
  long v = 0;
  for (; p < end && isdigitchar(*p); ++p)
    if (v <= INT_MAX) v = v * 10 + (*p - '0');
  return Regnum{v > INT_MAX ? INT_MAX : static_cast<int>(v), std::string_view(from, static_cast<size_t>(p - from))};
}

/// A decimal number from t[from..end): blanks and tabs, a sign, digits with
/// an optional fraction, an optional exponent. Anything that is not a
/// number gives 0. used, where given, receives the index after what was read.
double readliteral(const char *t, int from, int end, int *used = nullptr);

/// The decimals code of the tail after the '>' at t[i]: ".d" gives d + 1,
/// ",d" gives -(d + 1), with d 0 where no digit follows; no tail gives 0.
inline int decimalscode(const char *t, int len, int i) {
  if (i + 1 >= len || (t[i + 1] != '.' && t[i + 1] != ',')) return 0;
  int v = i + 2 < len && isdigitchar(t[i + 2]) ? t[i + 2] - '0' : 0;
  return t[i + 1] == '.' ? v + 1 : -(v + 1);
}

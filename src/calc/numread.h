// Reading the numbers of an expression: register numbers and literals.
#pragma once

inline bool isdigitchar(char c) { return c >= '0' && c <= '9'; }

/// A register number from the token start p: white space, then the longest
/// run of digits; no digits give 0, too many give the largest int. The text
/// must hold a ':' after p.
int readregister(const char *p);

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

// Reading the numbers of an expression: register numbers and literals.
#pragma once

inline bool isdigitchar(char c) { return c >= '0' && c <= '9'; }

/// A register number from the token start p: white space, then the longest
/// run of digits; no digits give 0, too many give the largest int. The text
/// must hold a ':' after p.
int readregister(const char *p);

/// A decimal number from t[from..end): blanks and tabs, a sign, digits with
/// an optional fraction, an optional exponent. Anything that is not a
/// number gives 0.
double readliteral(const char *t, int from, int end);

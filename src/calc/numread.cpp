// Reading the numbers of an expression: register numbers and literals.
#include "calc/numread.h"

#include <charconv>
#include <climits>
#include <cstdlib>

#include "common/state.h"

double readliteral(const char *t, int from, int end, int *used) {
  int i = from;
  while (i < end && (t[i] == ' ' || t[i] == '\t')) ++i;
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

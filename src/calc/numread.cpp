// Reading the numbers of an expression: register numbers and literals.
#include "calc/numread.h"

#include <charconv>
#include <cstdlib>
#include <string>

double readliteral(const char *t, int from, int end, int *used) {
  int i = from;
  while (i < end && (t[i] == ' ' || t[i] == '\t')) ++i;
  const int start = i;
  if (i < end && (t[i] == '+' || t[i] == '-')) ++i;
  while (i < end && isdigitchar(t[i])) ++i;
  if (i < end && t[i] == '.') {
    ++i;
    while (i < end && isdigitchar(t[i])) ++i;
  }
  if (i < end && (t[i] == 'E' || t[i] == 'e')) {
    int j = i + 1;
    if (j < end && (t[j] == '+' || t[j] == '-')) ++j;
    if (j < end && isdigitchar(t[j])) {
      i = j;
      while (i < end && isdigitchar(t[i])) ++i;
    }
  }
  if (used) *used = i;
  // The text was checked above, so the conversion sees only the forms
  // allowed here. A '+' is no part of what from_chars reads.
  const char *first = t + start + (start < i && t[start] == '+');
  double v = 0;
  auto r = std::from_chars(first, t + i, v);
  if (r.ec == std::errc::result_out_of_range) // to Inf or 0, as strtod rounds it
    return std::strtod(std::string(t + start, static_cast<size_t>(i - start)).c_str(), nullptr);
  return v;
}

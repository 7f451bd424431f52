// The value text of a value line: a number as its display code asks for it,
// with a fixed number of decimals (rounded or cut), in scientific notation,
// or with a number of significant digits.
#pragma once
#include <string_view>

#include "calc/numtext.h"

/// How a value is written. The decimals codes of the register language give
/// fixed and cut; formulas also have sci and sig.
struct Display {
  enum Kind : unsigned char {
    fixed, // digits decimals, rounded: 1234.57
    cut,   // digits decimals, cut toward zero: 1234.56
    sci,   // a mantissa with digits decimals and an exponent: 1.23e3
    sig,   // digits significant digits: 1230, 0.00123, 6.02e23
  };
  Kind kind = fixed;
  int digits = 2;
  bool operator==(const Display &) const = default;
};

/// The display of a decimals code of the register language: d + 1 asks for
/// d decimals rounded, -(d + 1) for d cut, and every other code for two
/// rounded.
constexpr Display codedisplay(int code) {
  if (code >= 1 && code <= 9) return {Display::fixed, code - 1};
  if (code <= -1 && code >= -9) return {Display::cut, -code - 1};
  return {Display::fixed, 2};
}

/// Writes the value text of v and returns its length; out is not terminated
/// and must have room for numtextmax bytes. Every form rounds half to even
/// on the exact binary value, and no form writes a minus sign where every
/// digit shown is zero. Fixed and cut write numtext's text. Scientific
/// writes the mantissa, 'e' and the exponent without '+' or leading zeros
/// (6.63e-34, 6.022e23, 0.00e0). Significant digits are written in fixed
/// notation while the value's decimal exponent X lies from -4 to
/// max(digits, 4) - 1, so that 1234.5678 with three is 1230 and 0.5 is
/// 0.500, and in scientific notation beyond. "Inf", "-Inf" and "NaN" for
/// what is no finite number, whatever the display.
int othertext(char *out, double v, Display d); // valuetext() of every kind but fixed
inline int valuetext(char *out, double v, Display d) {
  return d.kind == Display::fixed ? numtext(out, v, d.digits) : othertext(out, v, d); // the usual value first
}

/// The value text of v with the uncertainty u: "V+-U", or "V+-UeX" where
/// both are mantissas of the power of ten X, both with the same decimals.
/// Unless the display code gives the digits (digitsgiven), the uncertainty
/// sets them: rounded to two significant digits, with the value rounded to
/// the same place, in fixed notation (zeros for places left of the point,
/// as in 1230+-570), or for >e alone in scientific notation with the
/// exponent of the larger part. >eN and >sN round the value as for a plain one, and
/// the uncertainty to the same place; >.N and >,N write both with N
/// decimals. An uncertainty of 0 sets no digits: two decimals, or >e2.
/// Each part that is no finite number is written as a plain value is.
constexpr int pairtextmax = 1400; // two parts of up to 660 characters
int pairtext(char *out, double v, double u, Display d, bool digitsgiven);

/// What a value text says wrongly of its value: nothing, a nonzero value
/// that shows as zeros, or more significant digits than a double holds
/// (those after the 17th are noise of the binary value).
enum class Textfault { none, zeros, noise };
constexpr int doubledigits = 17;
/// Whether the text of v under d cannot have a fault, so that the usual value
/// needs no look at its text: scientific notation and significant digits
/// show a digit that is not zero and at most ten, and with n decimals a
/// value from 10^-n on shows one that is not zero, and one below 10^(16 - n)
/// at most 17 digits.
inline bool faultless(double v, Display d) {
  static constexpr double least[] = {1, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8};
  static constexpr double most[] = {1e16, 1e15, 1e14, 1e13, 1e12, 1e11, 1e10, 1e9, 1e8};
  if (d.kind == Display::sci || d.kind == Display::sig) return true;
  const double a = v < 0 ? -v : v;
  return a >= least[d.digits] && a < most[d.digits];
}
/// The fault of text, the value text of v; digits receives the count of
/// significant digits that text shows.
Textfault textfault(std::string_view text, double v, int &digits);
/// The fault of a pair's text: an uncertainty that is not zero and shows as
/// zeros, or a part that shows more digits than a double holds. A value that
/// shows as zeros beside its uncertainty is no fault: it is zero within it.
Textfault pairfault(std::string_view text, double v, double u, int &digits);

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <limits>
#include <string>

#include "calc/numtext.h"
#include "calc/qovfile.h"
#include "calc/valuetext.h"
#include "runstate.h"
#include "scan/outcome.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

std::string shown(double v, int code) {
  char out[numtextmax];
  return std::string(out, static_cast<size_t>(valuetext(out, v, codedisplay(code))));
}

struct Case {
  double v;
  int code;
  std::string text;
};

TEST(Numtext, EveryDecimalsCode) {
  const char *positive[] = {"2.79", "3", "2.8", "2.79", "2.789", "2.7890", "2.78900", "2.789000",
                            "2.7890000", "2.78900000", "2.79"};
  const char *truncated[] = {"2.79", "2", "2.7", "2.78", "2.789", "2.7890", "2.78900", "2.789000",
                             "2.7890000", "2.78900000", "2.79"};
  for (int code = 0; code <= 10; ++code) {
    EXPECT_EQ(shown(2.789, code), positive[code]) << code;
    EXPECT_EQ(shown(-2.789, code), std::string("-") + positive[code]) << code;
    EXPECT_EQ(shown(2.789, -code), truncated[code]) << -code;
    EXPECT_EQ(shown(-2.789, -code), std::string("-") + truncated[code]) << -code;
  }
  EXPECT_EQ(shown(2.789, 11), "2.79");
  EXPECT_EQ(shown(2.789, -11), "2.79");
}

TEST(Numtext, RoundingAndTruncation) {
  const Case cases[] = {
      // A tie goes to the even digit, on the exact binary value.
      {2.5, 1, "2"},          {3.5, 1, "4"},          {0.125, 3, "0.12"},
      {0.375, 3, "0.38"},     {1234.5, 1, "1234"},    {1235.5, 1, "1236"},
      {2.675, 3, "2.67"},     {0.5, 1, "0"},          {-0.5, 1, "0"},
      {-1.5, 1, "-2"},
      // Truncation goes toward zero, after the product is rounded to double.
      {0.29, -3, "0.28"},     {1234.5, -1, "1234"},   {-1234.5, -1, "-1234"},
      {-0.009, -3, "0.00"},   {0.999999999, -9, "0.99999999"},
      // No minus sign when every digit shown is zero.
      {-0.001, 0, "0.00"},    {-0.4, 1, "0"},         {-0.0, 0, "0.00"},
      {-0.0, -3, "0.00"},     {-1e-300, 9, "0.00000000"},
      {inf, 0, "Inf"},        {-inf, 5, "-Inf"},      {inf, -3, "Inf"},
      {std::nan(""), 0, "NaN"}, {-std::nan(""), -2, "NaN"},
      {1e20, 0, "100000000000000000000.00"},
      {1e20, -9, "100000000000000000000.00000000"},
      {-1e20, 1, "-100000000000000000000"},
      // Scaling the largest values would overflow; they have no digits to cut.
      {-1.7976931348623157e308, -2,
       "-179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368.0"},
      {5e-324, 9, "0.00000000"},
  };
  for (const Case &c : cases) EXPECT_EQ(shown(c.v, c.code), c.text) << c.v << " code " << c.code;
  EXPECT_EQ(shown(1e308, -9), shown(1e308, 9));
}

class Valueline : public RunState {};

TEST_F(Valueline, FormAndCode) {
  showvalue(3.14159, codedisplay(3), Place{});
  showvalue(3.14159, codedisplay(-1), Place{});
  showvalue(6.62607015e-34, Display{Display::sci, 2}, Place{});
  qovfileempty();
  EXPECT_EQ(text(qovfile), "\\def\\@qov@tmp{3.14}\\or%\n\\def\\@qov@tmp{3}\\or%\n\\def\\@qov@tmp{6.63e-34}\\or%\n"
                           "\\def\\@qov@tmp{}\\or%\n");
  EXPECT_EQ(text(diagout), "");
}

// A value whose text hides it, or shows digits that no double holds, is
// written all the same, with a warning that says how to show it.
TEST_F(Valueline, WarnsWhereTheTextMisleads) {
  showvalue(6.62607015e-34, codedisplay(9), Place{});
  showvalue(-0.004, codedisplay(-3), Place{}, 5, "5:>,2");
  showvalue(6.02214076e23, codedisplay(1), Place{});
  showvalue(1e9, codedisplay(9), Place{}, 7, "7:>.8");
  // none: a true zero, Inf, 17 digits, and what scientific notation shows
  showvalue(0.0, codedisplay(9), Place{});
  showvalue(-0.0, Display{Display::sig, 3}, Place{});
  showvalue(std::numeric_limits<double>::infinity(), codedisplay(9), Place{});
  showvalue(123456789.12345678, codedisplay(9), Place{});
  showvalue(6.62607015e-34, Display{Display::sci, 9}, Place{});
  EXPECT_EQ(text(diagout),
            "zembu: warning: the value 6.62607e-34 prints as '0.00000000': write the display code >e2 or >s3 for "
            "scientific notation\n"
            "zembu: warning: register 5 holds -0.004, which prints as '0.00', in '\\qov{5:>,2}': a formula shows it "
            "in scientific notation, \\qovf{r5 >e2}\n"
            "zembu: warning: the value prints as '602214075999999987023872', 24 significant digits where a number "
            "holds 17: write the display code >e or >s for scientific notation\n"
            "zembu: warning: register 7 prints as '1000000000.00000000', 18 significant digits where a number holds "
            "17, in '\\qov{7:>.8}': a formula shows it in scientific notation, \\qovf{r7 >e}\n");
  EXPECT_EQ(warningcount, 4);
}

} // namespace

namespace {

double S_scale(int n) {
  double s = 1;
  while (n-- > 0) s *= 10;
  return s;
}

/// The exact general conversion, with the sign dropped where every digit is zero.
std::string reference(double v, int n) {
  char buf[numtextmax];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, n);
  std::string s(buf, r.ptr);
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s = s.substr(1);
  return s;
}

// The number text must agree with an exact general conversion on every
// value, not only on the ones written down above.
TEST(Numtext, AgreesWithExactConversion) {
  std::mt19937_64 rng(12345);
  for (int i = 0; i < 200000; ++i) {
    double v;
    switch (i % 4) {
    case 0: v = std::bit_cast<double>(rng()); break;                      // any bit pattern
    case 1: v = static_cast<double>(static_cast<int64_t>(rng() % 2000001) - 1000000) / 1000; break;
    case 2: v = std::ldexp(static_cast<double>(rng() % 1000000), -static_cast<int>(rng() % 60)); break;
    default: v = (static_cast<double>(rng() % 100000) + 0.5) / S_scale(static_cast<int>(rng() % 9)); break;
    }
    if (!std::isfinite(v)) continue;
    int n = static_cast<int>(rng() % 9);
    char out[numtextmax];
    std::string got(out, static_cast<size_t>(numtext(out, v, n)));
    ASSERT_EQ(got, reference(v, n)) << std::hexfloat << v << " n=" << n;
  }
}

// Values with 1 to 63 fraction bits take a path of their own: exact ties
// (an odd number over 2^(n+1)), full 53-bit significands at every binary
// point, and fractions that round up into the whole part.
TEST(Numtext, FractionBitsAgreeWithExactConversion) {
  std::mt19937_64 rng(777);
  for (int i = 0; i < 300000; ++i) {
    int n = static_cast<int>(rng() % 9);
    double v;
    switch (i % 3) {
    case 0: { // a tie at n digits
      uint64_t odd = (rng() >> (11 + rng() % 50)) | 1;
      v = std::ldexp(static_cast<double>(odd), -(n + 1));
      break;
    }
    case 1: { // 53 significant bits, 1 to 63 of them after the point
      uint64_t m = (rng() >> 11) | (uint64_t{1} << 52);
      v = std::ldexp(static_cast<double>(m), -static_cast<int>(1 + rng() % 63));
      break;
    }
    default: { // just below or at a carry into the whole part
      double whole = static_cast<double>(rng() % 100000);
      double below = 0.5 / S_scale(n);
      v = whole + 1 - below * (1 + std::ldexp(static_cast<double>(static_cast<int>(rng() % 9) - 4), -40));
      break;
    }
    }
    if (rng() & 1) v = -v;
    char out[numtextmax];
    std::string got(out, static_cast<size_t>(numtext(out, v, n)));
    ASSERT_EQ(got, reference(v, n)) << std::hexfloat << v << " n=" << n;
  }
}

} // namespace

#include <cmath>
#include <limits>
#include <string>

#include "calc/numtext.h"
#include "calc/qovfile.h"
#include "runstate.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

std::string shown(double v, int code) {
  Shown s = shownvalue(v, code);
  char out[numtextmax];
  return std::string(out, static_cast<size_t>(numtext(out, s.value, s.digits)));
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
  qovout[3] = 3.14159;
  pointposition = 3;
  qovfileout(3);
  pointposition = -1;
  qovfileout(3);
  qovfileempty();
  EXPECT_EQ(text(qovfile), "\\def\\@qov@tmp{3.14}\\or%\n\\def\\@qov@tmp{3}\\or%\n\\def\\@qov@tmp{}\\or%\n");
  EXPECT_EQ(pointposition, -1);
}

} // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/valuetext.h"

namespace {

struct Textcase {
  double v;
  Display::Kind kind;
  int digits;
  const char *text;
};

#include "valuetext_cases.inc"

std::string text(double v, Display d) {
  char out[numtextmax];
  return std::string(out, static_cast<size_t>(valuetext(out, v, d)));
}

// Every display against texts made from the exact decimal value of each
// double by another program.
TEST(Valuetext, AgreesWithExactDecimals) {
  for (const Textcase &c : textcases)
    EXPECT_EQ(text(c.v, Display{c.kind, c.digits}), c.text)
        << std::hexfloat << c.v << " kind " << int(c.kind) << " digits " << c.digits;
}

// The faults a value text can have, as the warnings name them.
TEST(Valuetext, Faults) {
  struct Case {
    double v;
    Display d;
    Textfault fault;
    int digits;
  };
  const Display two{Display::fixed, 2}, cut8{Display::cut, 8};
  const Case cases[] = {
      {6.62607015e-34, two, Textfault::zeros, 0},
      {-0.004, two, Textfault::zeros, 0},
      {0.009, {Display::cut, 2}, Textfault::zeros, 0},
      {0.0049, two, Textfault::zeros, 0},
      {0.005, two, Textfault::none, 1}, // the double lies above the half: 0.01
      {0.0051, two, Textfault::none, 1},
      {0.0, two, Textfault::none, 0},
      {-0.0, two, Textfault::none, 0},
      {6.02214076e23, {Display::fixed, 0}, Textfault::noise, 24},
      {999999999999.0, cut8, Textfault::noise, 20},
      {99999999.99999999, cut8, Textfault::none, 16},
      {12345678901234567.0, {Display::fixed, 0}, Textfault::none, 17},
      {123456789012345678.0, {Display::fixed, 0}, Textfault::noise, 18},
      {INFINITY, two, Textfault::none, 0},
      {NAN, two, Textfault::none, 0},
      {6.62607015e-34, {Display::sci, 9}, Textfault::none, 10},
      {6.02214076e23, {Display::sig, 9}, Textfault::none, 9},
  };
  for (const Case &c : cases) {
    const std::string t = text(c.v, c.d);
    int digits;
    EXPECT_EQ(textfault(t, c.v, digits), c.fault) << c.v << " as " << t;
    EXPECT_EQ(digits, c.digits) << c.v << " as " << t;
    // Where faultless() passes a value by, its text has no fault.
    if (faultless(c.v, c.d)) {
      EXPECT_EQ(c.fault, Textfault::none) << c.v << " as " << t;
    }
  }
}

// faultless() lets the usual value pass without a look at its text; it
// must never pass one whose text has a fault, at every power of ten and
// just below and above it.
TEST(Valuetext, FaultlessNeverHidesAFault) {
  for (int kind = Display::fixed; kind <= Display::cut; ++kind)
    for (int n = 0; n <= 8; ++n)
      for (int e = -12; e <= 20; ++e)
        for (double f : {0.49999999, 0.5, 0.9999999999, 1.0, 1.0000001, 9.9999999999}) {
          const double v = f * std::pow(10.0, e);
          const Display d{static_cast<Display::Kind>(kind), n};
          int digits;
          if (faultless(v, d)) {
            EXPECT_EQ(textfault(text(v, d), v, digits), Textfault::none) << v << " n " << n;
          }
        }
}

} // namespace

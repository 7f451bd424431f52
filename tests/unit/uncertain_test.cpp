#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calc/formula.h"
#include "calc/valuetext.h"

namespace {

struct Unsurecase {
  const char *text;
  double value, uncertainty;
  bool uncertain;
};
struct Pairtextcase {
  double value, uncertainty;
  Display::Kind kind;
  int digits;
  bool given;
  const char *text;
};

#include "uncertain_cases.inc"

/// Names and registers as the test cases start with them: those that
/// uncertain_cases.py sets, by a formula.
class Uncertain : public ::testing::Test {
protected:
  double regs[nregisters] = {};
  bool regset[nregisters] = {};
  Filespot unread[nregisters];
  Nametable names;

  void SetUp() override {
    names.clear();
    std::fill(std::begin(regs), std::end(regs), 0.0);
    std::fill(std::begin(regset), std::end(regset), false);
    run(unsuresetup);
  }
  Bank bank() { return Bank{regs, regset, unread, &names}; }

  /// Computes a formula that must be accepted; its warnings joined.
  Formularesult run(const std::string &text, std::string *warnings = nullptr) {
    Formularesult r;
    Note err;
    EXPECT_TRUE(evalformula(text, bank(), r, err)) << text << ": " << err.at << " " << err.msg;
    if (warnings) {
      warnings->clear();
      for (const Note &n : r.warnings) *warnings += (warnings->empty() ? "" : " | ") + n.msg;
    }
    return r;
  }
  Note failure(const std::string &text) {
    Formularesult r;
    Note err;
    EXPECT_FALSE(evalformula(text, bank(), r, err)) << text;
    return err;
  }
  /// A name's value and uncertainty, as a later formula reads them.
  std::pair<double, double> read(const std::string &name) {
    Formularesult r = run(name);
    return {r.value, r.uncertain ? r.uncertainty : -1};
  }
};

TEST_F(Uncertain, PropagatedAsTheUncertaintiesPackageComputes) {
  for (const Unsurecase &c : unsurevalues) {
    SetUp(); // every row from the same names
    const Formularesult r = run(c.text);
    EXPECT_NEAR(r.value, c.value, 1e-15 + 1e-13 * std::fabs(c.value)) << c.text;
    EXPECT_EQ(r.uncertain, c.uncertain) << c.text;
    EXPECT_NEAR(r.uncertainty, c.uncertainty, 1e-15 + 1e-9 * c.uncertainty) << c.text;
  }
}

TEST_F(Uncertain, PairTextsAsComputedIndependently) {
  for (const Pairtextcase &c : pairtexts) {
    char out[pairtextmax];
    const int n = pairtext(out, c.value, c.uncertainty, Display{c.kind, c.digits}, c.given);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.text)
        << c.value << " +- " << c.uncertainty << " kind " << int(c.kind) << " digits " << c.digits << " given "
        << c.given;
  }
}

// A name keeps the parts of its uncertainty, so that a later formula that
// reads it is correlated with it exactly; a plain value set on it later
// drops them.
TEST_F(Uncertain, NamesKeepTheirCorrelations) {
  run("x = a * 2;");
  run("y = x + b;");
  Formularesult r = run("y - x - b");
  EXPECT_TRUE(r.uncertain);
  EXPECT_EQ(r.value, 0);
  EXPECT_EQ(r.uncertainty, 0);
  EXPECT_EQ(run("x - 2 * a").uncertainty, 0);
  EXPECT_DOUBLE_EQ(run("x / a").uncertainty, 0);
  // each '+-' computed is an input of its own, in every formula
  run("p = 1 +- 0.3;");
  run("q = 1 +- 0.4;");
  EXPECT_DOUBLE_EQ(run("p - q").uncertainty, 0.5);
  run("a = 7;");
  EXPECT_EQ(read("a"), std::make_pair(7.0, -1.0));
  EXPECT_DOUBLE_EQ(read("x").second, 0.2) << "x keeps what a was";
}

// A tabularx pass puts a name back with the parts of its uncertainty; the
// parts of a value a name no longer holds are given up, but only where no
// pass can put them back.
TEST_F(Uncertain, TabularxPassPutsBackUncertainties) {
  auto parts = [&](const char *name) { return names.slots[static_cast<size_t>(names.find(name))].unc; };
  const int before = parts("a");
  const size_t mark = names.save();
  run("a = 5 +- 1; b = 9; n = L * 2;");
  EXPECT_FALSE(names.uncertain[static_cast<size_t>(before)].empty()) << "a pass may put them back";
  names.restore(mark);
  EXPECT_EQ(read("a"), std::make_pair(2.0, 0.1));
  EXPECT_EQ(read("b"), std::make_pair(3.0, 0.2));
  EXPECT_EQ(failure("n").msg, "unknown name 'n': no formula before this one sets it");
  EXPECT_EQ(run("a - a").uncertainty, 0) << "the input of a is the one from before the pass";
  names.release();
  run("a = a * 2;");
  EXPECT_TRUE(names.uncertain[static_cast<size_t>(before)].empty()) << "no pass can put them back";
  EXPECT_EQ(read("a"), std::make_pair(4.0, 0.2));
}

TEST_F(Uncertain, Errors) {
  struct Case {
    const char *text;
    int at;
    const char *msg;
  };
  const std::string nobefore = "'+-' has no value before it: a value with an uncertainty is written value +- "
                               "uncertainty, as in 0.750 +- 0.002";
  const Case cases[] = {
      {"+- 1", 0, nobefore.c_str()},
      {"x = 2 * +- 1", 8, nobefore.c_str()},
      {"(+-1)", 1, nobefore.c_str()},
      {"2 +- -0.1", 5, "the uncertainty -0.1 is negative: an uncertainty is zero or more"},
      {"2 +- (1 - 3) * 0.5", 5, "the uncertainty -1 is negative: an uncertainty is zero or more"},
      {"2 +- 1/0", 5, "the uncertainty after '+-' is Inf: an uncertainty is a number, zero or more"},
      {"2 +- 0/0", 5, "the uncertainty after '+-' is NaN: an uncertainty is a number, zero or more"},
      {"2 +- a", 5, "the uncertainty after '+-' has an uncertainty itself: write unc(...) for its size"},
      {"2 +-", 4, "a value is missing after '-'"},
      {"r5 = 1 +- 0.1", 0,
       "register 5 holds plain numbers, not a value with an uncertainty: write r5 = val(...) to keep the value "
       "alone"},
      {"x = 1; r7 = a - a", 7,
       "register 7 holds plain numbers, not a value with an uncertainty: write r7 = val(...) to keep the value "
       "alone"},
      // a mistake after an uncertainty is found by the reading that carries it
      {"L * 2 + zz", 8, "unknown name 'zz': no formula before this one sets it"},
  };
  for (const Case &c : cases) {
    Note err = failure(c.text);
    EXPECT_EQ(err.at, c.at) << c.text;
    EXPECT_EQ(err.msg, c.msg) << c.text;
  }
  EXPECT_FALSE(regset[5] || regset[7]) << "a failed formula stores nothing";
  EXPECT_EQ(names.find("x"), -1);
}

// Where a function has no slope, what is taken instead is told.
TEST_F(Uncertain, FunctionsWithoutASlope) {
  struct Case {
    const char *text;
    double uncertainty; // -1: none
    const char *warnings;
  };
  const Case cases[] = {
      {"floor(2.95 +- 0.1)", -1,
       "'floor' steps within the uncertainty of its argument, 2.95 +- 0.1: its result 2 carries no uncertainty, "
       "as between its steps"},
      {"floor(2.5 +- 0.1)", -1, ""},
      {"round(L, 2)", -1, ""},
      {"round(L, 3)", -1,
       "'round' steps within the uncertainty of its argument, 0.75 +- 0.002: its result 0.75 carries no "
       "uncertainty, as between its steps"},
      {"ceil(2 +- 0)", -1, ""},
      {"min(1 +- 0.1, 1 +- 0.2)", 0.1,
       "'min' has arguments with different uncertainties that tie at 1: the first one's uncertainty is taken"},
      {"max(a, a, 1)", 0.1, ""},
      {"sd(1 +- 0.1, 1 +- 0.1)", 0, "'sd' of equal values has no slope: its uncertainty is taken as 0"},
      {"sd(a, a)", 0, ""},
      {"sqrt(0 +- 0.1)", INFINITY,
       "the uncertainty is Inf: a function has no finite slope where it is taken (as sqrt at 0)"},
      {"abs(0 +- 0.1)", 0.1, ""},
  };
  for (const Case &c : cases) {
    std::string w;
    Formularesult r = run(c.text, &w);
    EXPECT_EQ(r.uncertain, c.uncertainty >= 0) << c.text;
    if (c.uncertainty >= 0) {
      EXPECT_DOUBLE_EQ(r.uncertainty, c.uncertainty) << c.text;
    }
    EXPECT_EQ(w, c.warnings) << c.text;
  }
}

// A formula without an uncertainty computes as before: "+ -" with a blank is
// a plus and a minus sign, and the display codes give their digits.
TEST_F(Uncertain, PlainFormulasAndDisplayCodes) {
  EXPECT_FALSE(run("c + -1").uncertain);
  EXPECT_EQ(run("c + -1").value, 3);
  EXPECT_TRUE(run("c +-1").uncertain);
  EXPECT_EQ(run("c +-1").value, 4);
  struct Case {
    const char *text;
    bool digitsgiven;
  };
  for (const Case &c : {Case{"a", false}, Case{"a >", false}, Case{"a >e", false}, Case{"a >e2", true},
                        Case{"a >s", true}, Case{"a >.", true}, Case{"a >,1", true}, Case{"a > . 3", true}})
    EXPECT_EQ(run(c.text).digitsgiven, c.digitsgiven) << c.text;
}

} // namespace

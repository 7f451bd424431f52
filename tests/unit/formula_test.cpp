#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "calc/formula.h"
#include "calc/nearname.h"

namespace {

struct Envname {
  const char *name;
  double value;
};
struct Envreg {
  int reg;
  double value;
};
struct Valuecase {
  const char *text;
  double want;
  int ulps;
  double abstol;
  const char *warnings; // joined by " | "
};

#include "formula_cases.inc"

/// A register bank and a name table as the test cases start with them.
class Formulas : public ::testing::Test {
protected:
  double regs[nregisters] = {};
  bool regset[nregisters] = {};
  Nametable names;

  /// A fresh state: no row of a table may see what an earlier row set.
  void SetUp() override {
    names.clear();
    std::fill(std::begin(regs), std::end(regs), 0.0);
    std::fill(std::begin(regset), std::end(regset), false);
    std::fill(std::begin(unread), std::end(unread), Filespot{});
    for (const Envname &n : formulanames) set(n.name, n.value);
    for (const Envreg &r : formularegs) {
      regs[r.reg] = r.value;
      regset[r.reg] = true;
    }
  }
  void set(const char *name, double v) {
    Nametable::Slot &s = names.slots[static_cast<size_t>(names.add(name))];
    s.value = v;
    s.state = Nametable::set;
  }
  double value(const char *name) const { return names.slots[static_cast<size_t>(names.find(name))].value; }
  Nametable::State state(const char *name) const {
    int i = names.find(name);
    return i < 0 ? Nametable::unset : names.slots[static_cast<size_t>(i)].state;
  }

  Bank bank() { return Bank{regs, regset, unread, &names}; }
  Filespot unread[nregisters];

  /// Computes a formula that must be accepted; the warnings joined.
  double run(const std::string &text, std::string *warnings = nullptr, Formularesult *out = nullptr) {
    Formularesult r;
    Note err;
    EXPECT_TRUE(evalformula(text, bank(), r, err)) << text << ": " << err.at << " " << err.msg;
    if (warnings) {
      warnings->clear();
      for (const Note &n : r.warnings) *warnings += (warnings->empty() ? "" : " | ") + n.msg;
    }
    if (out) *out = r;
    return r.value;
  }
  /// A formula that must fail: its fault.
  Note failure(const std::string &text) {
    Formularesult r;
    Note err;
    EXPECT_FALSE(evalformula(text, bank(), r, err)) << text;
    EXPECT_TRUE(r.warnings.empty()) << text << ": no warnings about a formula without effect";
    return err;
  }
};

double ulp(double x) {
  x = std::fabs(x);
  return std::nextafter(x, INFINITY) - x;
}

TEST_F(Formulas, ValuesComputedIndependently) {
  for (const Valuecase &c : formulavalues) {
    SetUp(); // every row from the same names and registers
    std::string warnings;
    double got = run(c.text, &warnings);
    if (std::isnan(c.want)) EXPECT_TRUE(std::isnan(got)) << c.text << " gives " << got;
    else if (std::isinf(c.want)) EXPECT_EQ(got, c.want) << c.text;
    else
      EXPECT_LE(std::fabs(got - c.want), std::max(c.ulps * ulp(c.want), c.abstol))
          << c.text << " gives " << got << ", not " << c.want;
    EXPECT_EQ(warnings, c.warnings) << c.text;
  }
}

TEST_F(Formulas, Errors) {
  // A failed formula and a name whose setting was undone by a tabularx pass.
  names.slots[static_cast<size_t>(names.add("bad"))].state = Nametable::failed;
  names.add("gone");
  struct Case {
    std::string_view text;
    int at;
    const char *msg;
  };
  const std::string longtext(formulalen + 1, '1');
  const std::string deep = std::string(300, '(') + "1" + std::string(300, ')');
  std::string signs;
  for (int k = 0; k < 300; ++k) signs += "- ";
  signs += "1";
  std::string powers = "2", calls;
  for (int k = 0; k < 300; ++k) powers += "^2";
  for (int k = 0; k < 300; ++k) calls += "abs(";
  calls += "1" + std::string(300, ')');
  const Case cases[] = {
      // the shape of a formula
      {"", 0, "the formula is empty"},
      {" \n\t", 3, "the formula is empty"},
      {"(1 + 2", 0, "'(' is never closed: a ')' is missing"},
      {"2 * (3 + (4 - 1)", 4, "'(' is never closed: a ')' is missing"},
      {"sqrt(2", 4, "'(' is never closed: a ')' is missing"},
      {"(1 + 2; x = 1", 0, "'(' is never closed: a ')' is missing"},
      {"(1 + 2 >.2", 0, "'(' is never closed: a ')' is missing"},
      {"1 + 2)", 5, "')' has no '(' to close"},
      {"(1))", 3, "')' has no '(' to close"},
      {")", 0, "a value is missing before ')'"},
      {"()", 1, "a value is missing after '('"},
      {"1 +", 3, "a value is missing after '+'"},
      {"1 + * 2", 4, "a value is missing after '+'"},
      {"2 ** 3", 3, "a value is missing after '*'"},
      {"* 2", 0, "a value is missing before '*'"},
      {"x =", 3, "a value is missing after '='"},
      {"x = 1;; y = 2", 6, "a value is missing after ';'"},
      {"x = 1; >.2", 7, "a value is missing after ';'"},
      {">.2", 0, "a value is missing before '>'"},
      {"min()", 4, "a value is missing after '('"},
      {"2 x", 2, "an operator is missing before 'x' (write * for a product)"},
      {"2x", 1, "an operator is missing before 'x' (write * for a product)"},
      {"2 pi", 2, "an operator is missing before 'pi' (write * for a product)"},
      {"2(3)", 1, "an operator is missing before '(' (write * for a product)"},
      {"(1)(2)", 3, "an operator is missing before '(' (write * for a product)"},
      {"(1 2)", 3, "an operator is missing before '2' (write * for a product)"},
      {"1.2.3", 3, "unexpected character '.'"},
      {"1 # 2", 2, "unexpected character '#'"},
      {"#", 0, "unexpected character '#'"},
      {"_x = 1", 0, "unexpected character '_'"},
      {std::string_view("1 + \0 2", 7), 4, "unexpected character '?'"},
      {"1 + \xff", 4, "unexpected character '\xff'"},
      {"(1, 2)", 2, "',' separates the arguments of a function, and stands outside any here"},
      {"1 + 2 = x", 6, "'=' may only follow the name that a statement sets, at its start"},
      {"a = L = 3", 6, "'=' may only follow the name that a statement sets, at its start"},
      {"\\pi * 2", 0, "'\\pi' is a TeX command: write names in a formula without a backslash"},
      {"2\\pi", 1, "'\\pi' is a TeX command: write names in a formula without a backslash"},
      {"2 \xcf\x80", 2, "write pi for '\xcf\x80'"},
      {"2 \xc3\x97 3", 2, "write * for '\xc3\x97'"},
      {"x = 2 >.3;", 9, "unexpected text after the display code: ';' (a display code is '>', then '.', ',', 'e' or 's' and one digit)"},
      {"x = 2 > 3", 8, "unexpected text after the display code: '3' (a display code is '>', then '.', ',', 'e' or 's' and one digit)"},
      {"x = 2 >.12", 9, "unexpected text after the display code: '2' (a display code is '>', then '.', ',', 'e' or 's' and one digit)"},
      {"x = 2 >= 3", 7, "unexpected text after the display code: '= 3' (a display code is '>', then '.', ',', 'e' or 's' and one digit)"},
      {"x = 2 >e12", 9, "unexpected text after the display code: '2' (a display code is '>', then '.', ',', 'e' or 's' and one digit)"},
      {"x = 2 >s0", 8, "'>s0' shows no digit: significant digits are 1 to 9"},
      {"x = 2 > s % none\n 0", 18, "'>s0' shows no digit: significant digits are 1 to 9"},
      {"x = 2 >x", 7, "unexpected text after the display code: 'x' (a display code is '>', then '.', ',', 'e' or 's' and one digit)"},
      {longtext, formulalen, "the formula is longer than 1048576 characters"},
      {deep, 257, "the formula nests more than 256 deep (parentheses, signs, powers and calls inside one another)"},
      {signs, 514, "the formula nests more than 256 deep (parentheses, signs, powers and calls inside one another)"},
      {powers, 514, "the formula nests more than 256 deep (parentheses, signs, powers and calls inside one another)"},
      {calls, 1028, "the formula nests more than 256 deep (parentheses, signs, powers and calls inside one another)"},
      // comments end at the end of their line, and hold nothing of the formula
      {"1 + % 2\n", 8, "a value is missing after '+'"},
      {"1 + % 2 \n * 3", 10, "a value is missing after '+'"},
      {"(1 % )\n", 0, "'(' is never closed: a ')' is missing"},
      // names
      {"lenght * 2", 0, "unknown name 'lenght': no formula before this one sets it (did you mean 'length'?)"},
      {"Lenght", 0, "unknown name 'Lenght': no formula before this one sets it (did you mean 'length'?)"},
      {"l * 2", 0, "unknown name 'l': no formula before this one sets it (did you mean 'L'?)"},
      {"PI", 0, "unknown name 'PI': no formula before this one sets it (did you mean 'pi'?)"},
      {"Rate", 0, "unknown name 'Rate': no formula before this one sets it (did you mean 'Rate2'?)"},
      {"zzz + 1", 0, "unknown name 'zzz': no formula before this one sets it"},
      {"h", 0, "unknown name 'h': no formula before this one sets it"},
      {"gone * 2", 0, "unknown name 'gone': no formula before this one sets it"},
      {"speed = 2; 3 * sped", 15, "unknown name 'sped': no formula before this one sets it (did you mean 'speed'?)"},
      {"y = y + 1", 4, "'y' is used before it is set"},
      {"a = b; b = 2", 4, "'b' is used before it is set"},
      {"bad + 1", 0, "'bad' has no value: the formula that sets it failed"},
      {"bad = bad + 1", 6, "'bad' has no value: the formula that sets it failed"},
      {"pi = 3", 0, "'pi' is a constant and cannot be set"},
      {"e = 3", 0, "'e' is a constant and cannot be set"},
      {"sin = 3", 0, "'sin' is a function and cannot be set"},
      {"r401 = 1", 0, "register 401 is out of range (r0 to r400)"},
      {"1 + r401", 4, "register 401 is out of range (r0 to r400)"},
      {"r99999999999", 0, "register 99999999999 is out of range (r0 to r400)"},
      // functions
      {"sqr(2)", 0, "unknown function 'sqr' (did you mean 'sqrt'?)"},
      {"Sin(2)", 0, "unknown function 'Sin' (did you mean 'sin'?)"},
      {"log(2)", 0, "unknown function 'log': write ln for the natural logarithm, log10 for base 10"},
      {"foo(2)", 0, "unknown function 'foo' (the functions are sqrt, exp, ln, log10, sin, cos, tan, asin, acos, atan, abs, min, max, round, floor, ceil, sum, mean, sd, val, unc)"},
      {"g(2)", 0, "'g' is not a function (write g*(...) for a product)"},
      {"pi (2)", 0, "'pi' is not a function (write pi*(...) for a product)"},
      {"r1(2)", 0, "'r1' is not a function (write r1*(...) for a product)"},
      {"sin + 1", 0, "'sin' is a function: write sin(...)"},
      {"sqrt(1, 2)", 0, "'sqrt' takes 1 argument, not 2"},
      {"1 + abs(1, 2, 3)", 4, "'abs' takes 1 argument, not 3"},
      {"round(1, 2, 3)", 0, "'round' takes 1 or 2 arguments, not 3"},
      {"sd(4)", 0, "'sd' takes at least 2 arguments, not 1"},
      {"floor(1, 2)", 0, "'floor' takes 1 argument, not 2"},
      {"mean()", 5, "a value is missing after '('"},
      {"sum + 1", 0, "'sum' is a function: write sum(...)"},
      {"means(2)", 0, "unknown function 'means' (did you mean 'mean'?)"},
      {"deg(2)", 0, "'deg' is not a function (write deg*(...) for a product)"},
      {"Deg", 0, "unknown name 'Deg': no formula before this one sets it (did you mean 'deg'?)"},
      {"round(2.5, L)", 11, "the decimals of 'round' must be written as a whole number from 0 to 8"},
      {"round(2.5, 9)", 11, "the decimals of 'round' must be written as a whole number from 0 to 8"},
      {"round(2.5, 1.5)", 11, "the decimals of 'round' must be written as a whole number from 0 to 8"},
      {"round(2.5, 1 + 1)", 11, "the decimals of 'round' must be written as a whole number from 0 to 8"},
      {"round(2.5, -1)", 11, "the decimals of 'round' must be written as a whole number from 0 to 8"},
  };
  for (const Case &c : cases) {
    const size_t before = names.slots.size();
    Note err = failure(std::string(c.text));
    EXPECT_EQ(err.at, c.at) << c.text;
    EXPECT_EQ(err.msg, c.msg) << c.text;
    EXPECT_EQ(names.slots.size(), before) << c.text << ": a failed formula adds no name";
  }
}

TEST_F(Formulas, ShownValueAndDisplayCode) {
  struct Case {
    const char *text;
    bool shown;
    Display display;
    int displayat;
    const char *target; // the name the last statement sets
  };
  const Display two{Display::fixed, 2};
  const Case cases[] = {
      {"x = 2", true, two, -1, "x"},
      {"x = 2 >.3", true, {Display::fixed, 3}, 6, "x"},
      {"x = 2>,2", true, {Display::cut, 2}, 5, "x"},
      {"x = 2 >", true, two, 6, "x"},
      {"x = 2 >.", true, {Display::fixed, 0}, 6, "x"},
      {"x = 2 >,", true, {Display::cut, 0}, 6, "x"},
      {"x = 2 >.0", true, {Display::fixed, 0}, 6, "x"},
      {"x = 2 >.9", true, two, 6, "x"},
      {"x = 2 >,9", true, two, 6, "x"},
      {"x = 2 >.3 \n", true, {Display::fixed, 3}, 6, "x"},
      // scientific notation and significant digits, with their defaults
      {"x = 2 >e2", true, {Display::sci, 2}, 6, "x"},
      {"x = 2 >e", true, {Display::sci, 2}, 6, "x"},
      {"x = 2 >e0", true, {Display::sci, 0}, 6, "x"},
      {"x = 2 >e9", true, {Display::sci, 9}, 6, "x"},
      {"x = 2 >s4", true, {Display::sig, 4}, 6, "x"},
      {"x = 2 >s", true, {Display::sig, 3}, 6, "x"},
      {"x = 2 >s1", true, {Display::sig, 1}, 6, "x"},
      // blanks, line ends and comments inside the display code
      {"x > .2", true, {Display::fixed, 2}, 2, ""},
      {"x = 2 > e 3", true, {Display::sci, 3}, 6, "x"},
      {"x = 2 > ,\n 1 ", true, {Display::cut, 1}, 6, "x"},
      {"x = 2 > % scientific\n s 4 % four digits", true, {Display::sig, 4}, 6, "x"},
      {"x = 2;", false, two, -1, "x"},
      {"x = 2 ;  ", false, two, -1, "x"},
      {"x = 2; y = 3", true, two, -1, "y"},
      {"x = 2; y = 3;", false, two, -1, "y"},
      {"x = 2; 3 >,0", true, {Display::cut, 0}, 9, ""},
      {"2 * 3", true, two, -1, ""},
      {"r5 = 2 >.1", true, {Display::fixed, 1}, 7, "r5"},
      {"\n  x\n =\n 2\n", true, two, -1, "x"},
      {"x % the length\n = 2 % metres\n", true, two, -1, "x"},
  };
  for (const Case &c : cases) {
    SetUp();
    names.add("x"); // read by "x > .2"
    set("x", 1);
    Formularesult f;
    run(c.text, nullptr, &f);
    EXPECT_EQ(f.shown, c.shown) << c.text;
    EXPECT_TRUE(f.display == c.display) << c.text << ": kind " << int(f.display.kind) << " digits " << f.display.digits;
    EXPECT_EQ(f.displayat, c.displayat) << c.text;
    std::string target = f.targetat < 0 ? "" : std::string(c.text + f.targetat, static_cast<size_t>(f.targetlen));
    EXPECT_EQ(target, c.target) << c.text;
  }
}

TEST_F(Formulas, NamesAndRegistersPersistAcrossFormulas) {
  run("a = 2;");
  EXPECT_EQ(state("a"), Nametable::set);
  EXPECT_EQ(run("b = a * 3"), 6);
  EXPECT_EQ(value("b"), 6);
  // The statements of one formula run in order; a name read before its own
  // statement sets it holds its earlier value.
  EXPECT_EQ(run("a = 2; b = a + 1; a = b * a"), 6);
  EXPECT_EQ(value("a"), 6);
  EXPECT_EQ(run("a = a + 1"), 7);
  // Registers are the register language's, both ways.
  run("r5 = 2.5;");
  EXPECT_EQ(regs[5], 2.5);
  EXPECT_TRUE(regset[5]);
  regs[9] = 4;
  regset[9] = true;
  EXPECT_EQ(run("r5 * r9"), 10);
  EXPECT_EQ(run("r09 + r009"), 8);
  // Values are stored as doubles: 1E16 + 1 is no double.
  run("x = 1E16 + 1;");
  EXPECT_EQ(run("x - 1E16"), 0);
  // The shown value of a bare formula is rounded to double as well.
  EXPECT_EQ(run("1E16 + 1"), 1E16);
  EXPECT_EQ(state("x"), Nametable::set);
  EXPECT_EQ(names.find("r5"), -1) << "a register is no name";
}

TEST_F(Formulas, RegisterNeverSetIsToldOnce) {
  std::string w;
  run("r20 + r21 + r20", &w);
  EXPECT_EQ(w, "register 20 is read, but no expression has set it (it holds 0) | "
               "register 21 is read, but no expression has set it (it holds 0)");
  run("r20", &w);
  EXPECT_EQ(w, "");
  run("r22 = 1; r22", &w);
  EXPECT_EQ(w, "") << "set by the formula before it is read";
  EXPECT_EQ(run("r23 = 4; r23 = r23 * 2"), 8);
}

TEST_F(Formulas, FailedFormulaHasNoEffect) {
  // Read whole before anything is stored: the first statements are not
  // stored either, and the register read is not told, nor taken as read.
  unread[8] = Filespot{0, 42};
  failure("a = 5; r5 = 1; b = r7 + r8 / 0 + zz");
  EXPECT_EQ(state("a"), Nametable::unset);
  EXPECT_EQ(names.find("b"), -1);
  EXPECT_EQ(regs[5], 0);
  EXPECT_FALSE(regset[5]);
  EXPECT_FALSE(regset[7]);
  EXPECT_EQ(unread[8].file, 0);
  // The same formula, whole, takes effect.
  std::string w;
  run("a = 5; r5 = 1; b = r7 + r8 / 1", &w);
  EXPECT_EQ(value("a"), 5);
  EXPECT_EQ(regs[5], 1);
  EXPECT_TRUE(regset[5] && regset[7]);
  EXPECT_EQ(unread[8].file, -1) << "a register read is no longer set in vain";
  EXPECT_EQ(w, "register 7 is read, but no expression has set it (it holds 0) | "
               "register 8 is read, but no expression has set it (it holds 0)");
}

TEST_F(Formulas, TargetsOfAFailedFormula) {
  struct Case {
    const char *text;
    std::vector<std::string_view> targets;
  };
  const Case cases[] = {
      {"a = 1; r5 = 2; b=3; pi = 4; sin = 1; 2+3; c", {"a", "b"}},
      {"speed = (1 + ", {"speed"}},
      {"x == 2; y", {"x"}},
      {" n1_b\n= 2; ; = 3", {"n1_b"}},
      {"", {}},
      {"2 = a", {}},
  };
  for (const Case &c : cases) EXPECT_EQ(formulatargets(c.text), c.targets) << c.text;
}

TEST_F(Formulas, TabularxPassRestoresNames) {
  run("a = 1;");
  const size_t mark = names.save();
  run("a = 2; b = 3;");
  names.restore(mark);
  EXPECT_EQ(value("a"), 1);
  EXPECT_EQ(state("b"), Nametable::unset);
  EXPECT_EQ(failure("b").msg, "unknown name 'b': no formula before this one sets it")
      << "b holds no value in the next pass until it is set again";
  EXPECT_EQ(run("b = a + 1"), 2);
}

// Names that documents could set before they became functions or a constant
// keep working as names; a call still calls the function.
TEST_F(Formulas, NewerNamesStaySettable) {
  EXPECT_EQ(run("deg = 30; sum = 2; mean = 3; sd = 1; floor = 4; ceil = 5;"), 5);
  EXPECT_EQ(value("deg"), 30);
  EXPECT_EQ(run("deg * sum * mean * sd * floor * ceil"), 30 * 2 * 3 * 1 * 4 * 5);
  EXPECT_EQ(run("sum(sum, mean) + floor(2.5) + ceil(ceil / 2)"), 5 + 2 + 3);
  EXPECT_EQ(run("sin(deg)"), static_cast<double>(std::sin(30.0L))) << "the name, not the constant";
  // A failed formula marks them as any other name.
  failure("deg = 1 +");
  EXPECT_EQ(formulatargets("deg = 1; pi = 2; mean = 3; sqrt = 4"), (std::vector<std::string_view>{"deg", "mean"}));
  EXPECT_EQ(failure("pi = 1").msg, "'pi' is a constant and cannot be set");
  EXPECT_EQ(failure("min = 1").msg, "'min' is a function and cannot be set");
}

TEST_F(Formulas, ScienceFunctions) {
  EXPECT_EQ(run("sin(30*deg)"), 0.5);
  EXPECT_EQ(run("cos(60 * deg) + tan(45*deg)"), 1.5);
  EXPECT_EQ(run("asin(1) / deg"), 90);
  // the sample's standard deviation, without the loss of a difference of
  // two large sums of squares
  EXPECT_EQ(run("sd(1E9 + 1, 1E9 + 2, 1E9 + 3)"), 1);
  EXPECT_EQ(run("sd(5, 5)"), 0);
  EXPECT_EQ(run("mean(1E308, 1E308, 1E308)"), 1E308) << "the sum is kept at extended precision";
  std::string w;
  EXPECT_TRUE(std::isnan(run("sd(1, 1E999)", &w)));
  EXPECT_EQ(w, "the number '1E999' is too large for a number and becomes Inf");
}

// Nested tables: the inner one restores what its body changed, the outer
// one everything since its own begin, a name changed twice and a name
// marked failed included.
TEST_F(Formulas, NestedTabularxPassesRestoreTheirOwnLevel) {
  run("a = 1; d = 9;");
  const size_t outer = names.save();
  run("a = 2; a = 3; b = 4;");
  names.assign(names.find("d"), 9, Nametable::failed);
  const size_t inner = names.save();
  run("a = 5; c = 6; b = 7;");
  names.restore(inner);
  EXPECT_EQ(value("a"), 3);
  EXPECT_EQ(value("b"), 4);
  EXPECT_EQ(state("c"), Nametable::unset);
  EXPECT_EQ(state("d"), Nametable::failed);
  run("a = 8; c = 1;"); // the inner table's last pass
  names.release();
  names.restore(outer);
  EXPECT_EQ(value("a"), 1);
  EXPECT_EQ(state("b"), Nametable::unset);
  EXPECT_EQ(state("c"), Nametable::unset);
  EXPECT_EQ(state("d"), Nametable::set);
  EXPECT_EQ(value("d"), 9);
  names.release();
  run("a = 10;");
  EXPECT_EQ(value("a"), 10) << "after the last table, changes stay";
}

TEST(NameDistance, EditsAndTranspositions) {
  struct Case {
    const char *a, *b;
    int d;
  };
  const Case cases[] = {
      {"length", "length", 0}, {"lenght", "length", 1}, {"ab", "ba", 1},     {"", "abc", 3},
      {"abc", "", 3},          {"kitten", "sitting", 3}, {"sqr", "sqrt", 1}, {"ca", "abc", 3},
      {"g", "e", 1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(namedistance(c.a, c.b), c.d) << c.a << " " << c.b;
    EXPECT_EQ(namedistance(c.b, c.a), c.d) << c.b << " " << c.a;
  }
}

} // namespace

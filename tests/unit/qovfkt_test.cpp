#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "calc/qovfkt.h"
#include "runstate.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

struct Case {
  const char *text;
  int result;
  const char *operation;
  int pointposition;
  std::vector<std::pair<int, double>> changed; // every other register keeps its value
};

class Qovfkt : public RunState {
protected:
  void SetUp() override {
    RunState::SetUp();
    qovout[1] = 3;
    qovout[2] = 4;
    qovout[6] = 0.5;
    argcount = 1;
  }
  Qovresult run(const std::string &t) { return qovfkt(t, Bank{qovout, regset, unread, &qovnames}); }
  int eval(const std::string &t) { return run(t).shown; }

  void check(const Case &c) {
    double before[nregisters];
    std::copy(qovout, qovout + nregisters, before);
    Qovresult r = run(c.text);
    EXPECT_FALSE(r.failed) << c.text;
    EXPECT_EQ(r.shown, c.result) << c.text;
    EXPECT_STREQ(r.operation, c.operation) << c.text;
    EXPECT_EQ(r.pointposition, c.pointposition) << c.text;
    for (auto [reg, v] : c.changed) before[reg] = v;
    for (int i = 0; i < nregisters; ++i) {
      if (std::isnan(before[i])) EXPECT_TRUE(std::isnan(qovout[i])) << c.text << " register " << i;
      else EXPECT_EQ(qovout[i], before[i]) << c.text << " register " << i;
    }
  }
};

TEST_F(Qovfkt, Forms) {
  const Case cases[] = {
      {"5:>", 5, ">", 0, {}},
      {"5:2.5>", 5, ">", 0, {{5, 2.5}}},
      {"5:-2.5>.1", 5, ">", 2, {{5, -2.5}}},
      {"5:2.5=", nooutput, "n=", 0, {{5, 2.5}}},
      {"1:2:+=3:>", 3, "+>", 0, {{3, 7}}},
      {"1:2:-=3:>,2", 3, "->", -3, {{3, -1}}},
      {"1:2:^=3:>", 3, "^>", 0, {{3, 81}}},
      {"1:2:/=3:", nooutput, "/=", 0, {{3, 0.75}}},
      {"1:2:*=>", 399, "*>", 0, {{399, 12}}},
      {"1:+2:=>", 399, "+>", 0, {{399, 7}}},
      {"+ 1 : 2 :=>", 399, "+>", 0, {{399, 7}}},
      {"1:exp=3:>", 3, "e>", 0, {{3, std::exp(3.0)}}},
      {"1:ln=>", 399, "l>", 0, {{399, std::log(3.0)}}},
      {"1:log=>", 399, "l>", 0, {{399, std::log10(3.0)}}},
      {"6:sin=>", 399, "s>", 0, {{399, static_cast<double>(sinl(0.5L))}}},
      {"6:cos=>", 399, "c>", 0, {{399, static_cast<double>(cosl(0.5L))}}},
      {"6:tan=>", 399, "t>", 0, {{399, std::tan(0.5)}}},
      {"6:asin=>", 399, "a>", 0, {{399, std::asin(0.5)}}},
      {"6:acos=3:>,0", 3, "a>", -1, {{3, std::acos(0.5)}}},
      {"6:atan=3:", nooutput, "a=", 0, {{3, std::atan(0.5)}}},
      {"*>", noresult, "*", 0, {}},
      {"7:>", 7, ">", 0, {}},
      {"400:2.5>", 400, ">", 0, {{400, 2.5}}},
  };
  for (const Case &c : cases) check(c);
}

TEST_F(Qovfkt, TextsOutsideTheForms) {
  const Case cases[] = {
      // '+' has no ':' after it: a literal 0 goes to register 1 at the '='.
      {"1:2:*>", 399, "*>", 0, {{399, 0}}},
      // The target is named before '=': it receives 0, the sum goes nowhere.
      {"1:2:3:+=>", 3, "+>", 0, {{3, 0}}},
      {"+1:>", noresult, "+", 0, {}},
      {"5: >", 5, ">", 0, {{5, 0}}},
      {"x:>", 0, ">", 0, {}},
      {"3.7:>", 3, ">", 0, {}},
      {"5:1E3>", 5, ">", 0, {{5, 1000}}},
      {"5:2.5=>", 5, ">", 0, {{5, 2.5}}},
      {"12+1:2:=3:>", 3, "+>", 0, {{3, 7}}},
      {"{5:2.5>", 5, ">", 0, {{5, 2.5}}},
      {"5:{2.5>", 5, ">", 0, {{5, 2.5}}},
      {"5:\n2.5>", 5, ">", 0, {{5, 0}}},
      {"5: \t+2.5E-1>", 5, ">", 0, {{5, 0.25}}},
      {"5:.5>", 5, ">", 0, {{5, 0.5}}},
      {"5:5.>", 5, ">", 0, {{5, 5}}},
      {"5:1E>", 5, ">", 0, {{5, 1}}},
      {"5:1E+>", 5, ">", 0, {{5, 1}}},
      {"5:-.E3>", 5, ">", 0, {{5, 0}}},
      {"5:inf>", 5, ">", 0, {{5, 0}}},
      {"5:0x10>", 5, ">", 0, {{5, 0}}},
      {"5:1E999>", 5, ">", 0, {{5, inf}}},
      {"5:-1E999>", 5, ">", 0, {{5, -inf}}},
      {" 5 :>", 5, ">", 0, {}},
      {"\n5:>", 5, ">", 0, {}},
      {"5:>.12", 5, ">", 2, {}},
      {"5:>.", 5, ">", 1, {}},
      {"5:>,x", 5, ">", -1, {}},
      {"5:>,9", 5, ">", -10, {}},
      {"5:>x.3", 5, ">", 0, {}},
      {"1:2:+=3:>.2 trailing text", 3, "+>", 3, {{3, 7}}},
      {"1:2:/=>", 399, "/>", 0, {{399, 0.75}}},
      {"1:0:/=>", 399, "/>", 0, {{399, inf}}},
      {"0:ln=>", 399, "l>", 0, {{399, -inf}}},
      {"1:-0:-=3:>", 3, "->", 0, {{3, 3}}},
      // A literal '=' before any register stores nowhere and shows nothing.
      {"2.5=", nooutput, "n=", 0, {}},
      // A lone 'l' after "cos" in the same text finds the 'o' that "cos" left.
      {"1:cosl=>", 399, "l>", 0, {{399, std::log10(3.0)}}},
  };
  for (const Case &c : cases) check(c);
}

// A '+-' in a literal is an uncertainty, which no register holds: the
// expression computes nothing and fails where the '+-' stands. Between
// registers, '+' and '-' stay operators (the last one counts).
TEST_F(Qovfkt, PlusMinusInALiteralFails) {
  const std::pair<const char *, int> failing[] = {{"5:1.0+-0.1>", 5}, {"5:+-0.1>", 2}, {"5: 1 +- 0.1=", 5}};
  for (auto [text, at] : failing) {
    const Case c{text, noresult, "+-", 0, {}};
    check(c);
    EXPECT_EQ(run(text).plusminus, at) << text;
  }
  for (const Case &c : {Case{"1:2:+-=4:>", 4, "->", 0, {{4, -1}}}, Case{"1:+-2:=>", 399, "->", 0, {{399, -1}}}}) {
    check(c);
    EXPECT_EQ(run(c.text).plusminus, -1) << c.text;
  }
}

// A lone 'l' or 'a' names no function after any earlier expression, which
// leaves the byte of the variant as '>', '=' or nothing: the accumulator
// stays 0.
TEST_F(Qovfkt, LoneFunctionLetterAfterAnExpressionComputesNothing) {
  EXPECT_EQ(eval("6:asin=>"), 399);
  qovout[399] = 5;
  Qovresult r = run("1:l=>");
  EXPECT_EQ(r.shown, 399);
  EXPECT_STREQ(r.operation, "l>");
  EXPECT_EQ(qovout[399], 0.0);
  EXPECT_EQ(run("1:a=3:").operation, std::string("a="));
  EXPECT_EQ(qovout[3], 0.0);
}

// Operations without a numeric result leave NaN, which the number text shows.
TEST_F(Qovfkt, OperationsWithoutANumberGiveNaN) {
  qovout[7] = -1;
  qovout[8] = inf;
  for (const char *t : {"0:0:/=>", "7:ln=>", "7:log=>", "1:asin=>", "1:acos=>", "7:6:^=>",
                        "8:-8:=>", "8:0:*=>", "8:sin=>", "8:tan=>"}) {
    qovout[399] = 0;
    EXPECT_EQ(eval(t), 399) << t;
    EXPECT_TRUE(std::isnan(qovout[399])) << t;
  }
}

struct Failing {
  const char *text;
  const char *what; // the console's words
  const char *tail;
};

// An expression that cannot be evaluated fails; the scanner ends the run.
TEST_F(Qovfkt, ErrorsFailTheEvaluation) {
  const Failing cases[] = {
      {"1:2:*=3:4:", "to many arguments found", ""},
      {"401:>", "overload argument1", ""},
      {"99999999999:>", "overload argument1", ""},
      {"1:401:", "overload argument2", ""},
      {"1:2:*=401:", "overload argument 3", ""},
      {"1:2:+=>", "> Error", ""},
      {"2.5=>", "> Error", ""},
      {">.12", "> Error", ""},
      {"", "> Error", " }"},
      {"1:e=>", "> Error", " 1:e=>}"},
      {"5:1e3>", "> Error", " 5:1e3>}"},
  };
  for (const Failing &c : cases) {
    Qovresult r = run(c.text);
    EXPECT_TRUE(r.failed) << c.text;
    EXPECT_STREQ(r.what, c.what) << c.text;
    EXPECT_EQ(r.tail, c.tail) << c.text;
    EXPECT_FALSE(r.msg.empty()) << c.text;
  }
}

// The forms of the language, with blanks wherever they are allowed and the
// decimals codes, read without a single warning.
TEST_F(Qovfkt, WellFormedExpressionsGiveNoWarning) {
  for (const char *t : {"5:>", "5:2.5>", "5:-2.5>.1", "5:2.5=", "5: 2.5 >", "5:\t-1.5E3\t>,3", "1:2:+=3:>",
                        "1:2:-=3:>,2", " 1 : 2 : ^ = 3 : >.0", "1:2:/=3:", "1:2:*=>", "1:2: * = >", "1:+2:=>",
                        "+ 1 : 2 :=>", "1: +2 : =>", "1:exp=3:>", "1:ln=>", "1:log=>", "6:sin=>", "6: cos =>.4",
                        "6:tan = 3:", "6:asin=>", "6:acos=3:>,0", "6:atan=3:", "1:2:+=3:>.2 ", "400:2.5>"}) {
    Qovresult r = qovfkt(t, Bank{qovout, nullptr, nullptr, &qovnames});
    EXPECT_FALSE(r.failed) << t;
    EXPECT_TRUE(r.notes.empty()) << t << ": " << (r.notes.empty() ? "" : r.notes[0].msg);
  }
}

struct Slip {
  const char *text;
  std::vector<std::pair<int, const char *>> notes; // the offset of each warning, and a piece of its text
};

// Every byte that the rules skip, or read otherwise than a writer expects,
// is warned about where it stands; the value is what the rules make of it.
TEST_F(Qovfkt, SlipsAreWarnedAboutWhereTheyStand) {
  const Slip cases[] = {
      // The target without its ':': the 3 is dropped, and 399 is shown.
      {"1:2:/=3>", {{6, "'3' before '>' is not read: a target register ends with ':' (write '3:>')"}}},
      {"1:2:/=x>", {{6, "'x' before '>' is not read in"}}},
      // ';' for ':': register 1 is read from "1;2", the '+' has one register.
      {"1;2:+=3:>",
       {{1, "';2' after the register number 1 is ignored (a ';' where a ':' belongs?)"},
        {5, "'=' computes '+' with one register before it"},
        {6, "'3:' comes after '=' has computed, so register 3 takes no part"}}},
      {"1:2:/5=3:>", {{5, "'5' before '=' is not read"}}},
      {"1:2:/=3:0>", {{8, "'0' after the target register 3 is not read"}}},
      {"1:2:/=3: 0 >", {{9, "'0' after the target register 3"}}},
      {"1:2:+-=3:>", {{5, "'-' replaces the operator '+' before it: the last one counts"}}},
      {"1:2:+exp=3:>", {{5, "'exp' replaces the operator '+'"}}},
      {"12+1:2:=3:>", {{0, "'12' before '+' is dropped unread"}}},
      {"5:{2.5>", {}},
      {"5:x{2.5>", {{2, "'x' before '{' is dropped unread"}}},
      {"x:>", {{0, "'x' is not a register number: register 0 is read"}}},
      {":>", {{0, "':' has no register number before it"}}},
      {"3.7:>", {{1, "'.7' after the register number 3 is ignored"}}},
      {"1:2:*=3", {{6, "'3' after '=' is not read: a target register ends with ':'"}}},
      // Without a ':' after it, the '+' is a sign: register 1 receives 0.
      {"1:2:+=3", {{Note::command, "'+' is not a number and is read as 0 (a '+' or '-' is an operator only where a ':' follows it)"},
                   {6, "'3' after '=' is not read in"}}},
      {"5:.>", {{Note::command, "'.' is not a number"}}},
      {"5:2.5= x", {{7, "'x' after '=' is not read in"}}},
      {"5:2.5=7>", {{6, "'7' before '>' sets register 5 again"}}},
      {"1:2:+=3:=>", {{8, "'=' comes a second time and computes again"}}},
      // A name that takes the '=': told once, and what follows from it is not.
      {"1:e=3:>", {{2, "'e' is read as the function exp, which takes '=3' after it as the rest of its name, so that the '=' there is lost"},
                   {Note::command, "register 0 is set before '='"}}},
      {"5:1e3=>", {{3, "write the exponent of '1e3' with a capital E, as in '1E3'"},
                   {Note::command, "'>' comes before '='"}}},
      // A name of letters that make none is told as such, and only so.
      {"1:sqrt=3:>", {{Note::command, "'sqrt' is not a function name"}, {Note::command, "register 0 is set before '='"}}},
      {"1:cosh=>", {{Note::command, "'cosh' is not a function name"}}},
  };
  // The slips change nothing of what the rules compute.
  EXPECT_EQ(eval("1:2:/=3>"), 399);
  EXPECT_EQ(qovout[399], 0.75);
  for (const Slip &c : cases) {
    Qovresult r = qovfkt(c.text, Bank{qovout, nullptr, nullptr, &qovnames});
    EXPECT_FALSE(r.failed) << c.text;
    ASSERT_EQ(r.notes.size(), c.notes.size()) << c.text << (r.notes.empty() ? "" : ": " + r.notes[0].msg);
    for (size_t k = 0; k < c.notes.size(); ++k) {
      EXPECT_EQ(r.notes[k].at, c.notes[k].first) << c.text << ": " << r.notes[k].msg;
      EXPECT_NE(r.notes[k].msg.find(c.notes[k].second), std::string::npos) << c.text << ": " << r.notes[k].msg;
    }
  }
}

// A small e read as exp takes the '>': the error says so, not that the
// text has no '>', and no warning repeats it.
TEST_F(Qovfkt, SmallExponentIsToldAsSuch) {
  Qovresult r = run("10:1.5e3>");
  EXPECT_TRUE(r.failed);
  EXPECT_STREQ(r.what, "> Error");
  EXPECT_EQ(r.tail, " 10:1.5e3>}");
  EXPECT_EQ(r.msg.find("neither"), std::string::npos) << r.msg;
  EXPECT_NE(r.msg.find("'e' is read as the function exp, which takes '3>' after it"), std::string::npos) << r.msg;
  EXPECT_NE(r.msg.find("write the exponent of '1.5e3' with a capital E, as in '1.5E3'"), std::string::npos) << r.msg;
  EXPECT_TRUE(r.notes.empty()) << r.notes[0].msg;
}

} // namespace

namespace {

// Literals must come out correctly rounded, as strtod reads them.
TEST_F(Qovfkt, LiteralsAreCorrectlyRounded) {
  std::mt19937_64 rng(7);
  auto digits = [&](int k) {
    std::string s;
    for (int i = 0; i < k; ++i) s += static_cast<char>('0' + rng() % 10);
    return s;
  };
  for (int i = 0; i < 100000; ++i) {
    std::string lit;
    if (rng() % 3 == 0) lit += rng() % 2 ? "-" : "+";
    lit += digits(static_cast<int>(rng() % 20));
    if (rng() % 2) lit += "." + digits(static_cast<int>(rng() % 20));
    if (rng() % 3 == 0) {
      lit += "E";
      if (rng() % 2) lit += rng() % 2 ? "-" : "+";
      lit += std::to_string(rng() % 40);
    }
    double want = std::strtod(lit.c_str(), nullptr);
    qovout[5] = 0; // an empty literal stores nothing
    ASSERT_EQ(eval("5:" + lit + ">"), 5) << lit;
    if (lit.find_first_of("0123456789") == std::string::npos || lit.find_first_of("0123456789") > lit.find('E'))
      want = 0; // no digit before the exponent: no number
    ASSERT_EQ(std::bit_cast<uint64_t>(qovout[5]), std::bit_cast<uint64_t>(want)) << "literal " << lit << " got " << qovout[5];
  }
}

} // namespace

// The functions and constants of formulas: their names, how many arguments
// each takes, and their values.
#pragma once
#include <climits>
#include <cmath>
#include <string_view>
#include <vector>

enum class Ffn : unsigned char {
  sqrt, exp, ln, log10, sin, cos, tan, asin, acos, atan, abs, floor, ceil, round, val, unc,
  min, max, sum, mean, sd, // of any number of arguments: these last
};
constexpr int anyargs = INT_MAX; // no most

struct Fninfo {
  std::string_view name;
  Ffn fn;
  int minargs, maxargs;
  /// A name that documents could set before it became a function or a
  /// constant stays free to set, so that they compute as they did: a name
  /// set so is read where it stands as a value, and a call still calls.
  bool settable;
};
struct Constinfo {
  std::string_view name;
  long double value;
  bool settable;
};

/// The function or the constant of a name; nullptr for none.
const Fninfo *findfunction(std::string_view name);
const Constinfo *findconstant(std::string_view name);
/// The names of all functions, in the order of the documentation.
std::vector<std::string_view> functionnames();
/// The constants' names, for "did you mean".
std::vector<std::string_view> constantnames();

/// What a call keeps of its arguments, read one at a time: what its function
/// needs, so that no argument has to be kept.
struct Fold {
  explicit Fold(Ffn fn) : fn(fn) {}
  const Ffn fn;
  long double first = 0, least = 0, most = 0, sum = 0;
  long double mean = 0, squares = 0; // the running mean and the sum of squared deviations from it
  int n = 0;
  void add(long double a) {
    if (n++ == 0) first = a;
    if (fn >= Ffn::min) more(a);
  }

private:
  void more(long double a);
};

/// The value of the function of the arguments folded; decimals is round's
/// second argument (0 without).
long double applyfunction(const Fold &f, int decimals);

/// a op b for the operators + - * / ^ of formulas: '^' in double, as the
/// register language computes it.
inline long double operate(char op, long double a, long double b) {
  switch (op) {
  case '+': return a + b;
  case '-': return a - b;
  case '*': return a * b;
  case '/': return a / b;
  default: return std::pow(static_cast<double>(a), static_cast<double>(b));
  }
}

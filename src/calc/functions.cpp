#include "calc/functions.h"

#include <array>
#include <charconv>
#include <cmath>

#include "calc/numtext.h"

namespace {

constexpr long double S_pi = 3.141592653589793238462643383279502884L;
constexpr long double S_e = 2.718281828459045235360287471352662498L;

constexpr Fninfo S_functions[] = {
    {"sqrt", Ffn::sqrt, 1, 1, false},   {"exp", Ffn::exp, 1, 1, false},      {"ln", Ffn::ln, 1, 1, false},
    {"log10", Ffn::log10, 1, 1, false}, {"sin", Ffn::sin, 1, 1, false},      {"cos", Ffn::cos, 1, 1, false},
    {"tan", Ffn::tan, 1, 1, false},     {"asin", Ffn::asin, 1, 1, false},    {"acos", Ffn::acos, 1, 1, false},
    {"atan", Ffn::atan, 1, 1, false},   {"abs", Ffn::abs, 1, 1, false},      {"min", Ffn::min, 1, anyargs, false},
    {"max", Ffn::max, 1, anyargs, false}, {"round", Ffn::round, 1, 2, false}, {"floor", Ffn::floor, 1, 1, true},
    {"ceil", Ffn::ceil, 1, 1, true},    {"sum", Ffn::sum, 1, anyargs, true}, {"mean", Ffn::mean, 1, anyargs, true},
    {"sd", Ffn::sd, 2, anyargs, true},  {"val", Ffn::val, 1, 1, true},    {"unc", Ffn::unc, 1, 1, true},
};

constexpr Constinfo S_constants[] = {
    {"pi", S_pi, false},
    {"e", S_e, false},
    {"deg", S_pi / 180, true}, // degrees to radians: sin(30*deg)
};

/// For each letter, the functions whose names begin with it: every name of
/// a formula is looked up here.
constexpr auto S_byletter = [] {
  std::array<std::array<signed char, 6>, 26> a{};
  for (auto &l : a) l.fill(-1);
  for (size_t k = 0; k < std::size(S_functions); ++k) {
    auto &l = a[static_cast<size_t>(S_functions[k].name[0] - 'a')];
    size_t n = 0;
    while (l[n] >= 0) ++n;
    l[n] = static_cast<signed char>(k);
  }
  return a;
}();

/// Two short texts are equal: names are a few characters long, shorter
/// than a call of memcmp is worth.
bool S_same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k]) return false;
  return true;
}

/// round(x, n): the number that the number text of x with n decimals
/// shows, so that round agrees with the display codes digit for digit.
double S_round(double x, int n) {
  if (!std::isfinite(x)) return x;
  char b[numtextmax];
  int k = numtext(b, x, n);
  double v = 0;
  std::from_chars(b, b + k, v);
  return v;
}

} // namespace

const Fninfo *findfunction(std::string_view name) {
  if (name.size() < 2 || name.size() > 5 || name[0] < 'a' || name[0] > 'z') return nullptr;
  for (signed char k : S_byletter[static_cast<size_t>(name[0] - 'a')]) {
    if (k < 0) break;
    if (S_same(name, S_functions[k].name)) return &S_functions[k];
  }
  return nullptr;
}

const Constinfo *findconstant(std::string_view name) {
  for (const Constinfo &c : S_constants)
    if (S_same(name, c.name)) return &c;
  return nullptr;
}

std::vector<std::string_view> functionnames() {
  std::vector<std::string_view> v;
  for (const Fninfo &f : S_functions) v.push_back(f.name);
  return v;
}

std::vector<std::string_view> constantnames() {
  std::vector<std::string_view> v;
  for (const Constinfo &c : S_constants) v.push_back(c.name);
  return v;
}

void Fold::more(long double a) {
  if (n == 1) {
    least = most = a;
  } else {
    if (std::isnan(a) || std::isnan(least)) least = NAN;
    else if (a < least) least = a;
    if (std::isnan(a) || std::isnan(most)) most = NAN;
    else if (a > most) most = a;
  }
  sum += a;
  if (fn != Ffn::sd) return;
  // Welford's running mean and squares: no argument is kept, and no
  // difference of two large sums loses the deviations.
  const long double d = a - mean;
  mean += d / n;
  squares += d * (a - mean);
}

long double applyfunction(const Fold &f, int decimals) {
  const long double x = f.first;
  const double xd = static_cast<double>(x);
  switch (f.fn) {
  // The functions of the register language are computed as it computes
  // them: sine and cosine at extended precision, the others in double.
  case Ffn::sqrt: return std::sqrt(x);
  case Ffn::exp: return std::exp(xd);
  case Ffn::ln: return std::log(xd);
  case Ffn::log10: return std::log10(xd);
  case Ffn::sin: return std::sin(x);
  case Ffn::cos: return std::cos(x);
  case Ffn::tan: return std::tan(xd);
  case Ffn::asin: return std::asin(xd);
  case Ffn::acos: return std::acos(xd);
  case Ffn::atan: return std::atan(xd);
  case Ffn::abs: return std::fabs(x);
  case Ffn::floor: return std::floor(x);
  case Ffn::ceil: return std::ceil(x);
  case Ffn::round: return S_round(xd, decimals);
  case Ffn::val: return x;
  case Ffn::unc: return 0; // of a plain number; uncertain.cpp has the others
  case Ffn::min: return f.least;
  case Ffn::max: return f.most;
  case Ffn::sum: return f.sum;
  case Ffn::mean: return f.sum / f.n;
  case Ffn::sd: return std::sqrt(f.squares / (f.n - 1)); // the sample's: n - 1
  }
  return 0;
}

#include "calc/uncertain.h"

#include <cmath>

namespace {

/// fa times the parts of a plus fb times those of b, merged by input; a
/// part that comes out zero is left out.
std::vector<Upart> S_combine(const Uval &a, long double fa, const Uval &b, long double fb) {
  std::vector<Upart> out;
  out.reserve(a.parts.size() + b.parts.size());
  size_t i = 0, j = 0;
  while (i < a.parts.size() || j < b.parts.size()) {
    const bool froma = j == b.parts.size() || (i < a.parts.size() && a.parts[i].input <= b.parts[j].input);
    const bool fromb = i == a.parts.size() || (j < b.parts.size() && b.parts[j].input <= a.parts[i].input);
    const uint32_t input = froma ? a.parts[i].input : b.parts[j].input;
    long double p = 0;
    if (froma) p += fa * a.parts[i++].part;
    if (fromb) p += fb * b.parts[j++].part;
    const double d = static_cast<double>(p);
    if (d != 0) out.push_back(Upart{input, d});
  }
  return out;
}

std::vector<Upart> S_scaled(const Uval &a, long double f) { return S_combine(a, f, Uval(), 0); }

/// The slope of a smooth function of one argument at x, where its value is y.
long double S_slope(Ffn fn, long double x, long double y) {
  switch (fn) {
  case Ffn::sqrt: return 0.5L / y; // no finite slope at 0
  case Ffn::exp: return y;
  case Ffn::ln: return 1 / x;
  case Ffn::log10: return 1 / (x * std::log(10.0L));
  case Ffn::sin: return std::cos(x);
  case Ffn::cos: return -std::sin(x);
  case Ffn::tan: return 1 + y * y;
  case Ffn::asin: return 1 / std::sqrt(1 - x * x);
  case Ffn::acos: return -1 / std::sqrt(1 - x * x);
  case Ffn::atan: return 1 / (1 + x * x);
  // abs has no slope at 0: the one to the right keeps the uncertainty whole
  case Ffn::abs: return x < 0 ? -1 : 1;
  default: return 0;
  }
}

bool S_sameparts(const Uval &a, const Uval &b) {
  if (a.parts.size() != b.parts.size()) return false;
  for (size_t k = 0; k < a.parts.size(); ++k)
    if (a.parts[k].input != b.parts[k].input || a.parts[k].part != b.parts[k].part) return false;
  return true;
}

/// A step function (floor, ceil, round) has no slope where it steps and
/// none to carry elsewhere: whether a step lies within x +- u.
bool S_steps(Ffn fn, const Uval &x, int decimals) {
  const long double u = uncertainty(x);
  if (!(u > 0)) return false;
  Fold below(fn), above(fn);
  below.add(x.v - u);
  above.add(x.v + u);
  return applyfunction(below, decimals) != applyfunction(above, decimals);
}

/// min and max take the parts of the first argument that has their value.
std::vector<Upart> S_chosen(const Ufold &f, long double value, Uslope &slope) {
  size_t k = 0;
  while (k < f.args.size() && f.args[k].v != value) ++k;
  if (k == f.args.size()) return {}; // NaN: no argument has it
  for (size_t m = k + 1; m < f.args.size(); ++m)
    if (f.args[m].v == value && !S_sameparts(f.args[k], f.args[m])) slope = Uslope::tie;
  return f.args[k].parts;
}

/// The sum of the arguments' parts, each times factor(k).
template <class Factor> std::vector<Upart> S_sum(const Ufold &f, Factor factor) {
  Uval acc;
  for (size_t k = 0; k < f.args.size(); ++k) acc.parts = S_combine(acc, 1, f.args[k], factor(k));
  return std::move(acc.parts);
}

/// The sample's standard deviation s of n values x with mean m has the
/// slopes (x - m) / ((n - 1) s); where every value is the same, s has none,
/// unless the values are one and the same (sd(a, a) is 0 whatever a is).
std::vector<Upart> S_sd(const Ufold &f, long double s, Uslope &slope) {
  if (!(s != 0)) {
    for (const Uval &a : f.args)
      if (!S_sameparts(a, f.args[0])) slope = Uslope::flat;
    return {};
  }
  const long double m = f.plain.mean, scale = 1 / ((f.plain.n - 1) * s);
  return S_sum(f, [&](size_t k) { return (f.args[k].v - m) * scale; });
}

} // namespace

long double uncertainty(const Uval &x) {
  long double squares = 0;
  for (const Upart &p : x.parts) squares += static_cast<long double>(p.part) * p.part;
  return std::sqrt(squares);
}

Uval operate(char op, const Uval &a, const Uval &b) {
  Uval r(operate(op, a.v, b.v));
  r.uncertain = a.uncertain || b.uncertain;
  if (!r.uncertain) return r;
  long double fa = 0, fb = 0; // the slopes by a and by b
  switch (op) {
  case '+': fa = fb = 1; break;
  case '-': fa = 1, fb = -1; break;
  case '*': fa = b.v, fb = a.v; break;
  case '/': fa = 1 / b.v, fb = -a.v / (b.v * b.v); break;
  default:
    // a^b: the slope by the exponent only where it is uncertain, since ln a
    // is no number for a <= 0; a constant power has no slope at all
    if (!a.parts.empty() && b.v != 0) fa = b.v * std::pow(a.v, b.v - 1);
    if (!b.parts.empty()) fb = r.v * std::log(a.v);
    break;
  }
  r.parts = S_combine(a, fa, b, fb);
  return r;
}

Uval negate(Uval a) {
  a.v = -a.v;
  for (Upart &p : a.parts) p.part = -p.part;
  return a;
}

Uval plusminus(Uval a, long double u, uint32_t input) {
  a.uncertain = true;
  if (u != 0) a.parts.push_back(Upart{input, static_cast<double>(u)});
  return a;
}

Uval applyfunction(const Ufold &f, int decimals, Uslope &slope) {
  slope = Uslope::exists;
  const Ffn fn = f.plain.fn;
  const Uval &x = f.args[0];
  if (fn == Ffn::unc) return uncertainty(x);
  Uval r(applyfunction(f.plain, decimals));
  if (fn == Ffn::val) return r;
  if (fn == Ffn::floor || fn == Ffn::ceil || fn == Ffn::round) {
    if (x.uncertain && S_steps(fn, x, decimals)) slope = Uslope::step;
    return r;
  }
  for (const Uval &a : f.args) r.uncertain = r.uncertain || a.uncertain;
  if (!r.uncertain) return r;
  const long double n = f.plain.n;
  switch (fn) {
  case Ffn::min:
  case Ffn::max: r.parts = S_chosen(f, r.v, slope); break;
  case Ffn::sum: r.parts = S_sum(f, [](size_t) { return 1.0L; }); break;
  case Ffn::mean: r.parts = S_sum(f, [&](size_t) { return 1 / n; }); break;
  case Ffn::sd: r.parts = S_sd(f, r.v, slope); break;
  default: r.parts = S_scaled(x, S_slope(fn, x.v, r.v)); break;
  }
  return r;
}

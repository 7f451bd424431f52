// Values with a standard uncertainty, carried through a formula to first
// order (the law of propagation of the GUM). A value keeps one part for
// each uncertain input that it depends on, each '+-' computed: its
// derivative by that input times the input's uncertainty. Its uncertainty
// is the root of the sum of the squares of the parts, and values that share
// an input are correlated exactly: a - a is 0 +- 0, and a*a has twice the
// relative uncertainty of a.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "calc/functions.h"
#include "common/nametable.h"

struct Uval {
  Uval() = default;
  Uval(long double x) : v(x) {} // a plain number, where a formula reads one
  long double v = 0;
  bool uncertain = false;   // computed from a value with an uncertainty, not a plain number
  std::vector<Upart> parts; // by input, rising; none is zero
};

/// The standard uncertainty of x.
long double uncertainty(const Uval &x);
/// a op b for the operators + - * / ^, the value as for plain numbers.
Uval operate(char op, const Uval &a, const Uval &b);
Uval negate(Uval a);
/// a +- u: a with the uncertainty u of a new input, numbered above every
/// input that a depends on.
Uval plusminus(Uval a, long double u, uint32_t input);

/// The arguments of a call, kept whole: the slopes of min, max and sd
/// need every one.
struct Ufold {
  explicit Ufold(Ffn fn) : plain(fn) {}
  Fold plain; // the values, folded as for plain numbers
  std::vector<Uval> args;
  void add(Uval a) {
    plain.add(a.v);
    args.push_back(std::move(a));
  }
};

/// Where a function has no slope at its arguments, what is taken instead.
enum class Uslope {
  exists,
  step, // floor, ceil, round: a step lies within the argument's uncertainty; the result carries none anyway
  tie,  // min, max: arguments with different uncertainties tie; the first one's is taken
  flat, // sd of equal values: the slopes are taken as 0
};
/// The function of the arguments folded, the value as for plain numbers.
/// val, unc, floor, ceil and round give plain numbers.
Uval applyfunction(const Ufold &f, int decimals, Uslope &slope);

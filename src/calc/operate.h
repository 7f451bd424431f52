// The computation that '=' starts, on the operands read so far.
#pragma once
#include <cmath>

#include "common/state.h"

/// Applies the operation to op1 and op2 into acc: the four basic ones and
/// sine and cosine at the accumulator's extended precision, the others in
/// double. An operation that names nothing leaves acc as it was.
inline void operate(long double &acc, double op1, double op2) {
  long double a = op1, b = op2;
  switch (operation[0]) {
  case '+': acc = a + b; break;
  case '-': acc = a - b; break;
  case '*': acc = a * b; break;
  case '/': acc = a / b; break;
  case '^': acc = std::pow(op1, op2); break;
  case 'e': acc = std::exp(op1); break;
  case 'l':
    if (operation[1] == 'n') acc = std::log(op1);
    else if (operation[1] == 'o') acc = std::log10(op1);
    break;
  case 's': acc = sinl(a); break;
  case 'c': acc = cosl(a); break;
  case 't': acc = std::tan(op1); break;
  case 'a':
    if (operation[1] == 's') acc = std::asin(op1);
    else if (operation[1] == 'c') acc = std::acos(op1);
    else if (operation[1] == 't') acc = std::atan(op1);
    break;
  default: break;
  }
}

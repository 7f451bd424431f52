// The evaluator reads an expression once from left to right. The language
// is positional: up to three registers each ended by ':', at most one
// operator or function name, '=' computes and '>' ends, optionally followed
// by a decimals tail.
#include "calc/qovfkt.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/numread.h"
#include "common/errexit.h"
#include "common/state.h"

namespace {

constexpr int S_none = -1;

/// The characters that a reading rule handles; all others belong to the token.
constexpr auto S_special = [] {
  std::array<bool, 256> a{};
  for (unsigned char c : std::string_view("{:+-*/^elscta=>")) a[c] = true;
  return a;
}();

/// The index of the k-th character after i, or of the last one where fewer
/// remain: a function name takes its further characters whatever they are.
int S_take(int i, int k, int len) { return i + k < len ? i + k : len - 1; }

void S_setop(const char *name) { std::memcpy(operation, name, std::strlen(name) + 1); }

/// Applies the operation to op1 and op2 into acc: the four basic ones and
/// sine and cosine at the accumulator's extended precision, the others in
/// double. An operation that names nothing leaves acc as it was.
void S_operate(long double &acc, double op1, double op2) {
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

} // namespace

void qovfail(const char *what, std::string_view tail) {
  std::string msg = "\n> Error: ";
  msg += what;
  msg += " in expression ";
  msg += std::to_string(argcount);
  msg += tail;
  msg += '\n';
  fatal(3, msg, msg);
}

int qovfkt(const char *t, int len) {
  operation[0] = 'n';
  pointposition = 0;
  long double acc = 0;
  double op1 = 0, op2 = 0;
  int nargs = 0;
  int firstreg = S_none;
  int result = S_none;
  bool equals = false;
  int ts = 0; // token start

  for (int i = 0; i < len; ++i) {
    char c = t[i];
    if (!S_special[static_cast<unsigned char>(c)]) continue; // part of the token
    switch (c) {
    case '{':
      ts = i + 1;
      break;
    case ':': {
      int r = readregister(t + ts);
      if (nargs == 3) qovfail("to many arguments found");
      if (nargs == 2) {
        if (r > lastnamedregister) qovfail("overload argument 3");
        result = r;
        qovout[r] = static_cast<double>(acc);
        nargs = 3;
        // The token start stays, so the target heads the token from here on.
      } else if (nargs == 1) {
        if (r > lastnamedregister) qovfail("overload argument2");
        op2 = qovout[r];
        nargs = 2;
        ts = i + 1;
      } else {
        if (r > lastnamedregister) qovfail("overload argument1");
        firstreg = r;
        op1 = qovout[r];
        nargs = 1;
        ts = i + 1;
      }
      break;
    }
    case '+':
    case '-':
      // A sign belongs to a literal; it is an operator only when an
      // argument follows it.
      if (std::memchr(t + ts, ':', static_cast<size_t>(len - ts))) {
        operation[0] = c;
        operation[1] = '\0';
        ts = i + 1;
      }
      break;
    case '*':
    case '/':
    case '^':
      operation[0] = c;
      operation[1] = '\0';
      ts = i + 1;
      break;
    case 'e':
    case 's':
    case 'c':
    case 't':
      S_setop(c == 'e' ? "exp" : c == 's' ? "sin" : c == 'c' ? "cos" : "tan");
      i = S_take(i, 2, len);
      nargs = 2;
      ts = i + 1;
      break;
    case 'l':
      operation[0] = 'l';
      if (i + 1 < len && t[i + 1] == 'n') {
        ++i;
        S_setop("ln");
      }
      if (i + 1 < len && t[i + 1] == 'o') {
        i = S_take(i, 2, len);
        S_setop("log");
      }
      nargs = 2;
      ts = i + 1;
      break;
    case 'a':
      operation[0] = 'a';
      if (i + 1 < len && t[i + 1] == 's') {
        i = S_take(i, 3, len);
        S_setop("asin");
      }
      if (i + 1 < len && t[i + 1] == 'c') {
        i = S_take(i, 3, len);
        S_setop("acos");
      }
      if (i + 1 < len && t[i + 1] == 't') {
        i = S_take(i, 3, len);
        S_setop("atan");
      }
      nargs = 2;
      ts = i + 1;
      break;
    case '=': {
      int from = ts;
      ts = i + 1;
      equals = true;
      if (operation[0] != 'n') {
        S_operate(acc, op1, op2);
        break;
      }
      acc = readliteral(t, from, i);
      // Before any argument there is no register to take the literal;
      // the value is computed and kept nowhere.
      if (firstreg != S_none) {
        qovout[firstreg] = static_cast<double>(acc);
        result = firstreg;
      }
      break;
    }
    case '>':
      if (operation[0] == 'n') {
        if (nargs != 1) qovfail("> Error");
        result = firstreg;
        if (i > ts) {
          acc = readliteral(t, ts, i);
          qovout[result] = static_cast<double>(acc);
        }
        S_setop(">");
      } else if (nargs == 2) {
        qovout[defaultregister] = static_cast<double>(acc);
        result = defaultregister;
        operation[1] = '>';
        operation[2] = '\0';
      } else if (nargs == 3) {
        operation[1] = '>';
        operation[2] = '\0';
      }
      pointposition = decimalscode(t, len, i);
      qovlastvalue = static_cast<double>(acc);
      return result;
    default:
      break;
    }
  }
  if (!equals) {
    // The message quotes the whole text, as "... expression N text}".
    std::string tail = " ";
    tail.append(t, static_cast<size_t>(len));
    tail += '}';
    qovfail("> Error", tail);
  }
  operation[1] = '=';
  operation[2] = '\0';
  qovlastvalue = static_cast<double>(acc);
  return nooutput;
}

// The evaluator reads an expression once from left to right. The language
// is positional: up to three registers each ended by ':', at most one
// operator or function name, '=' computes and '>' ends, optionally followed
// by a decimals tail.
#include "calc/qovfkt.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/errexit.h"
#include "common/state.h"

namespace {

constexpr int S_none = -1;

/// Reads a register number from text[from..end): white space, then the
/// longest run of digits; no digits give 0, too many give the largest int.
int S_register(const char *t, int from, int end) {
  int i = from;
  while (i < end && (t[i] == ' ' || (t[i] >= '\t' && t[i] <= '\r'))) ++i;
  long v = 0;
  for (; i < end && t[i] >= '0' && t[i] <= '9'; ++i) {
    v = v * 10 + (t[i] - '0');
    if (v > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(v);
}

bool S_digit(char c) { return c >= '0' && c <= '9'; }

/// Reads a decimal number from text[from..end): blanks and tabs, a sign,
/// digits with an optional fraction, an optional exponent. Anything that is
/// not a number gives 0.
double S_literal(const char *t, int from, int end) {
  int i = from;
  while (i < end && (t[i] == ' ' || t[i] == '\t')) ++i;
  char num[exprlen + 2];
  int n = 0;
  if (i < end && (t[i] == '+' || t[i] == '-')) num[n++] = t[i++];
  int digits = 0;
  for (; i < end && S_digit(t[i]); ++i, ++digits) num[n++] = t[i];
  if (i < end && t[i] == '.') {
    num[n++] = t[i++];
    for (; i < end && S_digit(t[i]); ++i, ++digits) num[n++] = t[i];
  }
  if (digits == 0) return 0.0;
  if (i < end && (t[i] == 'E' || t[i] == 'e')) {
    int j = i + 1;
    if (j < end && (t[j] == '+' || t[j] == '-')) ++j;
    if (j < end && S_digit(t[j])) {
      while (i < j) num[n++] = t[i++];
      for (; i < end && S_digit(t[i]); ++i) num[n++] = t[i];
    }
  }
  num[n] = '\0';
  // The text was checked above, so strtod sees only the forms allowed here.
  return std::strtod(num, nullptr);
}

[[noreturn]] void S_fail(const char *what, std::string_view tail = "") {
  std::string msg = "\n> Error: ";
  msg += what;
  msg += " in expression ";
  msg += std::to_string(argcount);
  msg += tail;
  msg += '\n';
  qoverror(msg.data(), static_cast<int>(msg.size()));
}

void S_setop(const char *name) { std::memcpy(operation, name, std::strlen(name) + 1); }

} // namespace

void qoverror(const char *msg, int msglen) {
  logfile.write(msg, static_cast<size_t>(msglen));
  console.write(msg, static_cast<size_t>(msglen));
  errexit(3);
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
    switch (c) {
    case '{':
      ts = i + 1;
      break;
    case ':': {
      int r = S_register(t, ts, i);
      if (nargs == 3) S_fail("to many arguments found");
      if (nargs == 2) {
        if (r > lastnamedregister) S_fail("overload argument 3");
        result = r;
        qovout[r] = static_cast<double>(acc);
        nargs = 3;
        // The token start stays, so the target heads the token from here on.
      } else if (nargs == 1) {
        if (r > lastnamedregister) S_fail("overload argument2");
        op2 = qovout[r];
        nargs = 2;
        ts = i + 1;
      } else {
        if (r > lastnamedregister) S_fail("overload argument1");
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
      i = i + 2 < len ? i + 2 : len - 1;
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
        i = i + 2 < len ? i + 2 : len - 1;
        S_setop("log");
      }
      nargs = 2;
      ts = i + 1;
      break;
    case 'a':
      operation[0] = 'a';
      if (i + 1 < len && t[i + 1] == 's') {
        i = i + 3 < len ? i + 3 : len - 1;
        S_setop("asin");
      }
      if (i + 1 < len && t[i + 1] == 'c') {
        i = i + 3 < len ? i + 3 : len - 1;
        S_setop("acos");
      }
      if (i + 1 < len && t[i + 1] == 't') {
        i = i + 3 < len ? i + 3 : len - 1;
        S_setop("atan");
      }
      nargs = 2;
      ts = i + 1;
      break;
    case '=': {
      int from = ts;
      ts = i + 1;
      equals = true;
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
      case 'n':
        acc = S_literal(t, from, i);
        // Before any argument there is no register to take the literal;
        // the value is computed and kept nowhere.
        if (firstreg != S_none) {
          qovout[firstreg] = static_cast<double>(acc);
          result = firstreg;
        }
        break;
      default: break;
      }
      break;
    }
    case '>':
      if (operation[0] == 'n') {
        if (nargs != 1) S_fail("> Error");
        result = firstreg;
        if (i > ts) {
          acc = S_literal(t, ts, i);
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
      if (i + 1 < len && (t[i + 1] == '.' || t[i + 1] == ',')) {
        int v = i + 2 < len && S_digit(t[i + 2]) ? t[i + 2] - '0' : 0;
        pointposition = t[i + 1] == '.' ? v + 1 : -(v + 1);
      }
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
    S_fail("> Error", tail);
  }
  operation[1] = '=';
  operation[2] = '\0';
  qovlastvalue = static_cast<double>(acc);
  return nooutput;
}

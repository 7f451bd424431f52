// The evaluator reads an expression once from left to right. The language
// is positional: up to three registers each ended by ':', at most one
// operator or function name, '=' computes and '>' ends, optionally followed
// by a decimals tail.
#include "calc/qovfkt.h"

#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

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

bool S_digit(char c) { return c >= '0' && c <= '9'; }

/// Reads a register number from the token start p: white space, then the
/// longest run of digits; no digits give 0, too many give the largest int.
/// The ':' that ends the argument stops both scans, so they need no bound.
int S_register(const char *p) {
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  long v = 0;
  for (; S_digit(*p); ++p) {
    v = v * 10 + (*p - '0');
    if (v > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(v);
}

/// The common literal, at most 15 significant digits and a small power of
/// ten, is one exact integer times or divided by one exact power of ten, so
/// a single rounding gives the correctly rounded double. Reads straight from
/// the text [p..e), after the blanks; false leaves the rest to the general
/// conversion.
bool S_quickliteral(const char *p, const char *e, double &out) {
  static constexpr double pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  bool neg = false;
  if (p < e && (*p == '+' || *p == '-')) neg = *p++ == '-';
  uint64_t m = 0;
  int seen = 0, digits = 0, scale = 0;
  for (; p < e && S_digit(*p); ++p, ++seen)
    if (m != 0 || *p != '0') {
      m = m * 10 + static_cast<uint64_t>(*p - '0');
      if (++digits > 15) return false;
    }
  if (p < e && *p == '.')
    for (++p; p < e && S_digit(*p); ++p, ++seen) {
      --scale;
      if (m != 0 || *p != '0') {
        m = m * 10 + static_cast<uint64_t>(*p - '0');
        if (++digits > 15) return false;
      }
    }
  if (seen == 0) {
    out = 0.0; // not a number
    return true;
  }
  if (p < e && (*p == 'E' || *p == 'e')) {
    const char *q = p + 1;
    bool eneg = false;
    if (q < e && (*q == '+' || *q == '-')) eneg = *q++ == '-';
    int x = 0;
    for (; q < e && S_digit(*q); ++q)
      if ((x = x * 10 + (*q - '0')) > 400) return false;
    scale += eneg ? -x : x; // no digits: no exponent, and x is 0
  }
  double v = static_cast<double>(m);
  if (m == 0) v = 0;
  else if (scale >= 0 && scale <= 22) v *= pow10[scale];
  else if (scale < 0 && scale >= -22) v /= pow10[-scale];
  else return false;
  out = neg ? -v : v;
  return true;
}

/// Reads a decimal number from text[from..end): blanks and tabs, a sign,
/// digits with an optional fraction, an optional exponent. Anything that is
/// not a number gives 0.
double S_literal(const char *t, int from, int end) {
  int i = from;
  while (i < end && (t[i] == ' ' || t[i] == '\t')) ++i;
  double quick;
  if (S_quickliteral(t + i, t + end, quick)) return quick;
  char num[exprlen + 2];
  int n = 0;
  if (i < end && (t[i] == '+' || t[i] == '-')) num[n++] = t[i++];
  for (; i < end && S_digit(t[i]); ++i) num[n++] = t[i];
  if (i < end && t[i] == '.') {
    num[n++] = t[i++];
    for (; i < end && S_digit(t[i]); ++i) num[n++] = t[i];
  }
  if (i < end && (t[i] == 'E' || t[i] == 'e')) {
    int j = i + 1;
    if (j < end && (t[j] == '+' || t[j] == '-')) ++j;
    if (j < end && S_digit(t[j])) {
      while (i < j) num[n++] = t[i++];
      for (; i < end && S_digit(t[i]); ++i) num[n++] = t[i];
    }
  }
  num[n] = '\0';
  // The text was checked above, so the conversions see only the forms
  // allowed here. A '+' is no part of what from_chars reads.
  const char *first = num[0] == '+' ? num + 1 : num;
  double v = 0;
  auto r = std::from_chars(first, num + n, v);
  if (r.ec == std::errc::result_out_of_range) return std::strtod(num, nullptr); // to Inf or 0
  return v;
}

/// The index of the k-th character after i, or of the last one where fewer
/// remain: a function name takes its further characters whatever they are.
int S_take(int i, int k, int len) { return i + k < len ? i + k : len - 1; }

void S_setop(const char *name) { std::memcpy(operation, name, std::strlen(name) + 1); }

} // namespace

void qovfail(const char *what, std::string_view tail) {
  std::string msg = "\n> Error: ";
  msg += what;
  msg += " in expression ";
  msg += std::to_string(argcount);
  msg += tail;
  msg += '\n';
  logfile.puts(msg);
  console.puts(msg);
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
    if (!S_special[static_cast<unsigned char>(c)]) continue; // part of the token
    switch (c) {
    case '{':
      ts = i + 1;
      break;
    case ':': {
      int r = S_register(t + ts);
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
        if (nargs != 1) qovfail("> Error");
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
    qovfail("> Error", tail);
  }
  operation[1] = '=';
  operation[2] = '\0';
  qovlastvalue = static_cast<double>(acc);
  return nooutput;
}

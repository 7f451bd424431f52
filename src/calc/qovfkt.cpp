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
#include "common/diag.h"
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

/// The expression as the document wrote it, for messages.
std::string S_quote(const char *t, int len) {
  return quoted("\\qov{" + std::string(t, static_cast<size_t>(len)) + "}");
}

/// Warns about the expression being evaluated.
void S_warn(const char *t, int len, const std::string &what) {
  diagnose(Level::warning, here, what + " in " + S_quote(t, len));
}

bool S_isoperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '^'; }

bool S_isletter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

/// A function name is read by its letters: warns where the word that holds
/// the letter at i is not one of the names.
bool S_checkname(const char *t, int len, int i) {
  int a = i, b = i;
  while (a > 0 && S_isletter(t[a - 1])) --a;
  while (b < len && S_isletter(t[b])) ++b;
  std::string_view w(t + a, static_cast<size_t>(b - a));
  for (const char *name : {"exp", "ln", "log", "sin", "cos", "tan", "asin", "acos", "atan"})
    if (w == name) return true;
  std::string what = quoted(w) + " is not a function name but is read by its letters";
  if (w == "e" && a > 0 && (isdigitchar(t[a - 1]) || t[a - 1] == '.'))
    what += " (write an exponent with a capital E)";
  else
    what += " (the functions are exp, ln, log, sin, cos, tan, asin, acos, atan)";
  S_warn(t, len, what);
  return false;
}

/// Warns where the literal in t[from..end) holds more than the number read.
void S_checkliteral(const char *t, int len, int from, int end, int used) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  int a = from, b = end;
  while (a < b && blank(t[a])) ++a;
  while (b > a && blank(t[b - 1])) --b;
  if (a == b) {
    if (from < end) S_warn(t, len, "a blank where a number may stand is read as the number 0");
    return;
  }
  if (used >= b) return;
  std::string_view all(t + a, static_cast<size_t>(b - a));
  bool digits = false;
  for (int k = a; k < used; ++k) digits = digits || isdigitchar(t[k]);
  if (!digits)
    S_warn(t, len, quoted(all) + " is not a number and is read as 0");
  else
    S_warn(t, len, quoted(all) + " is read as the number " + quoted(std::string_view(t + a, static_cast<size_t>(used - a))) +
                       ", and " + quoted(std::string_view(t + used, static_cast<size_t>(b - used))) + " is ignored");
}

/// Warns where text after '>' at t[i] is ignored: a decimals code is '.' or
/// ',' and one digit.
void S_checktail(const char *t, int len, int i) {
  int k = i + 1;
  if (k < len && (t[k] == '.' || t[k] == ',')) {
    ++k;
    if (k < len && isdigitchar(t[k])) ++k;
  }
  int e = len;
  while (e > k && (t[e - 1] == ' ' || t[e - 1] == '\t')) --e;
  if (e <= k) return;
  std::string rest = quoted(std::string_view(t + k, static_cast<size_t>(e - k)));
  if (k == i + 1) S_warn(t, len, "the text " + rest + " after '>' is ignored");
  else S_warn(t, len, "the text " + rest + " after the decimals code is ignored");
}

/// A register is read: warns where no expression has set it, and it is no
/// longer a value set and never read.
void S_read(const char *t, int len, int r) {
  unread[r].file = -1;
  // A left-out chapter tells no warning, so it leaves the one warning a
  // register to the text that is typeset.
  if (regset[r] || silent) return;
  regset[r] = true;
  S_warn(t, len, "register " + std::to_string(r) + " is read, but no expression has set it (it holds 0)");
}

/// A register is set: where the value it held was set by an expression that
/// showed nothing, and never read, that setting was in vain.
void S_set(int r) {
  regset[r] = true;
  if (unread[r].file < 0) return;
  if (!warningskipped())
    diagnose(Level::warning, unread[r],
           "register " + std::to_string(r) + " is set here, but no expression reads it before it is set again");
  unread[r].file = -1;
}

/// The registers an operation names count as read, even where a missing '='
/// kept it from computing: that mistake has its own warning.
void S_mentioned(char op, int first, int second) {
  if (op == 'n') return;
  if (first != S_none) unread[first].file = -1;
  if (second != S_none) unread[second].file = -1;
}

/// The register number written before the ':' that ends the token at p.
std::string S_regtext(const char *p) {
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const char *q = p;
  while (isdigitchar(*q)) ++q;
  return std::string(p, static_cast<size_t>(q - p));
}

[[noreturn]] void S_range(const char *t, int len, int ts, const char *what) {
  qovfail(what, "", "register " + S_regtext(t + ts) + " is out of range (0 to " +
                        std::to_string(lastnamedregister) + ") in " + S_quote(t, len));
}

} // namespace

void qovfail(const char *what, std::string_view tail, const std::string &plain) {
  diagnose(Level::error, here, plain);
  std::string msg = "\n> Error: ";
  msg += what;
  Spot at;
  if (silent && here.src && here.src->locate(here.at, at)) {
    // A left-out chapter's expressions have no number: the place names it.
    msg += " in left-out '";
    msg += here.src->name;
    msg += "' line ";
    msg += std::to_string(at.line);
  } else {
    msg += " in expression ";
    msg += std::to_string(argcount);
  }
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
  int firstreg = S_none, secondreg = S_none, target = S_none;
  int result = S_none;
  bool equals = false;
  bool named = true; // no function name warned about yet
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
      if (nargs == 3)
        qovfail("to many arguments found", "",
                "too many registers in " + S_quote(t, len) + ": an expression names at most three");
      if (nargs == 2) {
        if (r > lastnamedregister) S_range(t, len, ts, "overload argument 3");
        if (!equals)
          S_warn(t, len, "register " + std::to_string(r) +
                             " is set before '=' has computed anything (is an '=' missing before it?)");
        result = r;
        target = r;
        qovout[r] = static_cast<double>(acc);
        S_set(r);
        nargs = 3;
        // The token start stays, so the target heads the token from here on.
      } else if (nargs == 1) {
        if (r > lastnamedregister) S_range(t, len, ts, "overload argument2");
        secondreg = r;
        op2 = qovout[r];
        nargs = 2;
        ts = i + 1;
      } else {
        if (r > lastnamedregister) S_range(t, len, ts, "overload argument1");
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
      if (named) named = S_checkname(t, len, i);
      S_setop(c == 'e' ? "exp" : c == 's' ? "sin" : c == 'c' ? "cos" : "tan");
      i = S_take(i, 2, len);
      nargs = 2;
      ts = i + 1;
      break;
    case 'l':
      if (named) named = S_checkname(t, len, i);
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
      if (named) named = S_checkname(t, len, i);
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
        // The operation reads its first register, and an operator its second.
        if (firstreg != S_none) S_read(t, len, firstreg);
        if (secondreg != S_none && S_isoperator(operation[0])) S_read(t, len, secondreg);
        S_operate(acc, op1, op2);
        break;
      }
      int used;
      acc = readliteral(t, from, i, &used);
      S_checkliteral(t, len, from, i, used);
      // Before any argument there is no register to take the literal;
      // the value is computed and kept nowhere.
      if (firstreg != S_none) {
        qovout[firstreg] = static_cast<double>(acc);
        S_set(firstreg);
        target = firstreg;
        result = firstreg;
      }
      break;
    }
    case '>':
      if (operation[0] == 'n') {
        if (nargs != 1) {
          std::string why = nargs == 0 ? "'>' has no register to show in " + S_quote(t, len) +
                                             " (write the register first, as in '5:>')"
                                       : "two registers but no operator before '>' in " + S_quote(t, len);
          if (nargs == 2 && (std::memchr(t, '+', static_cast<size_t>(len)) || std::memchr(t, '-', static_cast<size_t>(len))))
            why += " ('+' and '-' after the registers need a ':' after them; write '1:+2:=>')";
          qovfail("> Error", "", why);
        }
        result = firstreg;
        if (i == ts) S_read(t, len, firstreg);
        if (i > ts) {
          int used;
          acc = readliteral(t, ts, i, &used);
          S_checkliteral(t, len, ts, i, used);
          qovout[result] = static_cast<double>(acc);
          S_set(result);
        }
        S_setop(">");
      } else if (nargs == 2) {
        if (!equals)
          S_warn(t, len, "'>' comes before '=': nothing is computed, and register " +
                             std::to_string(defaultregister) + " shows 0");
        qovout[defaultregister] = static_cast<double>(acc);
        S_set(defaultregister);
        result = defaultregister;
        operation[1] = '>';
        operation[2] = '\0';
      } else if (nargs == 3) {
        operation[1] = '>';
        operation[2] = '\0';
      }
      S_checktail(t, len, i);
      S_mentioned(operation[0], firstreg, secondreg);
      pointposition = decimalscode(t, len, i);
      qovlastvalue = static_cast<double>(acc);
      if (result >= 0) {
        unread[result].file = -1; // shown is read
        double v = qovout[result];
        if (!std::isfinite(v)) S_warn(t, len, std::isnan(v) ? "the result is not a number (NaN)"
                                                            : "the result is infinite (a division by zero?)");
      }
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
    qovfail("> Error", tail, S_quote(t, len) + " has neither '=' nor '>': it neither computes nor shows");
  }
  S_mentioned(operation[0], firstreg, secondreg);
  operation[1] = '=';
  operation[2] = '\0';
  qovlastvalue = static_cast<double>(acc);
  if (target >= 0) {
    if (!std::isfinite(qovout[target]))
      S_warn(t, len, std::isnan(qovout[target]) ? "the result is not a number (NaN)"
                                               : "the result is infinite (a division by zero?)");
    if (!silent) unread[target] = placeof(here);
  }
  return nooutput;
}

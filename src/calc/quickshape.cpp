#include "calc/quickshape.h"

#include <cstring>

#include "calc/numread.h"
#include "calc/operate.h"
#include "calc/qovfkt.h"
#include "common/state.h"

namespace {

/// A register number of one to three digits followed by ':' at t[i]; on
/// success i is past the ':'.
bool S_register(const char *t, int len, int &i, int &r) {
  int j = i;
  if (j + 1 >= len || !isdigitchar(t[j])) return false;
  int v = t[j++] - '0';
  if (isdigitchar(t[j])) {
    v = v * 10 + (t[j++] - '0');
    if (j < len && isdigitchar(t[j])) {
      v = v * 10 + (t[j++] - '0');
      if (v > lastnamedregister) return false;
    }
  }
  if (j >= len || t[j] != ':') return false;
  r = v;
  i = j + 1;
  return true;
}

/// Writes name and its terminating zero into operation, and nothing more:
/// the bytes after it stay as they were.
template <size_t N> void S_setop(const char (&name)[N]) { std::memcpy(operation, name, N); }

enum S_fn { S_exp = 1, S_sin, S_cos, S_tan, S_ln, S_log, S_asin, S_acos, S_atan };

/// A function name written out at t[i], followed by at least one more
/// character: its length, and which one in fn; 0 for none.
int S_function(const char *t, int len, int i, int &fn) {
  auto is = [&](const char *name, int n, int f) {
    if (len - i <= n || std::memcmp(t + i, name, static_cast<size_t>(n)) != 0) return false;
    fn = f;
    return true;
  };
  switch (t[i]) {
  case 'e': return is("exp", 3, S_exp) ? 3 : 0;
  case 's': return is("sin", 3, S_sin) ? 3 : 0;
  case 'c': return is("cos", 3, S_cos) ? 3 : 0;
  case 't': return is("tan", 3, S_tan) ? 3 : 0;
  case 'l': return is("ln", 2, S_ln) ? 2 : is("log", 3, S_log) ? 3 : 0;
  case 'a': return is("asin", 4, S_asin) || is("acos", 4, S_acos) || is("atan", 4, S_atan) ? 4 : 0;
  default: return 0;
  }
}

/// Sets operation as the general reading does for the function or operator.
void S_operation(int fn, char op) {
  switch (fn) {
  case S_exp: S_setop("exp"); break;
  case S_sin: S_setop("sin"); break;
  case S_cos: S_setop("cos"); break;
  case S_tan: S_setop("tan"); break;
  case S_ln: S_setop("ln"); break;
  case S_log: S_setop("log"); break;
  case S_asin: S_setop("asin"); break;
  case S_acos: S_setop("acos"); break;
  case S_atan: S_setop("atan"); break;
  default:
    operation[0] = op;
    operation[1] = '\0';
  }
}

bool S_isop(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '^'; }

} // namespace

bool quickshape(const char *t, int len, int &result) {
  int i = 0, first;
  char op = 0;
  // O R:R:= names its operator first; with registers after it, a sign is
  // an operator too.
  if (len > 0 && S_isop(t[0])) op = t[i++];
  if (!S_register(t, len, i, first)) return false;

  if (!op && i < len && t[i] == '>') { // R:>T shows a register
    S_setop(">");
    pointposition = decimalscode(t, len, i);
    qovlastvalue = 0;
    result = first;
    return true;
  }

  int second = -1;
  int fn = 0;
  int k = i;
  if (op) {
    if (!S_register(t, len, k, second)) return false;
    i = k;
  } else if (S_register(t, len, k, second)) {
    // R:R:O, where a sign is an operator only when a ':' follows it
    if (k >= len) return false;
    char c = t[k];
    if (!S_isop(c)) return false;
    if ((c == '+' || c == '-') && !std::memchr(t + k, ':', static_cast<size_t>(len - k)))
      return false;
    op = c;
    i = k + 1;
  } else if (i < len && S_isop(t[i]) && (k = i + 1, S_register(t, len, k, second))) {
    op = t[i]; // R:O R:
    i = k;
  } else if (int n = S_function(t, len, i, fn)) {
    i += n;
  } else {
    // R:L= or R:L>T: a literal, and no ':' after it that could make a
    // sign an operator
    int j = i;
    while (j < len && (isdigitchar(t[j]) || t[j] == '.' || t[j] == 'E' || t[j] == '+' ||
                       t[j] == '-'))
      ++j;
    if (j == i || j >= len || std::memchr(t + i, ':', static_cast<size_t>(len - i))) return false;
    if (t[j] == '=' && j + 1 == len) {
      double v = readliteral(t, i, j);
      qovout[first] = v;
      pointposition = 0;
      S_setop("n=");
      qovlastvalue = v;
      result = nooutput;
      return true;
    }
    if (t[j] != '>') return false;
    double v = readliteral(t, i, j);
    qovout[first] = v;
    S_setop(">");
    pointposition = decimalscode(t, len, j);
    qovlastvalue = v;
    result = first;
    return true;
  }

  // O= or F=, then the ending: nothing, >T, R: or R:>T
  if (i >= len || t[i] != '=') return false;
  ++i;
  int target = -1;
  int k2 = i;
  if (i < len && S_register(t, len, k2, target)) i = k2;
  bool show = i < len && t[i] == '>';
  if (i < len && !show) return false;

  double op1 = qovout[first];
  double op2 = second >= 0 ? qovout[second] : 0;
  S_operation(fn, op);
  long double acc = 0;
  operate(acc, op1, op2);
  if (target >= 0) qovout[target] = static_cast<double>(acc);
  operation[1] = show ? '>' : '=';
  operation[2] = '\0';
  if (show) {
    if (target < 0) {
      target = defaultregister;
      qovout[target] = static_cast<double>(acc);
    }
    pointposition = decimalscode(t, len, i);
    result = target;
  } else {
    pointposition = 0;
    result = nooutput;
  }
  qovlastvalue = static_cast<double>(acc);
  return true;
}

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
  int j = i, v = 0;
  while (j < len && j - i < 3 && isdigitchar(t[j])) v = v * 10 + (t[j++] - '0');
  if (j == i || j >= len || t[j] != ':' || v > lastnamedregister) return false;
  r = v;
  i = j + 1;
  return true;
}

/// The length of a function name written out at t[i], with the text the log
/// shows for it, or 0.
int S_function(const char *t, int len, int i, const char *&op) {
  static constexpr struct {
    const char *name;
    int size;
  } names[] = {{"exp", 3}, {"sin", 3},  {"cos", 3},  {"tan", 3}, {"ln", 2},
               {"log", 3}, {"asin", 4}, {"acos", 4}, {"atan", 4}};
  for (const auto &f : names)
    if (len - i > f.size && std::memcmp(t + i, f.name, static_cast<size_t>(f.size)) == 0) {
      op = f.name;
      return f.size;
    }
  return 0;
}

/// The decimals tail after the '>' at t[i].
void S_tail(const char *t, int len, int i) {
  if (i + 1 < len && (t[i + 1] == '.' || t[i + 1] == ',')) {
    int v = i + 2 < len && isdigitchar(t[i + 2]) ? t[i + 2] - '0' : 0;
    pointposition = t[i + 1] == '.' ? v + 1 : -(v + 1);
  }
}

void S_setop(const char *name) { std::memcpy(operation, name, std::strlen(name) + 1); }

} // namespace

bool quickshape(const char *t, int len, int &result) {
  int i = 0, first;
  if (!S_register(t, len, i, first)) return false;

  if (i < len && t[i] == '>') { // R:>T shows a register
    pointposition = 0;
    S_setop(">");
    S_tail(t, len, i);
    qovlastvalue = 0;
    result = first;
    return true;
  }

  int second = -1;
  const char *op = nullptr;
  int k = i;
  if (S_register(t, len, k, second)) {
    // R:R:O, where a sign is an operator only when a ':' follows it
    if (k >= len) return false;
    char c = t[k];
    bool sign = c == '+' || c == '-';
    if (!(sign || c == '*' || c == '/' || c == '^')) return false;
    if (sign && !std::memchr(t + k, ':', static_cast<size_t>(len - k))) return false;
    static constexpr char ops[] = "+\0-\0*\0/\0^";
    op = ops + 2 * (std::strchr("+-*/^", c) - "+-*/^");
    i = k + 1;
  } else if (int n = S_function(t, len, i, op)) {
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
      long double acc = readliteral(t, i, j);
      qovout[first] = static_cast<double>(acc);
      pointposition = 0;
      S_setop("n=");
      qovlastvalue = static_cast<double>(acc);
      result = nooutput;
      return true;
    }
    if (t[j] != '>') return false;
    long double acc = readliteral(t, i, j);
    qovout[first] = static_cast<double>(acc);
    pointposition = 0;
    S_setop(">");
    S_tail(t, len, j);
    qovlastvalue = static_cast<double>(acc);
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
  S_setop(op);
  long double acc = 0;
  operate(acc, op1, op2);
  pointposition = 0;
  if (target >= 0) qovout[target] = static_cast<double>(acc);
  operation[1] = show ? '>' : '=';
  operation[2] = '\0';
  if (show) {
    if (target < 0) {
      target = defaultregister;
      qovout[target] = static_cast<double>(acc);
    }
    S_tail(t, len, i);
    result = target;
  } else {
    result = nooutput;
  }
  qovlastvalue = static_cast<double>(acc);
  return true;
}

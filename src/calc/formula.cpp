#include "calc/formula.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "calc/numread.h"
#include "calc/numtext.h"
#include "common/diag.h"

namespace {

constexpr long double S_pi = 3.141592653589793238462643383279502884L;
constexpr long double S_e = 2.718281828459045235360287471352662498L;
constexpr int S_maxdecimals = 8; // as the display codes: numtext's range

/// Two short texts are equal: names are a few characters long, shorter
/// than a call of memcmp is worth.
bool S_same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k]) return false;
  return true;
}

enum class Ffn : unsigned char { sqrt, exp, ln, log10, sin, cos, tan, asin, acos, atan, abs, min, max, round };

struct S_fninfo {
  std::string_view name;
  Ffn fn;
  int minargs, maxargs;
};
constexpr S_fninfo S_functions[] = {
    {"sqrt", Ffn::sqrt, 1, 1},  {"exp", Ffn::exp, 1, 1},   {"ln", Ffn::ln, 1, 1},
    {"log10", Ffn::log10, 1, 1}, {"sin", Ffn::sin, 1, 1},   {"cos", Ffn::cos, 1, 1},
    {"tan", Ffn::tan, 1, 1},    {"asin", Ffn::asin, 1, 1}, {"acos", Ffn::acos, 1, 1},
    {"atan", Ffn::atan, 1, 1},  {"abs", Ffn::abs, 1, 1},   {"min", Ffn::min, 1, formulalen},
    {"max", Ffn::max, 1, formulalen}, {"round", Ffn::round, 1, 2},
};

/// For each letter, the functions whose names begin with it: every name of
/// a formula is looked up here.
constexpr auto S_byletter = [] {
  std::array<std::array<signed char, 5>, 26> a{};
  for (auto &l : a) l.fill(-1);
  for (size_t k = 0; k < std::size(S_functions); ++k) {
    auto &l = a[static_cast<size_t>(S_functions[k].name[0] - 'a')];
    size_t n = 0;
    while (l[n] >= 0) ++n;
    l[n] = static_cast<signed char>(k);
  }
  return a;
}();

const S_fninfo *S_function(std::string_view name) {
  if (name.size() < 2 || name.size() > 5 || name[0] < 'a' || name[0] > 'z') return nullptr;
  for (signed char k : S_byletter[static_cast<size_t>(name[0] - 'a')]) {
    if (k < 0) break;
    if (S_same(name, S_functions[k].name)) return &S_functions[k];
  }
  return nullptr;
}

bool S_constant(std::string_view name, long double &v) {
  if (S_same(name, "pi")) v = S_pi;
  else if (S_same(name, "e")) v = S_e;
  else return false;
  return true;
}

// Character classes, by table: the parser asks for them at every character.
enum : unsigned char { S_isletter = 1, S_isnamechar = 2, S_isblank = 4 };
constexpr auto S_class = [] {
  std::array<unsigned char, 256> a{};
  for (int c = 0; c < 256; ++c) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    a[c] = static_cast<unsigned char>((letter ? S_isletter : 0) |
                                      (letter || (c >= '0' && c <= '9') || c == '_' ? S_isnamechar : 0) |
                                      (c == ' ' || (c >= '\t' && c <= '\r') ? S_isblank : 0));
  }
  return a;
}();
bool S_letter(char c) { return S_class[static_cast<unsigned char>(c)] & S_isletter; }
bool S_namechar(char c) { return S_class[static_cast<unsigned char>(c)] & S_isnamechar; }
bool S_blank(char c) { return S_class[static_cast<unsigned char>(c)] & S_isblank; }
char S_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// A register name, r0 to r400 (leading zeros allowed): its number in reg,
/// which is above lastnamedregister for one out of range.
bool S_register(std::string_view name, int &reg) {
  if (name.size() < 2 || name[0] != 'r' || !isdigitchar(name[1])) return false;
  Regnum n = readregister(name.substr(1));
  reg = n.reg;
  return n.digits.size() == name.size() - 1;
}

std::string S_q(std::string_view s) { return quoted(s); }

/// The closest known name, for a message; empty where none is close.
std::string S_suggest(std::string_view name, const std::vector<std::string_view> &known) {
  std::string_view best;
  int bestd = 1 << 30;
  for (std::string_view k : known) {
    if (k == name) continue;
    int d = namedistance(name, k);
    bool samecase = k.size() == name.size() && std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) {
                      return S_lower(a) == S_lower(b);
                    });
    if (samecase) d = 0; // only the case differs: the likeliest slip
    if (d < bestd) {
      bestd = d;
      best = k;
    }
  }
  int n = static_cast<int>(name.size());
  if (best.empty() || (bestd > 0 && (bestd > std::max(1, n / 3) || bestd >= n))) return "";
  return std::string(best);
}

std::string S_num(long double v) {
  if (std::isinf(v)) return v > 0 ? "Inf" : "-Inf";
  if (std::isnan(v)) return "NaN";
  char b[64];
  std::snprintf(b, sizeof b, "%.6Lg", v);
  return b;
}

/// What became of a value that is no number or is infinite, where its
/// operands were numbers.
std::string S_gives(long double r) {
  if (std::isnan(r)) return " gives no number (NaN)";
  return r > 0 ? " gives Inf" : " gives -Inf";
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

/// Computes a formula as it reads it. What the formula sets is kept in
/// stores and reaches the bank by commit(), once the whole text is read.
class S_eval {
public:
  S_eval(std::string_view text, const Bank &bank, Formularesult &r, Note &err)
      : t(text.data()), len(static_cast<int>(text.size())), bank(bank), names(*bank.names), r(r), err(err) {}

  bool run() {
    if (len > formulalen)
      return fail(formulalen, "the formula is longer than " + std::to_string(formulalen) + " characters");
    skip();
    if (i == len) return fail(i, "the formula is empty");
    for (;;) {
      stmt = i;
      if (!statement()) return false;
      if (i == len) {
        r.shown = true;
        return true;
      }
      if (t[i] == ';') {
        ++i;
        skip();
        if (i == len) return true;
        continue;
      }
      if (t[i] == '>') {
        r.shown = true;
        return display();
      }
      return after();
    }
  }

  void commit() {
    Nametable &table = *bank.names;
    for (int k = 0; k < nstores; ++k) {
      const Store &s = stores[k];
      if (s.reg >= 0) {
        bank.regs[s.reg] = s.value;
        if (bank.regset) bank.regset[s.reg] = true;
        continue;
      }
      table.assign(s.slot >= 0 ? s.slot : table.add(word(s.at, s.n)), s.value, Nametable::set);
    }
    if (bank.regset)
      for (int k = 0; k < nwarned; ++k) bank.regset[warned[k]] = true; // one warning a register
    if (bank.unread)
      for (int k = 0; k < nread; ++k) bank.unread[regsread[k]].file = -1; // read, so not set in vain
  }

private:
  const char *t;
  int len;
  int i = 0;
  const Bank &bank;
  const Nametable &names;
  Formularesult &r;
  Note &err;
  int stmt = 0; // where the statement being read begins

  /// A register (reg) or a name (reg -1) that the formula sets: a name by
  /// its slot, -1 for one the table does not hold yet, and its place.
  struct Store {
    int reg, slot, at, n;
    double value;
  };
  // Every store takes a name, '=' and a value; every read of a register
  // two characters at least.
  Store stores[formulalen / 3 + 1];
  int nstores = 0;
  int regsread[formulalen / 2 + 1];
  int nread = 0;
  int warned[formulalen / 2 + 1]; // registers told as never set
  int nwarned = 0;

  bool fail(int at, std::string msg) {
    err.at = at;
    err.msg = std::move(msg);
    return false;
  }
  void warn(int at, std::string msg) { r.warnings.push_back(Note{at, std::move(msg), {}}); }
  /// Blanks are passed over after every token, so that each step of the
  /// reading starts on the next one.
  void skip() {
    while (i < len && S_blank(t[i])) ++i;
  }
  std::string_view word(int at, int n) const { return std::string_view(t + at, static_cast<size_t>(n)); }
  int nameend(int at) const {
    while (at < len && S_namechar(t[at])) ++at;
    return at;
  }

  bool statement() {
    int target = -1, tlen = 0;
    if (S_letter(t[i])) {
      int e = nameend(i);
      int k = e;
      while (k < len && S_blank(t[k])) ++k;
      if (k < len && t[k] == '=') {
        target = i;
        tlen = e - i;
        i = k + 1;
        skip();
      }
    }
    r.targetat = target;
    r.targetlen = tlen;
    int reg = -1, slot = -1;
    if (target >= 0) {
      std::string_view w = word(target, tlen);
      long double c;
      if (S_register(w, reg)) {
        if (reg > lastnamedregister) return fail(target, S_range(w));
      } else if ((slot = names.find(w)) < 0) { // no constant or function is ever in the table
        if (S_constant(w, c)) return fail(target, S_q(w) + " is a constant and cannot be set");
        if (S_function(w)) return fail(target, S_q(w) + " is a function and cannot be set");
      }
    }
    long double v;
    if (!sum(v)) return false;
    double d = static_cast<double>(v);
    if (std::isfinite(v) && !std::isfinite(d))
      warn(target >= 0 ? target : stmt,
           "the value " + S_num(v) + " is too large for a number and becomes " + (d > 0 ? "Inf" : "-Inf"));
    r.value = d;
    if (target >= 0) stores[nstores++] = Store{reg, slot, target, tlen, d};
    return true;
  }

  static std::string S_range(std::string_view w) {
    return "register " + std::string(w.substr(1)) + " is out of range (r0 to r" +
           std::to_string(lastnamedregister) + ")";
  }

  /// Warns where an operation on numbers gave none or an infinite one.
  void checkop(int at, char sym, long double a, long double b, long double res) {
    if (!std::isfinite(res)) [[unlikely]]
      tellop(at, sym, a, b, res);
  }
  void tellop(int at, char sym, long double a, long double b, long double res) {
    if (sym == '/' && b == 0 && !std::isnan(a))
      warn(at, "division by zero: " + S_num(a) + " / 0" + S_gives(res));
    else if (!std::isfinite(res) && std::isfinite(a) && std::isfinite(b))
      warn(at, S_num(a) + " " + sym + " " + S_num(b) + S_gives(res));
  }

  /// A value whose operators bind at least as tightly as minprec: '+'
  /// and '-' bind at 1, '*' and '/' at 2, a sign at 3 and '^' at 4. The
  /// right side of '^' is read at 3, so that it may carry a sign and is
  /// itself a power (2^3^2 is 2^9); the others read theirs one level up,
  /// so that they group to the left.
  bool value(int minprec, long double &v) {
    if (i < len && (t[i] == '-' || t[i] == '+')) {
      int at = i++;
      skip();
      if (!value(3, v)) return false;
      if (t[at] == '-') v = -v;
    } else if (!primary(v)) {
      return false;
    }
    for (;;) {
      if (i == len) return true;
      char c = t[i];
      int prec = c == '+' || c == '-' ? 1 : c == '*' || c == '/' ? 2 : c == '^' ? 4 : 0;
      if (prec == 0 || prec < minprec) return true;
      int at = i++;
      skip();
      long double b;
      if (!value(c == '^' ? 3 : prec + 1, b)) return false;
      long double res;
      switch (c) {
      case '+': res = v + b; break;
      case '-': res = v - b; break;
      case '*': res = v * b; break;
      case '/': res = v / b; break;
      // in double, as the register language computes it
      default: res = std::pow(static_cast<double>(v), static_cast<double>(b)); break;
      }
      checkop(at, c, v, b, res);
      v = res;
    }
  }

  bool sum(long double &v) { return value(1, v); }

  bool primary(long double &v) {
    if (i == len) return missing();
    char c = t[i];
    if (isdigitchar(c) || (c == '.' && i + 1 < len && isdigitchar(t[i + 1]))) {
      int used;
      v = readliteral(t, i, len, &used);
      i = used;
      skip();
      return true;
    }
    if (c == '(') {
      int open = i++;
      skip();
      if (!sum(v)) return false;
      if (i < len && t[i] == ')') {
        ++i;
        skip();
        return true;
      }
      return close(open);
    }
    if (S_letter(c)) return named(v);
    return missing();
  }

  /// What stands where a ')' should: the '(' at open is never closed,
  /// unless the text goes on with what cannot follow a value.
  bool close(int open) {
    if (i < len && t[i] == ',')
      return fail(i, "',' separates the arguments of a function, and stands outside any here");
    if (i == len || t[i] == ';' || t[i] == '>') return fail(open, "'(' is never closed: a ')' is missing");
    return after();
  }

  bool named(long double &v) {
    int at = i;
    int e = nameend(i);
    std::string_view w = word(at, e - at);
    i = e;
    skip();
    if (i < len && t[i] == '(') return call(at, w, v);
    int reg;
    if (S_register(w, reg)) {
      if (reg > lastnamedregister) return fail(at, S_range(w));
      return readregister(at, reg, v);
    }
    return readname(at, w, v);
  }

  bool readregister(int at, int reg, long double &v) {
    if (bank.unread && nread < static_cast<int>(std::size(regsread))) regsread[nread++] = reg;
    for (int k = nstores - 1; k >= 0; --k)
      if (stores[k].reg == reg) {
        v = stores[k].value;
        return true;
      }
    v = bank.regs[reg];
    if (bank.regset && !bank.regset[reg] && std::find(warned, warned + nwarned, reg) == warned + nwarned) {
      warned[nwarned++] = reg;
      warn(at, "register " + std::to_string(reg) + " is read, but no expression has set it (it holds 0)");
    }
    return true;
  }

  /// The value of a name: one that an earlier statement of this formula
  /// set, the table's, or a constant's.
  bool readname(int at, std::string_view w, long double &v) {
    int s = names.find(w);
    for (int k = nstores - 1; k >= 0; --k) {
      const Store &st = stores[k];
      if (st.reg < 0 && (s >= 0 ? st.slot == s : st.slot < 0 && S_same(word(st.at, st.n), w))) {
        v = st.value;
        return true;
      }
    }
    if (s >= 0 && names.slots[static_cast<size_t>(s)].state == Nametable::set) {
      v = names.slots[static_cast<size_t>(s)].value;
      return true;
    }
    // No constant or function is ever in the table: they are tried after it.
    if (s < 0) {
      if (S_constant(w, v)) return true;
      if (S_function(w)) return fail(at, S_q(w) + " is a function: write " + std::string(w) + "(...)");
    }
    if (s >= 0 && names.slots[static_cast<size_t>(s)].state == Nametable::failed)
      return fail(at, S_q(w) + " has no value: the formula that sets it failed");
    for (std::string_view later : formulatargets(std::string_view(t + stmt, static_cast<size_t>(len - stmt))))
      if (later == w) return fail(at, S_q(w) + " is used before it is set");
    std::vector<std::string_view> known;
    for (const Nametable::Slot &slot : names.slots)
      if (slot.state != Nametable::unset) known.push_back(slot.name);
    for (int k = 0; k < nstores; ++k)
      if (stores[k].reg < 0) known.push_back(word(stores[k].at, stores[k].n));
    known.push_back("pi");
    known.push_back("e");
    std::string near = S_suggest(w, known);
    std::string msg = "unknown name " + S_q(w) + ": no formula before this one sets it";
    if (!near.empty()) msg += " (did you mean " + S_q(near) + "?)";
    return fail(at, msg);
  }

  /// Whether t[from..to) is a number and nothing else.
  bool plainnumber(int from, int to) const {
    while (to > from && S_blank(t[to - 1])) --to;
    if (from == to || !(isdigitchar(t[from]) || t[from] == '.')) return false;
    int used;
    readliteral(t, from, to, &used);
    return used == to;
  }

  bool call(int at, std::string_view w, long double &v) {
    const S_fninfo *fn = S_function(w);
    if (!fn) return fail(at, notfunction(w));
    int open = i++;
    int argc = 0;
    long double x = 0, fold = 0, second = 0;
    int secondat = 0;
    bool plain = false;
    for (;;) {
      skip();
      int argat = i;
      long double a;
      if (!sum(a)) return false;
      if (++argc == 1) {
        x = fold = a;
      } else {
        if (std::isnan(a) || std::isnan(fold)) fold = NAN;
        else if (fn->fn == Ffn::min ? a < fold : a > fold) fold = a;
      }
      if (argc == 2) {
        second = a;
        secondat = argat;
        plain = plainnumber(argat, i);
      }
      if (i < len && t[i] == ',') {
        ++i;
        continue;
      }
      if (i < len && t[i] == ')') {
        ++i;
        skip();
        break;
      }
      return close(open);
    }
    if (argc < fn->minargs || argc > fn->maxargs) {
      std::string want = std::to_string(fn->minargs);
      if (fn->maxargs == formulalen) want = "at least " + want;
      else if (fn->maxargs != fn->minargs) want += " or " + std::to_string(fn->maxargs);
      return fail(at, S_q(w) + " takes " + want + (want == "1" ? " argument" : " arguments") + ", not " +
                          std::to_string(argc));
    }
    int decimals = 0;
    if (fn->fn == Ffn::round && argc == 2) {
      // The decimals are written as a number, as in a display code.
      if (!plain || second > S_maxdecimals || second != static_cast<int>(second))
        return fail(secondat, "the decimals of 'round' must be written as a whole number from 0 to " +
                                  std::to_string(S_maxdecimals));
      decimals = static_cast<int>(second);
    }
    const double xd = static_cast<double>(x);
    switch (fn->fn) {
    // The functions of the register language are computed as it computes
    // them: sine and cosine at extended precision, the others in double.
    case Ffn::sqrt: v = std::sqrt(x); break;
    case Ffn::exp: v = std::exp(xd); break;
    case Ffn::ln: v = std::log(xd); break;
    case Ffn::log10: v = std::log10(xd); break;
    case Ffn::sin: v = std::sin(x); break;
    case Ffn::cos: v = std::cos(x); break;
    case Ffn::tan: v = std::tan(xd); break;
    case Ffn::asin: v = std::asin(xd); break;
    case Ffn::acos: v = std::acos(xd); break;
    case Ffn::atan: v = std::atan(xd); break;
    case Ffn::abs: v = std::fabs(x); break;
    case Ffn::round: v = S_round(xd, decimals); break;
    case Ffn::min:
    case Ffn::max: v = fold; break;
    }
    // Only the functions of one argument can turn a number into none.
    if (!std::isfinite(v) && std::isfinite(x) && argc == 1)
      warn(at, std::string(w) + "(" + S_num(x) + ")" + S_gives(v));
    return true;
  }

  std::string notfunction(std::string_view w) const {
    long double v;
    int reg;
    if (S_constant(w, v) || S_register(w, reg) || names.find(w) >= 0)
      return S_q(w) + " is not a function (write " + std::string(w) + "*(...) for a product)";
    if (w == "log") return "unknown function 'log': write ln for the natural logarithm, log10 for base 10";
    std::vector<std::string_view> known;
    for (const S_fninfo &fn : S_functions) known.push_back(fn.name);
    std::string s = S_suggest(w, known);
    if (!s.empty()) return "unknown function " + S_q(w) + " (did you mean " + S_q(s) + "?)";
    std::string all;
    for (const S_fninfo &fn : S_functions) (all += all.empty() ? "" : ", ") += fn.name;
    return "unknown function " + S_q(w) + " (the functions are " + all + ")";
  }

  /// Whether a TeX command, written out of habit, stands at i.
  bool texcommand() const { return i + 1 < len && t[i] == '\\' && S_letter(t[i + 1]); }
  bool failtex() {
    return fail(i, S_q(word(i, nameend(i + 1) - i)) +
                       " is a TeX command: write names in a formula without a backslash");
  }

  /// A character that is no part of the language, at i: a whole UTF-8
  /// sequence, and the ASCII to write for the signs of mathematics.
  bool failchar() {
    int n = 1;
    if (static_cast<unsigned char>(t[i]) >= 0xc0)
      while (n < 4 && i + n < len && (static_cast<unsigned char>(t[i + n]) & 0xc0) == 0x80) ++n;
    std::string_view c = word(i, n);
    static constexpr const char *S_signs[][2] = {
        {"\xcf\x80", "pi"}, {"\xc3\x97", "*"}, {"\xc2\xb7", "*"}, {"\xe2\x8b\x85", "*"},
        {"\xc3\xb7", "/"},  {"\xe2\x88\x92", "-"},
    };
    for (const auto &sg : S_signs)
      if (c == sg[0]) return fail(i, std::string("write ") + sg[1] + " for " + S_q(c));
    return fail(i, "unexpected character " + S_q(c));
  }

  /// A value is missing at i.
  bool missing() {
    if (texcommand()) return failtex();
    // strchr finds the terminator for a NUL, which is no sign of the language
    if (i < len && (t[i] == '\0' || !std::strchr("+-*/^()=;>,", t[i])) && !S_blank(t[i])) return failchar();
    int p = i - 1;
    while (p >= 0 && S_blank(t[p])) --p;
    if (p >= 0) return fail(i, "a value is missing after " + S_q(word(p, 1)));
    return fail(i, "a value is missing before " + S_q(word(i, 1)));
  }

  /// Something at i follows a whole value where it cannot.
  bool after() {
    char c = t[i];
    if (c == ')') return fail(i, "')' has no '(' to close");
    if (c == '=') return fail(i, "'=' may only follow the name that a statement sets, at its start");
    if (texcommand()) return failtex();
    if (S_namechar(c) || c == '(')
      return fail(i, "an operator is missing before " + S_q(word(i, S_letter(c) ? nameend(i) - i : 1)) +
                         " (write * for a product)");
    return failchar();
  }

  bool display() {
    int g = i;
    r.display = decimalscode(t, len, g);
    i = g + 1;
    if (i < len && (t[i] == '.' || t[i] == ',')) {
      ++i;
      if (i < len && isdigitchar(t[i])) ++i;
    }
    skip();
    if (i < len)
      return fail(i, "unexpected text after the display code: " + S_q(word(i, len - i)) +
                         " (a display code is '>', then '.' or ',' and one digit)");
    return true;
  }
};

} // namespace

bool evalformula(std::string_view text, const Bank &bank, Formularesult &r, Note &err) {
  r.value = 0;
  r.shown = false;
  r.display = 0;
  r.targetat = -1;
  r.targetlen = 0;
  r.warnings.clear();
  S_eval e(text, bank, r, err);
  if (!e.run()) {
    r.warnings.clear(); // about a formula that has no effect
    return false;
  }
  e.commit();
  return true;
}

std::vector<std::string_view> formulatargets(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i <= text.size()) {
    size_t end = text.find(';', i);
    if (end == std::string_view::npos) end = text.size();
    size_t a = i;
    while (a < end && S_blank(text[a])) ++a;
    size_t b = a;
    if (b < end && S_letter(text[b]))
      while (b < end && S_namechar(text[b])) ++b;
    size_t k = b;
    while (k < end && S_blank(text[k])) ++k;
    std::string_view w = text.substr(a, b - a);
    long double v;
    int reg;
    if (b > a && k < end && text[k] == '=' && !S_register(w, reg) && !S_constant(w, v) && !S_function(w))
      out.push_back(w);
    i = end + 1;
  }
  return out;
}

int namedistance(std::string_view a, std::string_view b) {
  const size_t n = a.size(), m = b.size();
  std::vector<int> prev2(m + 1), prev(m + 1), cur(m + 1);
  for (size_t j = 0; j <= m; ++j) prev[j] = static_cast<int>(j);
  for (size_t i = 1; i <= n; ++i) {
    cur[0] = static_cast<int>(i);
    for (size_t j = 1; j <= m; ++j) {
      int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        cur[j] = std::min(cur[j], prev2[j - 2] + 1);
    }
    std::swap(prev2, prev);
    std::swap(prev, cur);
  }
  return prev[m];
}

#include "calc/formula.h"

#include <algorithm>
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

struct S_fninfo {
  const char *name;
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

const S_fninfo *S_function(std::string_view name) {
  for (const S_fninfo &f : S_functions)
    if (name == f.name) return &f;
  return nullptr;
}

const char *S_fnname(Ffn fn) { return S_functions[static_cast<int>(fn)].name; }

bool S_constant(std::string_view name, long double &v) {
  if (name == "pi") v = S_pi;
  else if (name == "e") v = S_e;
  else return false;
  return true;
}

bool S_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool S_namechar(char c) { return S_letter(c) || isdigitchar(c) || c == '_'; }
bool S_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
char S_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// A register name, r0 to r400 (leading zeros allowed): its number in reg,
/// which is above lastnamedregister for one out of range.
bool S_register(std::string_view name, int &reg) {
  if (name.size() < 2 || name[0] != 'r') return false;
  long v = 0;
  for (size_t i = 1; i < name.size(); ++i) {
    if (!isdigitchar(name[i])) return false;
    if (v <= lastnamedregister) v = v * 10 + (name[i] - '0');
  }
  reg = static_cast<int>(v);
  return true;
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

class S_parser {
public:
  S_parser(std::string_view text, const Nametable &names, Formula &f, Formulanote &err)
      : t(text.data()), len(static_cast<int>(text.size())), names(names), f(f), err(err) {}

  bool run() {
    f.ncode = 0;
    f.nnew = 0;
    f.shown = false;
    f.display = 0;
    f.targetat = -1;
    f.targetlen = 0;
    if (len > formulalen) return fail(formulalen, "the formula is longer than " + std::to_string(formulalen) + " characters");
    skip();
    if (i == len) return fail(i, "the formula is empty");
    for (;;) {
      if (!statement()) return false;
      skip();
      if (i == len) {
        f.shown = true;
        break;
      }
      if (t[i] == ';') {
        ++i;
        skip();
        if (i == len) break;
        continue;
      }
      if (t[i] == '>') {
        f.shown = true;
        return display();
      }
      return after();
    }
    return names_ok();
  }

private:
  const char *t;
  int len;
  int i = 0;
  const Nametable &names;
  Formula &f;
  Formulanote &err;

  bool fail(int at, std::string msg) {
    err.at = at;
    err.msg = std::move(msg);
    return false;
  }
  void skip() {
    while (i < len && S_blank(t[i])) ++i;
  }
  Finstr &emit(Fop op, int at) {
    Finstr &c = f.code[f.ncode++];
    c.op = op;
    c.at = at;
    c.len = 0;
    c.index = 0;
    c.argc = 0;
    c.fn = Ffn::sqrt;
    c.value = 0;
    return c;
  }
  std::string_view word(int at, int n) const { return std::string_view(t + at, static_cast<size_t>(n)); }
  int nameend(int at) const {
    while (at < len && S_namechar(t[at])) ++at;
    return at;
  }

  /// The slot of a name for the code: the table's, or one after it for a
  /// name the table does not hold yet.
  int slot(int at, int n) {
    std::string_view w = word(at, n);
    int s = names.find(w);
    if (s >= 0) return s;
    for (int k = 0; k < f.nnew; ++k)
      if (word(f.newat[k], f.newlen[k]) == w) return static_cast<int>(names.slots.size()) + k;
    f.newat[f.nnew] = at;
    f.newlen[f.nnew] = n;
    return static_cast<int>(names.slots.size()) + f.nnew++;
  }

  bool statement() {
    int start = i;
    int target = -1, tlen = 0;
    if (S_letter(t[i])) {
      int e = nameend(i);
      int k = e;
      while (k < len && S_blank(t[k])) ++k;
      if (k < len && t[k] == '=') {
        target = i;
        tlen = e - i;
        i = k + 1;
      }
    }
    f.targetat = target;
    f.targetlen = tlen;
    if (target >= 0) {
      std::string_view w = word(target, tlen);
      long double v;
      int reg;
      if (S_constant(w, v)) return fail(target, S_q(w) + " is a constant and cannot be set");
      if (S_function(w)) return fail(target, S_q(w) + " is a function and cannot be set");
      if (S_register(w, reg) && reg > lastnamedregister) return fail(target, S_range(w));
    }
    if (!sum()) return false;
    if (target >= 0) {
      std::string_view w = word(target, tlen);
      int reg;
      if (S_register(w, reg)) {
        emit(Fop::setreg, target).index = reg;
      } else {
        Finstr &c = emit(Fop::setname, target);
        c.len = tlen;
        c.index = slot(target, tlen);
      }
    }
    emit(Fop::end, start);
    return true;
  }

  static std::string S_range(std::string_view w) {
    return "register " + std::string(w.substr(1)) + " is out of range (r0 to r" + std::to_string(lastnamedregister) + ")";
  }

  bool sum() {
    if (!product()) return false;
    for (;;) {
      skip();
      if (i == len || (t[i] != '+' && t[i] != '-')) return true;
      int at = i++;
      Fop op = t[at] == '+' ? Fop::add : Fop::sub;
      if (!product()) return false;
      emit(op, at);
    }
  }

  bool product() {
    if (!unary()) return false;
    for (;;) {
      skip();
      if (i == len || (t[i] != '*' && t[i] != '/')) return true;
      int at = i++;
      Fop op = t[at] == '*' ? Fop::mul : Fop::div;
      if (!unary()) return false;
      emit(op, at);
    }
  }

  bool unary() {
    skip();
    if (i < len && (t[i] == '-' || t[i] == '+')) {
      int at = i++;
      if (!unary()) return false;
      if (t[at] == '-') emit(Fop::neg, at);
      return true;
    }
    return power();
  }

  bool power() {
    if (!primary()) return false;
    skip();
    if (i < len && t[i] == '^') {
      int at = i++;
      if (!unary()) return false; // the exponent may carry a sign, and is itself a power: right to left
      emit(Fop::pow, at);
    }
    return true;
  }

  bool primary() {
    skip();
    if (i == len) return missing();
    char c = t[i];
    if (isdigitchar(c) || (c == '.' && i + 1 < len && isdigitchar(t[i + 1]))) {
      int at = i, used;
      double v = readliteral(t, i, len, &used);
      i = used;
      emit(Fop::num, at).value = v;
      return true;
    }
    if (c == '(') {
      int open = i++;
      if (!sum()) return false;
      skip();
      if (i < len && t[i] == ')') {
        ++i;
        return true;
      }
      return close(open);
    }
    if (S_letter(c)) return named();
    return missing();
  }

  /// What stands where a ')' should: the '(' at open is never closed,
  /// unless the text goes on with what cannot follow a value.
  bool close(int open) {
    if (i < len && t[i] == ',') return fail(i, "',' separates the arguments of a function, and stands outside any here");
    if (i == len || t[i] == ';' || t[i] == '>') return fail(open, "'(' is never closed: a ')' is missing");
    return after();
  }

  bool named() {
    int at = i;
    int e = nameend(i);
    std::string_view w = word(at, e - at);
    i = e;
    skip();
    if (i < len && t[i] == '(') return call(at, w);
    long double v;
    int reg;
    if (S_function(w)) return fail(at, S_q(w) + " is a function: write " + std::string(w) + "(...)");
    if (S_constant(w, v)) {
      emit(Fop::num, at).value = v;
      return true;
    }
    if (S_register(w, reg)) {
      if (reg > lastnamedregister) return fail(at, S_range(w));
      emit(Fop::reg, at).index = reg;
      return true;
    }
    Finstr &c = emit(Fop::name, at);
    c.len = e - at;
    c.index = slot(at, e - at);
    return true;
  }

  bool call(int at, std::string_view w) {
    const S_fninfo *fn = S_function(w);
    if (!fn) return fail(at, notfunction(w));
    int open = i++;
    int argc = 0;
    int lastarg = 0; // where the code of the last argument begins
    for (;;) {
      lastarg = f.ncode;
      if (!sum()) return false;
      ++argc;
      skip();
      if (i < len && t[i] == ',') {
        ++i;
        continue;
      }
      if (i < len && t[i] == ')') {
        ++i;
        break;
      }
      return close(open);
    }
    if (argc < fn->minargs || argc > fn->maxargs) {
      std::string want = fn->minargs == fn->maxargs ? std::to_string(fn->minargs)
                         : fn->maxargs == formulalen ? "at least " + std::to_string(fn->minargs)
                                                     : std::to_string(fn->minargs) + " or " + std::to_string(fn->maxargs);
      return fail(at, S_q(w) + " takes " + want + (want == "1" ? " argument" : " arguments") + ", not " +
                          std::to_string(argc));
    }
    long double decimals = 0;
    if (fn->fn == Ffn::round && argc == 2) {
      // The decimals are written as a number, as in a display code.
      const Finstr &d = f.code[lastarg];
      if (f.ncode != lastarg + 1 || d.op != Fop::num || d.value != std::floor(d.value) || d.value > S_maxdecimals)
        return fail(d.at, "the decimals of 'round' must be written as a whole number from 0 to " +
                              std::to_string(S_maxdecimals));
      decimals = d.value;
      f.ncode = lastarg;
    }
    Finstr &c = emit(Fop::call, at);
    c.fn = fn->fn;
    c.argc = static_cast<unsigned char>(fn->fn == Ffn::round ? 1 : argc);
    c.value = decimals;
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
    for (const S_fninfo &fn : S_functions) all += std::string(all.empty() ? "" : ", ") + fn.name;
    return "unknown function " + S_q(w) + " (the functions are " + all + ")";
  }

  /// Whether a TeX command, written out of habit, stands at i.
  bool texcommand() const { return i + 1 < len && t[i] == '\\' && S_letter(t[i + 1]); }
  bool failtex() {
    return fail(i, S_q(word(i, nameend(i + 1) - i)) + " is a TeX command: write names in a formula without a backslash");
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
    if (i < len && !std::strchr("+-*/^()=;>,", t[i]) && !S_blank(t[i])) return failchar();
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
    f.display = decimalscode(t, len, g);
    i = g + 1;
    if (i < len && (t[i] == '.' || t[i] == ',')) {
      ++i;
      if (i < len && isdigitchar(t[i])) ++i;
    }
    skip();
    if (i < len)
      return fail(i, "unexpected text after the display code: " + S_q(word(i, len - i)) +
                         " (a display code is '>', then '.' or ',' and one digit)");
    return names_ok();
  }

  /// Every name read holds a value when it is read: the table's, or one
  /// that an earlier statement of this formula sets.
  bool names_ok() {
    for (int k = 0; k < f.ncode; ++k) {
      const Finstr &c = f.code[k];
      if (c.op != Fop::name) continue;
      bool intable = c.index < static_cast<int>(names.slots.size());
      if (intable && names.slots[static_cast<size_t>(c.index)].state == Nametable::set) continue;
      bool before = false, later = false;
      for (int j = 0; j < f.ncode; ++j)
        if (f.code[j].op == Fop::setname && f.code[j].index == c.index) (j < k ? before : later) = true;
      if (before) continue;
      std::string_view w = word(c.at, c.len);
      if (intable && names.slots[static_cast<size_t>(c.index)].state == Nametable::failed)
        return fail(c.at, S_q(w) + " has no value: the formula that sets it failed");
      if (later) return fail(c.at, S_q(w) + " is used before it is set");
      std::vector<std::string_view> known;
      for (const Nametable::Slot &s : names.slots)
        if (s.state != Nametable::unset) known.push_back(s.name);
      for (int j = 0; j < k; ++j)
        if (f.code[j].op == Fop::setname) known.push_back(word(f.code[j].at, f.code[j].len));
      known.push_back("pi");
      known.push_back("e");
      std::string s = S_suggest(w, known);
      std::string msg = "unknown name " + S_q(w) + ": no formula before this one sets it";
      if (!s.empty()) msg += " (did you mean " + S_q(s) + "?)";
      return fail(c.at, msg);
    }
    return true;
  }
};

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

} // namespace

bool parseformula(std::string_view text, const Nametable &names, Formula &f, Formulanote &err) {
  return S_parser(text, names, f, err).run();
}

double runformula(const Formula &f, std::string_view text, const Formulabank &bank,
                  std::vector<Formulanote> &warnings) {
  Nametable &names = *bank.names;
  for (int k = 0; k < f.nnew; ++k)
    names.add(text.substr(static_cast<size_t>(f.newat[k]), static_cast<size_t>(f.newlen[k])));
  auto warn = [&](int at, std::string msg) { warnings.push_back(Formulanote{at, std::move(msg)}); };

  long double st[formulalen + 2];
  int sp = 0;
  double last = 0;
  for (int k = 0; k < f.ncode; ++k) {
    const Finstr &c = f.code[k];
    switch (c.op) {
    case Fop::num:
      st[sp++] = c.value;
      break;
    case Fop::reg:
      if (bank.regset && !bank.regset[c.index]) {
        bank.regset[c.index] = true; // one warning a register, as for \qov
        warn(c.at, "register " + std::to_string(c.index) + " is read, but no expression has set it (it holds 0)");
      }
      st[sp++] = bank.regs[c.index];
      break;
    case Fop::name:
      st[sp++] = names.slots[static_cast<size_t>(c.index)].value;
      break;
    case Fop::neg:
      st[sp - 1] = -st[sp - 1];
      break;
    case Fop::add:
    case Fop::sub:
    case Fop::mul:
    case Fop::div:
    case Fop::pow: {
      long double b = st[--sp], a = st[sp - 1], r;
      char sym;
      switch (c.op) {
      case Fop::add: r = a + b; sym = '+'; break;
      case Fop::sub: r = a - b; sym = '-'; break;
      case Fop::mul: r = a * b; sym = '*'; break;
      case Fop::div: r = a / b; sym = '/'; break;
      default: r = std::pow(a, b); sym = '^'; break;
      }
      st[sp - 1] = r;
      if (c.op == Fop::div && b == 0 && !std::isnan(a))
        warn(c.at, "division by zero: " + S_num(a) + " / 0" + S_gives(r));
      else if (!std::isfinite(r) && std::isfinite(a) && std::isfinite(b))
        warn(c.at, S_num(a) + " " + sym + " " + S_num(b) + S_gives(r));
      break;
    }
    case Fop::call: {
      long double *a = st + sp - c.argc;
      long double x = a[0], r = 0;
      bool finite = true;
      for (int j = 0; j < c.argc; ++j) finite = finite && std::isfinite(a[j]);
      switch (c.fn) {
      case Ffn::sqrt: r = std::sqrt(x); break;
      case Ffn::exp: r = std::exp(x); break;
      case Ffn::ln: r = std::log(x); break;
      case Ffn::log10: r = std::log10(x); break;
      case Ffn::sin: r = std::sin(x); break;
      case Ffn::cos: r = std::cos(x); break;
      case Ffn::tan: r = std::tan(x); break;
      case Ffn::asin: r = std::asin(x); break;
      case Ffn::acos: r = std::acos(x); break;
      case Ffn::atan: r = std::atan(x); break;
      case Ffn::abs: r = std::fabs(x); break;
      case Ffn::round: r = S_round(static_cast<double>(x), static_cast<int>(c.value)); break;
      case Ffn::min:
      case Ffn::max:
        r = x;
        for (int j = 1; j < c.argc; ++j) {
          if (std::isnan(a[j]) || std::isnan(r)) r = NAN;
          else if (c.fn == Ffn::min ? a[j] < r : a[j] > r) r = a[j];
        }
        break;
      }
      if (!std::isfinite(r) && finite) {
        std::string args;
        for (int j = 0; j < c.argc; ++j) args += (j ? ", " : "") + S_num(a[j]);
        warn(c.at, std::string(S_fnname(c.fn)) + "(" + args + ")" + S_gives(r));
      }
      sp -= c.argc;
      st[sp++] = r;
      break;
    }
    case Fop::setreg:
    case Fop::setname: {
      long double v = st[sp - 1];
      double d = static_cast<double>(v);
      if (std::isfinite(v) && !std::isfinite(d))
        warn(c.at, "the value " + S_num(v) + " is too large for a number and becomes " + (d > 0 ? "Inf" : "-Inf"));
      if (c.op == Fop::setreg) {
        bank.regs[c.index] = d;
        if (bank.regset) bank.regset[c.index] = true;
      } else {
        Nametable::Slot &s = names.slots[static_cast<size_t>(c.index)];
        s.value = d;
        s.state = Nametable::set;
      }
      break;
    }
    case Fop::end: {
      long double v = st[--sp];
      last = static_cast<double>(v);
      bool stored = k > 0 && (f.code[k - 1].op == Fop::setname || f.code[k - 1].op == Fop::setreg);
      if (!stored && std::isfinite(v) && !std::isfinite(last))
        warn(c.at, "the value " + S_num(v) + " is too large for a number and becomes " + (last > 0 ? "Inf" : "-Inf"));
      break;
    }
    }
  }
  return last;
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

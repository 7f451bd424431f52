#include "calc/formula.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "calc/functions.h"
#include "calc/nearname.h"
#include "calc/numread.h"
#include "common/diag.h"

namespace {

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

/// The index after the blanks, line ends and comments from i on. A '%'
/// starts a comment to the end of its line, as in LaTeX, so that a formula
/// over several lines may say what its lines compute. Out of line: the
/// step after each token inlines the usual case, blanks alone.
[[gnu::noinline]] int S_space(const char *t, int i, int len) {
  for (;;) {
    while (i < len && S_blank(t[i])) ++i;
    if (i == len || t[i] != '%') return i;
    while (i < len && t[i] != '\n' && t[i] != '\r') ++i;
  }
}

/// The last character before i that is neither blank nor in a comment; -1
/// for none. Only messages look backwards, so this may take its time.
int S_before(const char *t, int i) {
  for (int p = i - 1;; --p) {
    while (p >= 0 && S_blank(t[p])) --p;
    int start = p; // a '%' before p on its line makes p part of a comment
    while (start > 0 && t[start - 1] != '\n' && t[start - 1] != '\r') --start;
    const void *pct = p >= 0 ? std::memchr(t + start, '%', static_cast<size_t>(p - start + 1)) : nullptr;
    if (!pct) return p;
    p = static_cast<int>(static_cast<const char *>(pct) - t);
  }
}

/// A register name, r0 to r400 (leading zeros allowed): its number in reg,
/// which is above lastnamedregister for one out of range.
bool S_register(std::string_view name, int &reg) {
  if (name.size() < 2 || name[0] != 'r' || !isdigitchar(name[1])) return false;
  Regnum n = readregister(name.substr(1));
  reg = n.reg;
  return n.digits.size() == name.size() - 1;
}

/// A name that no formula may set: a constant or a function that always was one.
bool S_reserved(std::string_view w) {
  const Constinfo *c = findconstant(w);
  const Fninfo *f = findfunction(w);
  return (c && !c->settable) || (f && !f->settable);
}

std::string S_q(std::string_view s) { return quoted(s); }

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

/// A register (reg) or a name (reg -1) that a formula sets: a name by its
/// slot, -1 for one the table does not hold yet, and its place.
struct S_store {
  int reg, slot, at, n;
  double value;
};
/// What a formula keeps while it is read, kept from one formula to the next
/// so that reading one costs neither an allocation nor a clearing: its
/// stores, the registers it reads, and those it tells as never set.
std::vector<S_store> S_stores;
std::bitset<nregisters> S_regsread, S_warned;

// Parentheses, signs, powers and calls nest by recursion; deeper would risk
// the stack.
constexpr int S_maxdepth = 256;
constexpr int S_maxdecimals = 8; // as the display codes: numtext's range

/// Computes a formula as it reads it. What the formula sets is kept in
/// stores and reaches the bank by commit(), once the whole text is read.
class S_eval {
public:
  S_eval(std::string_view text, const Bank &bank, Formularesult &r, Note &err)
      : t(text.data()), len(static_cast<int>(text.size())), bank(bank), names(*bank.names), r(r), err(err),
        stores(S_stores) {
    stores.clear();
  }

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
    for (const S_store &s : stores) {
      if (s.reg >= 0) {
        bank.regs[s.reg] = s.value;
        if (bank.regset) bank.regset[s.reg] = true;
        continue;
      }
      table.assign(s.slot >= 0 ? s.slot : table.add(word(s.at, s.n)), s.value, Nametable::set);
    }
    if (!anyread) return;
    for (int reg = 0; reg < nregisters; ++reg) {
      if (bank.regset && S_warned[static_cast<size_t>(reg)]) bank.regset[reg] = true; // one warning a register
      if (bank.unread && S_regsread[static_cast<size_t>(reg)]) bank.unread[reg].file = -1; // read, so not set in vain
    }
  }
  /// Empties what the next formula starts from.
  void clear() {
    if (!anyread) return;
    S_regsread.reset();
    S_warned.reset();
  }

private:
  const char *t;
  int len;
  int i = 0;
  const Bank &bank;
  const Nametable &names;
  Formularesult &r;
  Note &err;
  int stmt = 0;        // where the statement being read begins
  int depth = 0;       // of the values being read, one inside another
  bool unusual = false; // the statement has been warned about a value that is no finite number
  std::vector<S_store> &stores;
  bool anyread = false; // S_regsread or S_warned holds a register

  bool fail(int at, std::string msg) {
    err.at = at;
    err.msg = std::move(msg);
    return false;
  }
  void warn(int at, std::string msg) { r.warnings.push_back(Note{at, std::move(msg), {}}); }
  /// A warning about a value that is infinite or no number.
  void warnvalue(int at, std::string msg) {
    unusual = true;
    warn(at, std::move(msg));
  }
  /// Blanks and comments are passed over after every token, so that each
  /// step of the reading starts on the next one.
  void skip() {
    while (i < len && S_blank(t[i])) ++i;
    if (i < len && t[i] == '%') [[unlikely]]
      i = S_space(t, i, len);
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
      if (k < len && t[k] == '%') k = S_space(t, k, len);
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
      if (S_register(w, reg)) {
        if (reg > lastnamedregister) return fail(target, S_range(w));
      } else if ((slot = names.find(w)) < 0 && S_reserved(w)) { // no such name is ever in the table
        return fail(target, S_q(w) + (findconstant(w) ? " is a constant" : " is a function") + " and cannot be set");
      }
    }
    unusual = false;
    long double v;
    if (!sum(v)) return false;
    double d = static_cast<double>(v);
    const int at = target >= 0 ? target : stmt;
    if (std::isfinite(v) && !std::isfinite(d))
      warnvalue(at, "the value " + S_num(v) + " is too large for a number and becomes " + (d > 0 ? "Inf" : "-Inf"));
    else if (!std::isfinite(d) && !unusual) [[unlikely]]
      warnvalue(at, std::string("the result is ") + (std::isnan(d) ? "not a number (NaN)" : d > 0 ? "Inf" : "-Inf"));
    r.value = d;
    if (target >= 0) stores.push_back(S_store{reg, slot, target, tlen, d});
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
      warnvalue(at, "division by zero: " + S_num(a) + " / 0" + S_gives(res));
    else if (!std::isfinite(res) && std::isfinite(a) && std::isfinite(b))
      warnvalue(at, S_num(a) + " " + sym + " " + S_num(b) + S_gives(res));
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
      if (!deeper(3, v)) return false;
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
      if (!(c == '^' ? deeper(3, b) : value(prec + 1, b))) return false;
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

  /// A value one level deeper. Parentheses, the arguments of a call, a sign
  /// and the right side of '^' nest without end by recursion, the other
  /// operators only as deep as their levels of binding.
  bool deeper(int minprec, long double &v) {
    if (depth == S_maxdepth) [[unlikely]]
      return toodeep();
    ++depth;
    const bool ok = value(minprec, v);
    --depth;
    return ok;
  }
  [[gnu::cold]] bool toodeep() {
    return fail(i, "the formula nests more than " + std::to_string(S_maxdepth) +
                       " deep (parentheses, signs, powers and calls inside one another)");
  }

  bool primary(long double &v) {
    if (i == len) return missing();
    char c = t[i];
    if (isdigitchar(c) || (c == '.' && i + 1 < len && isdigitchar(t[i + 1]))) {
      int at = i, used;
      v = readliteral(t, i, len, &used);
      i = used;
      if (std::isinf(v)) [[unlikely]]
        warnvalue(at, "the number " + S_q(word(at, used - at)) + " is too large for a number and becomes Inf");
      skip();
      return true;
    }
    if (c == '(') {
      int open = i++;
      skip();
      if (!deeper(1, v)) return false;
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
    if (bank.unread) {
      S_regsread[static_cast<size_t>(reg)] = true;
      anyread = true;
    }
    for (size_t k = stores.size(); k-- > 0;)
      if (stores[k].reg == reg) {
        v = stores[k].value;
        return true;
      }
    v = bank.regs[reg];
    if (bank.regset && !bank.regset[reg] && !S_warned[static_cast<size_t>(reg)]) {
      S_warned[static_cast<size_t>(reg)] = true;
      anyread = true;
      warn(at, "register " + std::to_string(reg) + " is read, but no expression has set it (it holds 0)");
    }
    return true;
  }

  /// The value of a name: one that an earlier statement of this formula
  /// set, the table's, or a constant's.
  bool readname(int at, std::string_view w, long double &v) {
    int s = names.find(w);
    for (size_t k = stores.size(); k-- > 0;) {
      const S_store &st = stores[k];
      if (st.reg < 0 && (s >= 0 ? st.slot == s : st.slot < 0 && word(st.at, st.n) == w)) {
        v = st.value;
        return true;
      }
    }
    const Nametable::Slot *slot = s >= 0 ? &names.slots[static_cast<size_t>(s)] : nullptr;
    if (slot && slot->state == Nametable::set) {
      v = slot->value;
      return true;
    }
    // A constant or a function is in the table only where a formula set
    // the name, which it may for the newer ones: they are tried after it.
    if (!slot || slot->state == Nametable::unset) {
      if (const Constinfo *c = findconstant(w)) {
        v = c->value;
        return true;
      }
      if (findfunction(w)) return fail(at, S_q(w) + " is a function: write " + std::string(w) + "(...)");
    }
    if (slot && slot->state == Nametable::failed)
      return fail(at, S_q(w) + " has no value: the formula that sets it failed");
    return unknown(at, w);
  }

  [[gnu::cold]] bool unknown(int at, std::string_view w) {
    for (std::string_view later : formulatargets(std::string_view(t + stmt, static_cast<size_t>(len - stmt))))
      if (later == w) return fail(at, S_q(w) + " is used before it is set");
    std::vector<std::string_view> more;
    for (const S_store &st : stores)
      if (st.reg < 0) more.push_back(word(st.at, st.n));
    for (std::string_view c : constantnames()) more.push_back(c);
    std::string near = nearname(w, names, more);
    std::string msg = "unknown name " + S_q(w) + ": no formula before this one sets it";
    if (!near.empty()) msg += " (did you mean " + S_q(near) + "?)";
    return fail(at, msg);
  }

  /// Whether t[from..to) is a number and nothing else.
  bool plainnumber(int from, int to) const {
    if (from == to || !(isdigitchar(t[from]) || t[from] == '.')) return false;
    int used;
    readliteral(t, from, to, &used);
    return S_space(t, used, to) == to;
  }

  bool call(int at, std::string_view w, long double &v) {
    const Fninfo *fn = findfunction(w);
    if (!fn) return fail(at, notfunction(w));
    int open = i++;
    Fold f(fn->fn);
    long double second = 0;
    int secondat = 0;
    bool plain = false;
    for (;;) {
      skip();
      int argat = i;
      long double a;
      if (!deeper(1, a)) return false;
      f.add(a);
      if (f.n == 2) {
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
    if (f.n < fn->minargs || f.n > fn->maxargs) return failargs(at, w, *fn, f.n);
    int decimals = 0;
    if (fn->fn == Ffn::round && f.n == 2) {
      // The decimals are written as a number, as in a display code.
      if (!plain || second > S_maxdecimals || second != static_cast<int>(second))
        return fail(secondat, "the decimals of 'round' must be written as a whole number from 0 to " +
                                  std::to_string(S_maxdecimals));
      decimals = static_cast<int>(second);
    }
    v = applyfunction(f, decimals);
    // Only the functions of one argument can turn a number into none.
    if (!std::isfinite(v) && std::isfinite(f.first) && f.n == 1)
      warnvalue(at, std::string(w) + "(" + S_num(f.first) + ")" + S_gives(v));
    return true;
  }

  bool failargs(int at, std::string_view w, const Fninfo &fn, int n) {
    std::string want = std::to_string(fn.minargs);
    if (fn.maxargs == anyargs) want = "at least " + want;
    else if (fn.maxargs != fn.minargs) want += " or " + std::to_string(fn.maxargs);
    return fail(at, S_q(w) + " takes " + want + (want == "1" ? " argument" : " arguments") + ", not " +
                        std::to_string(n));
  }

  std::string notfunction(std::string_view w) const {
    int reg;
    if (findconstant(w) || S_register(w, reg) || names.find(w) >= 0)
      return S_q(w) + " is not a function (write " + std::string(w) + "*(...) for a product)";
    if (w == "log") return "unknown function 'log': write ln for the natural logarithm, log10 for base 10";
    const std::vector<std::string_view> known = functionnames();
    std::string s = nearname(w, known);
    if (!s.empty()) return "unknown function " + S_q(w) + " (did you mean " + S_q(s) + "?)";
    std::string all;
    for (std::string_view fn : known) (all += all.empty() ? "" : ", ") += fn;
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
    int p = S_before(t, i);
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

  /// The display code after '>': '.' or ',' for decimals rounded or cut,
  /// 'e' for scientific notation, 's' for significant digits, each with one
  /// digit or none, and blanks between any two of its characters.
  bool display() {
    r.displayat = i;
    ++i;
    skip();
    if (i < len && (t[i] == '.' || t[i] == ',' || t[i] == 'e' || t[i] == 's')) {
      const char kind = t[i++];
      skip();
      const int digitat = i;
      int digit = -1;
      if (i < len && isdigitchar(t[i])) {
        digit = t[i++] - '0';
        skip();
      }
      if (kind == '.' || kind == ',')
        r.display = codedisplay(digit < 0 ? (kind == '.' ? 1 : -1) : (kind == '.' ? digit + 1 : -(digit + 1)));
      else if (kind == 'e')
        r.display = Display{Display::sci, digit < 0 ? 2 : digit};
      else if (digit == 0)
        return fail(digitat, "'>s0' shows no digit: significant digits are 1 to 9");
      else
        r.display = Display{Display::sig, digit < 0 ? 3 : digit};
    }
    if (i < len)
      return fail(i, "unexpected text after the display code: " + S_q(word(i, len - i)) +
                         " (a display code is '>', then '.', ',', 'e' or 's' and one digit)");
    return true;
  }
};

} // namespace

bool evalformula(std::string_view text, const Bank &bank, Formularesult &r, Note &err) {
  r.value = 0;
  r.shown = false;
  r.display = Display{};
  r.displayat = -1;
  r.targetat = -1;
  r.targetlen = 0;
  r.warnings.clear();
  S_eval e(text, bank, r, err);
  const bool ok = e.run();
  if (ok) e.commit();
  else r.warnings.clear(); // about a formula that has no effect
  e.clear();
  // A very long formula's stores are not kept for the next one.
  if (S_stores.capacity() > 4096) S_stores = std::vector<S_store>();
  return ok;
}

std::vector<std::string_view> formulatargets(std::string_view text) {
  std::vector<std::string_view> out;
  const char *t = text.data();
  const int len = static_cast<int>(text.size());
  for (int i = 0; i <= len; ++i) { // i at the start of a statement, or past the ';' before it
    int a = S_space(t, i, len), b = a;
    if (b < len && S_letter(t[b]))
      while (b < len && S_namechar(t[b])) ++b;
    int k = S_space(t, b, len);
    std::string_view w = text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
    int reg;
    if (b > a && k < len && t[k] == '=' && !S_register(w, reg) && !S_reserved(w)) out.push_back(w);
    // on to the next ';' that no comment holds
    for (i = k; i < len && t[i] != ';'; ++i)
      if (t[i] == '%') i = S_space(t, i, len) - 1;
  }
  return out;
}

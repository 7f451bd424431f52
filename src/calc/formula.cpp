#include "calc/formula.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "calc/functions.h"
#include "calc/nearname.h"
#include "calc/numread.h"
#include "calc/uncertain.h"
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
/// slot, -1 for one the table does not hold yet, and its place; a value
/// with an uncertainty by its place in S_uncertain (unc), else -1.
struct S_store {
  int reg, slot, at, n;
  double value;
  int unc;
};
/// What a formula keeps while it is read, kept from one formula to the next
/// so that reading one costs neither an allocation nor a clearing: its
/// stores, the registers it reads, and those it tells as never set.
std::vector<S_store> S_stores;
std::vector<Uval> S_uncertain;
std::bitset<nregisters> S_regsread, S_warned;

// A formula computes plain numbers (long double) until it meets a value
// with an uncertainty, a '+-' or a name that holds one; it is then read
// again from its start with values that carry their uncertainties (Uval),
// so that the plain reading pays nothing for them.
template <class Num> constexpr bool S_carries = std::is_same_v<Num, Uval>;
long double S_v(long double x) { return x; }
long double S_v(const Uval &x) { return x.v; }
long double S_negate(long double x) { return -x; }
Uval S_negate(Uval x) { return negate(std::move(x)); }
const Fold &S_plain(const Fold &f) { return f; }
const Fold &S_plain(const Ufold &f) { return f.plain; }

// Parentheses, signs, powers and calls nest by recursion; deeper would risk
// the stack.
constexpr int S_maxdepth = 256;
constexpr int S_maxdecimals = 8; // as the display codes: numtext's range

/// Computes a formula as it reads it. What the formula sets is kept in
/// stores and reaches the bank by commit(), once the whole text is read.
template <class Num> class S_eval {
public:
  S_eval(std::string_view text, const Bank &bank, Formularesult &r, Note &err)
      : t(text.data()), len(static_cast<int>(text.size())), bank(bank), names(*bank.names), r(r), err(err),
        stores(S_stores) {
    stores.clear();
    if constexpr (S_carries<Num>) S_uncertain.clear();
  }
  /// A plain reading met a value with an uncertainty: the formula is to be
  /// read again, carrying uncertainties.
  bool carry = false;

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
      const int slot = s.slot >= 0 ? s.slot : table.add(word(s.at, s.n));
      if constexpr (S_carries<Num>) table.assign(slot, s.value, Nametable::set, s.unc < 0 ? -1 : keepparts(table, s.unc));
      else table.assign(slot, s.value, Nametable::set);
    }
    if constexpr (S_carries<Num>) table.inputs += newinputs;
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
  uint32_t newinputs = 0; // the '+-' computed so far, each a new uncertain input

  /// The table's place for the parts of the value of S_uncertain[k].
  int keepparts(Nametable &table, int k) {
    table.uncertain.push_back(std::move(S_uncertain[static_cast<size_t>(k)].parts));
    return static_cast<int>(table.uncertain.size() - 1);
  }
  /// A plain reading meets an uncertainty.
  bool tocarry() {
    carry = true;
    return false;
  }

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
  /// step of the reading starts on the next one. Inlined: a call after
  /// every token costs more than the blanks it passes.
  [[gnu::always_inline]] void skip() {
    while (i < len && S_blank(t[i])) ++i;
    if (i < len && t[i] == '%') [[unlikely]]
      i = S_space(t, i, len);
  }
  std::string_view word(int at, int n) const { return std::string_view(t + at, static_cast<size_t>(n)); }
  int nameend(int at) const {
    // a pointer of its own, which the compiler keeps in a register
    const char *p = t + at, *end = t + len;
    while (p < end && S_namechar(*p)) ++p;
    return static_cast<int>(p - t);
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
    Num num;
    if (!sum(num)) return false;
    const long double v = S_v(num);
    double d = static_cast<double>(v);
    const int at = target >= 0 ? target : stmt;
    if (std::isfinite(v) && !std::isfinite(d))
      warnvalue(at, "the value " + S_num(v) + " is too large for a number and becomes " + (d > 0 ? "Inf" : "-Inf"));
    else if (!std::isfinite(d) && !unusual) [[unlikely]]
      warnvalue(at, std::string("the result is ") + (std::isnan(d) ? "not a number (NaN)" : d > 0 ? "Inf" : "-Inf"));
    r.value = d;
    int unc = -1;
    if constexpr (S_carries<Num>)
      if (!settle(at, reg, d, num, unc)) return false;
    if (target >= 0) stores.push_back(S_store{reg, slot, target, tlen, d, unc});
    return true;
  }

  /// The uncertainty of a statement's value: shown, where it is the last
  /// statement's, and kept in S_uncertain (unc) for a name that it sets. A
  /// register holds plain numbers alone.
  bool settle(int at, int reg, double d, Uval &num, int &unc) {
    r.uncertain = num.uncertain;
    if (!num.uncertain) return true;
    if (reg >= 0)
      return fail(at, "register " + std::to_string(reg) + " holds plain numbers, not a value with an uncertainty: write r" +
                          std::to_string(reg) + " = val(...) to keep the value alone");
    const long double u = uncertainty(num);
    r.uncertainty = static_cast<double>(u);
    if (std::isfinite(d) && !std::isfinite(r.uncertainty)) [[unlikely]]
      warn(at, std::string("the uncertainty is ") + (std::isnan(u) ? "not a number (NaN)" : "Inf") +
                   ": a function has no finite slope where it is taken (as sqrt at 0)");
    if (r.targetat >= 0) {
      num.v = d; // stored as a double, as every value
      unc = static_cast<int>(S_uncertain.size());
      S_uncertain.push_back(std::move(num));
    }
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
  // Out of line: its message would otherwise weigh on every operator read.
  [[gnu::cold, gnu::noinline]] void tellop(int at, char sym, long double a, long double b, long double res) {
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
  bool value(int minprec, Num &v) {
    if (i < len && (t[i] == '-' || t[i] == '+')) {
      int at = i++;
      if (t[at] == '+' && i < len && t[i] == '-') [[unlikely]]
        return nobefore(at);
      // A plain reading takes the '+' of a '+-' for an operator and finds
      // the sign here, off the path of the operators.
      if constexpr (!S_carries<Num>)
        if (t[at] == '-' && at > 0 && t[at - 1] == '+') [[unlikely]]
          return tocarry();
      skip();
      if (!deeper(3, v)) return false;
      if (t[at] == '-') v = S_negate(std::move(v));
    } else if (!primary(v)) {
      return false;
    }
    for (;;) {
      if (i == len) return true;
      char c = t[i];
      int prec = c == '+' || c == '-' ? 1 : c == '*' || c == '/' ? 2 : c == '^' ? 4 : 0;
      if (prec == 0 || prec < minprec) return true;
      int at = i++;
      if constexpr (S_carries<Num>)
        if (c == '+' && i < len && t[i] == '-') {
          if (!plusminus(v)) return false;
          continue;
        }
      skip();
      Num b;
      if (!(c == '^' ? deeper(3, b) : value(prec + 1, b))) return false;
      Num res = operate(c, v, b);
      checkop(at, c, S_v(v), S_v(b), S_v(res));
      v = std::move(res);
    }
  }

  bool sum(Num &v) { return value(1, v); }

  [[gnu::cold]] bool nobefore(int at) {
    return fail(at, "'+-' has no value before it: a value with an uncertainty is written value +- uncertainty, "
                    "as in 0.750 +- 0.002");
  }

  /// value +- uncertainty, with i on the '-': the uncertainty is what the
  /// right side of '+' would be, a product, and a number, zero or more.
  bool plusminus(Uval &v) {
    ++i;
    skip();
    const int at = i;
    Uval u;
    if (!value(2, u)) return false;
    if (u.uncertain) return fail(at, "the uncertainty after '+-' has an uncertainty itself: write unc(...) for its size");
    if (!(u.v >= 0) || std::isinf(u.v)) return baduncertainty(at, u.v);
    v = ::plusminus(std::move(v), u.v, names.inputs + newinputs++);
    return true;
  }
  [[gnu::cold]] bool baduncertainty(int at, long double u) {
    if (u < 0) return fail(at, "the uncertainty " + S_num(u) + " is negative: an uncertainty is zero or more");
    return fail(at, "the uncertainty after '+-' is " + S_num(u) + ": an uncertainty is a number, zero or more");
  }

  /// A value one level deeper. Parentheses, the arguments of a call, a sign
  /// and the right side of '^' nest without end by recursion, the other
  /// operators only as deep as their levels of binding.
  bool deeper(int minprec, Num &v) {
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

  // Inlined into value(), which reads most values through it.
  [[gnu::always_inline]] bool primary(Num &v) {
    if (i == len) return missing();
    char c = t[i];
    if (isdigitchar(c) || (c == '.' && i + 1 < len && isdigitchar(t[i + 1]))) {
      int at = i, used;
      v = readliteral(t, i, len, &used);
      i = used;
      if (std::isinf(S_v(v))) [[unlikely]]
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

  bool named(Num &v) {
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

  bool readregister(int at, int reg, Num &v) {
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
  bool readname(int at, std::string_view w, Num &v) {
    int s = names.find(w);
    for (size_t k = stores.size(); k-- > 0;) {
      const S_store &st = stores[k];
      if (st.reg < 0 && (s >= 0 ? st.slot == s : st.slot < 0 && word(st.at, st.n) == w)) {
        if constexpr (S_carries<Num>) v = st.unc >= 0 ? S_uncertain[static_cast<size_t>(st.unc)] : Uval(st.value);
        else v = st.value;
        return true;
      }
    }
    const Nametable::Slot *slot = s >= 0 ? &names.slots[static_cast<size_t>(s)] : nullptr;
    if (slot && slot->state == Nametable::set) {
      if (slot->unc >= 0) [[unlikely]] {
        if constexpr (!S_carries<Num>) return tocarry();
        else readuncertain(*slot, v);
      } else {
        v = slot->value;
      }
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

  /// The value of a name that holds one with an uncertainty, with its parts.
  void readuncertain(const Nametable::Slot &slot, Uval &v) {
    v = Uval(slot.value);
    v.uncertain = true;
    v.parts = names.uncertain[static_cast<size_t>(slot.unc)];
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

  bool call(int at, std::string_view w, Num &v) {
    const Fninfo *fn = findfunction(w);
    if (!fn) return fail(at, notfunction(w));
    int open = i++;
    std::conditional_t<S_carries<Num>, Ufold, Fold> folder(fn->fn);
    const Fold &f = S_plain(folder);
    long double second = 0;
    int secondat = 0;
    bool plain = false;
    for (;;) {
      skip();
      int argat = i;
      Num a;
      if (!deeper(1, a)) return false;
      const long double av = S_v(a);
      folder.add(std::move(a));
      if (f.n == 2) {
        second = av;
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
    if constexpr (S_carries<Num>) {
      Uslope slope;
      v = applyfunction(folder, decimals, slope);
      if (slope != Uslope::exists) [[unlikely]]
        tellslope(at, w, folder, v.v, slope);
    } else {
      v = applyfunction(f, decimals);
    }
    // Only the functions of one argument can turn a number into none.
    if (!std::isfinite(S_v(v)) && std::isfinite(f.first) && f.n == 1)
      warnvalue(at, std::string(w) + "(" + S_num(f.first) + ")" + S_gives(S_v(v)));
    return true;
  }

  /// A function that has no slope where its arguments are.
  [[gnu::cold]] void tellslope(int at, std::string_view w, const Ufold &f, long double res, Uslope slope) {
    const std::string q = S_q(w);
    if (slope == Uslope::step)
      warn(at, q + " steps within the uncertainty of its argument, " + S_num(f.args[0].v) + " +- " +
                   S_num(uncertainty(f.args[0])) + ": its result " + S_num(res) +
                   " carries no uncertainty, as between its steps");
    else if (slope == Uslope::tie)
      warn(at, q + " has arguments with different uncertainties that tie at " + S_num(res) +
                   ": the first one's uncertainty is taken");
    else
      warn(at, q + " of equal values has no slope: its uncertainty is taken as 0");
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
      // a value with an uncertainty takes its decimals from the uncertainty,
      // unless the code gives them (>s alone gives three digits)
      r.digitsgiven = kind != 'e' || digit >= 0;
    }
    if (i < len)
      return fail(i, "unexpected text after the display code: " + S_q(word(i, len - i)) +
                         " (a display code is '>', then '.', ',', 'e' or 's' and one digit)");
    return true;
  }
};

} // namespace

namespace {

bool S_carrying(std::string_view text, const Bank &bank, Formularesult &r, Note &err);

/// One reading of a formula with values of the kind Num. A plain reading
/// that meets an uncertainty leaves no effect and hands the formula on to a
/// reading that carries uncertainties.
template <class Num>
[[gnu::always_inline]] inline bool S_evaluate(std::string_view text, const Bank &bank, Formularesult &r, Note &err) {
  r.value = 0;
  r.shown = r.digitsgiven = r.uncertain = false;
  r.display = Display{};
  r.displayat = -1;
  r.targetat = -1;
  r.targetlen = 0;
  r.warnings.clear();
  S_eval<Num> e(text, bank, r, err);
  const bool ok = e.run();
  if (ok) e.commit();
  else r.warnings.clear(); // about a formula that has no effect
  e.clear();
  // A very long formula's stores are not kept for the next one.
  if (S_stores.capacity() > 4096) S_stores = std::vector<S_store>();
  if constexpr (S_carries<Num>) {
    if (S_uncertain.capacity() > 4096) S_uncertain = std::vector<Uval>();
  } else if (!ok && e.carry) [[unlikely]] {
    return S_carrying(text, bank, r, err);
  }
  return ok;
}

[[gnu::noinline, gnu::cold]] bool S_carrying(std::string_view text, const Bank &bank, Formularesult &r, Note &err) {
  return S_evaluate<Uval>(text, bank, r, err);
}

} // namespace

bool evalformula(std::string_view text, const Bank &bank, Formularesult &r, Note &err) {
  return S_evaluate<long double>(text, bank, r, err);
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

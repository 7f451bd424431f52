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

namespace {

constexpr int S_none = -1;

/// What the reading rules do with each character; most belong to the token.
enum S_rule : unsigned char { S_token, S_brace, S_colon, S_sign, S_operator, S_function, S_equals, S_close };
constexpr auto S_rules = [] {
  std::array<S_rule, 256> a{};
  a['{'] = S_brace;
  a[':'] = S_colon;
  a['+'] = a['-'] = S_sign;
  a['*'] = a['/'] = a['^'] = S_operator;
  for (unsigned char c : std::string_view("elscta")) a[c] = S_function;
  a['='] = S_equals;
  a['>'] = S_close;
  return a;
}();

bool S_isoperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '^'; }
bool S_isletter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool S_isblank(char c) { return c == ' ' || c == '\t'; }
bool S_isspace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
/// Whether the further characters of a function name, [p, end), take a
/// ':', '=' or '>' from the expression.
bool S_takesmark(const char *p, const char *end) {
  for (; p < end; ++p)
    if (*p == ':' || *p == '=' || *p == '>') return true;
  return false;
}
/// Whether what a literal read, [p, end), is a number: a sign or a point
/// without a digit is none. Nothing read at all is no concern of this.
bool S_hasdigit(const char *p, const char *end) {
  if (p == end) return true;
  for (; p < end; ++p)
    if (isdigitchar(*p)) return true;
  return false;
}

/// One evaluation: the reading state of the rules, and the result it fills.
class S_expr {
public:
  S_expr(std::string_view text, const Bank &bank, Qovresult &r)
      : t(text.data()), len(static_cast<int>(text.size())), regs(bank.regs), regset(bank.regset),
        unread(bank.unread), leftout(bank.leftout), r(r), op(r.operation) {}

  void run() {
    op[0] = 'n';
    // Kept apart from the members, which the handlers may change, so that
    // the loop over the characters keeps them at hand.
    const char *const text = t;
    const int n = len;
    for (int i = 0; i < n; ++i) {
      const char c = text[i];
      switch (S_rules[static_cast<unsigned char>(c)]) {
      case S_token: break;
      case S_brace:
        if (skipped(seen, i) >= 0) [[unlikely]]
          dropped(i);
        ts = seen = i + 1;
        break;
      case S_colon:
        if (!colon(i)) return;
        break;
      case S_sign:
        // A sign belongs to a literal; it is an operator only when an
        // argument follows it.
        if (std::memchr(t + ts, ':', static_cast<size_t>(len - ts))) operator_(c, i);
        else if (c == '+' && i + 1 < n && text[i + 1] == '-') [[unlikely]]
          return plusminus(i);
        break;
      case S_operator: operator_(c, i); break;
      case S_function: i = function(c, i); break;
      case S_equals: equals(i); break;
      case S_close: close(i); return;
      }
    }
    endoftext();
  }

private:
  const char *t;
  int len;
  double *regs;
  bool *regset;
  Filespot *unread;
  bool leftout;
  Qovresult &r;
  char *op; // the operation text, r.operation
  long double acc = 0;
  double op1 = 0, op2 = 0;
  int nargs = 0;
  int firstreg = S_none, secondreg = S_none, target = S_none;
  int ts = 0; // the token start
  int seen = 0; // every byte before it is read, or warned about
  int opat = S_none, opend = 0; // the operator or function name read, where there is one
  int swallow = S_none; // a function letter whose name took a ':', '=' or '>'
  int swallowend = 0;   // the last character that name took
  const char *swallowname = "";
  size_t swallownote = SIZE_MAX; // its warning, among the notes
  int badword = 0; // the end of a word warned about as no function name
  bool equalsseen = false;
  bool fnwarned = false; // a function name has been warned about

  // What makes a message is kept out of the way of the evaluation itself.
  [[gnu::cold]] std::string quote() const { return quoted("\\qov{" + std::string(t, static_cast<size_t>(len)) + "}"); }
  [[gnu::cold]] void warn(const std::string &what) { r.notes.push_back(Note{Note::command, what + " in " + quote(), {}}); }
  /// A warning about the character at, in the text. Once a function name
  /// has been read from letters that make none, or has taken a ':', '=' or
  /// '>', what is read after it follows from that mistake, told already.
  [[gnu::cold]] void warnat(int at, const std::string &what) {
    if (fnwarned || swallow != S_none) return;
    r.notes.push_back(Note{at, what + " in " + quote(), {}});
  }
  [[gnu::cold]] std::string part(int from, int to) const {
    return quoted(std::string_view(t + from, static_cast<size_t>(to - from)));
  }
  /// The first of the bytes t[from..to) that no rule reads, beside blanks
  /// and line ends and a word already warned about; S_none where there is none.
  int skipped(int from, int to) const {
    // Most often nothing stands there at all.
    if (from >= to) [[likely]]
      return S_none;
    if (from < badword) from = badword;
    while (from < to && S_isspace(t[from])) ++from;
    return from < to ? from : S_none;
  }
  /// The end of the bytes from at on up to to, without the blanks after them.
  int trimmedend(int at, int to) const {
    while (to > at && S_isspace(t[to - 1])) --to;
    return to;
  }
  /// Warns about the bytes of t[from..to) that no rule reads, quoted, then what.
  [[gnu::cold]] void notread(int from, int to, const std::string &what) {
    const int at = skipped(from, to);
    if (at >= 0) warnat(at, part(at, trimmedend(at, to)) + what);
  }
  [[gnu::cold]] void fail(const char *what, const std::string &msg) {
    r.failed = true;
    r.what = what;
    r.msg = msg;
  }
  void setop(const char *name) { std::memcpy(op, name, std::strlen(name) + 1); }
  void operator_(char c, int i) {
    if (skipped(seen, i) >= 0 || opat != S_none) [[unlikely]]
      secondoperator(i, i + 1);
    op[0] = c;
    op[1] = '\0';
    opat = i;
    opend = ts = seen = i + 1;
  }
  /// An operator or a function name t[i..end) after text that it drops, or
  /// after another one, which it replaces.
  [[gnu::cold]] void secondoperator(int i, int end) {
    notread(seen, i, " before " + part(i, end) + " is dropped unread");
    if (opat != S_none && i >= badword)
      warnat(i, part(i, end) + " replaces the operator " + part(opat, opend) + " before it: the last one counts");
  }
  /// What a '{' drops: the characters of the token before it.
  [[gnu::cold]] void dropped(int i) { notread(seen, i, " before '{' is dropped unread"); }

  /// A ':' ends an argument: the first, the second or the target.
  bool colon(int i) {
    Regnum n = readregister(std::string_view(t + ts, static_cast<size_t>(i - ts)));
    const int reg = n.reg;
    if (nargs == 3 || reg > lastnamedregister) [[unlikely]] {
      failcolon(n.digits);
      return false;
    }
    // Most register numbers end right at their ':'.
    const int digitsat = static_cast<int>(n.digits.data() - t), digitsend = digitsat + static_cast<int>(n.digits.size());
    if (digitsat == digitsend || (digitsend != i && skipped(digitsend, i) >= 0)) [[unlikely]]
      badregister(digitsat, digitsend, i);
    if (nargs == 2) {
      seen = i + 1;
      if (!equalsseen) [[unlikely]]
        settoosoon(reg);
      r.shown = target = reg;
      set(reg, acc);
      nargs = 3;
      // The token start stays, so the target heads the token from here on.
      return true;
    }
    if (nargs == 1 && equalsseen && op[0] != 'n') [[unlikely]]
      latesecond(reg, i);
    (nargs == 1 ? secondreg : firstreg) = reg;
    (nargs == 1 ? op2 : op1) = regs[reg];
    ++nargs;
    ts = seen = i + 1;
    return true;
  }

  /// '+-' in a literal, where a writer means an uncertainty, which only
  /// formulas carry: the expression computes nothing and shows a failed value.
  [[gnu::cold]] void plusminus(int i) {
    r.plusminus = i;
    r.shown = noresult;
    setop("+-");
  }

  /// A fourth register, or one out of range: the expression cannot be evaluated.
  [[gnu::cold]] void failcolon(std::string_view digits) {
    static constexpr const char *range[] = {"overload argument1", "overload argument2", "overload argument 3"};
    if (nargs == 3)
      fail("to many arguments found", "too many registers in " + quote() + ": an expression names at most three");
    else
      fail(range[nargs], "register " + std::string(digits) + " is out of range (0 to " +
                             std::to_string(lastnamedregister) + ") in " + quote());
  }
  [[gnu::cold]] void settoosoon(int reg) {
    warn("register " + std::to_string(reg) + " is set before '=' has computed anything (is an '=' missing before it?)");
  }

  /// A register argument t[digitsat..i) that is not a number alone,
  /// before the ':' at i; its digits end at digitsend.
  [[gnu::cold]] void badregister(int digitsat, int digitsend, int i) {
    if (digitsat == digitsend) {
      int at = skipped(ts, i);
      if (at < 0) warnat(i, "':' has no register number before it: register 0 is read");
      else warnat(at, part(at, trimmedend(at, i)) + " is not a register number: register 0 is read");
      return;
    }
    const int at = digitsend;
    std::string what = part(at, trimmedend(at, i)) + " after the register number " +
                       std::string(t + digitsat, static_cast<size_t>(digitsend - digitsat)) + " is ignored";
    if (t[at] == ';') what += " (a ';' where a ':' belongs?)";
    warnat(at, what);
  }
  /// A second register named after '=' has computed: it takes no part.
  [[gnu::cold]] void latesecond(int reg, int i) {
    int at = skipped(ts, i);
    if (at < 0) at = i;
    warnat(at, part(at, i + 1) + " comes after '=' has computed, so register " + std::to_string(reg) +
                   " takes no part (a target register comes after the two registers, the operator and '=')");
  }

  /// A function name, read by its letters; returns the index of the last
  /// character it takes. It takes the place of the second argument.
  int function(char c, int i) {
    const int start = i;
    const char *name = nullptr; // the name taken, where the letters make one
    // A name takes its further characters whatever they are, up to the last.
    auto take = [&](int k) { return i + k < len ? i + k : len - 1; };
    switch (c) {
    case 'l':
      op[0] = 'l';
      if (i + 1 < len && t[i + 1] == 'n') {
        ++i;
        setop(name = "ln");
      }
      if (i + 1 < len && t[i + 1] == 'o') {
        i = take(2);
        setop(name = "log");
      }
      break;
    case 'a':
      op[0] = 'a';
      for (const char *fn : {"asin", "acos", "atan"})
        if (i + 1 < len && t[i + 1] == fn[1]) {
          i = take(3);
          setop(name = fn);
        }
      break;
    default:
      setop(name = c == 'e' ? "exp" : c == 's' ? "sin" : c == 'c' ? "cos" : "tan");
      i = take(2);
      break;
    }
    // A name that takes a ':', '=' or '>' is told as such: the text it
    // drops and the name it replaces follow from that mistake.
    if (S_takesmark(t + start + 1, t + i + 1)) [[unlikely]] {
      if (swallow == S_none) tellswallow(start, i, name);
    } else {
      if (!fnwarned && !isname(start, name)) fnwarned = !checkname(start);
      if (skipped(seen, start) >= 0 || opat != S_none) [[unlikely]]
        secondoperator(start, i + 1);
    }
    nargs = 2;
    opat = start;
    opend = ts = seen = i + 1;
    return i;
  }

  /// What a function name that took a ':', '=' or '>' did: the letter at
  /// swallow is read as a function, whose name takes what follows it.
  [[gnu::cold]] std::string swallowed() const {
    return part(swallow, swallow + 1) + " is read as the function " + swallowname + ", which takes " +
           part(swallow + 1, swallowend + 1) + " after it as the rest of its name";
  }
  /// Keeps the function name at start that took a ':', '=' or '>', and
  /// tells it, unless it stands in a word already told as no name.
  [[gnu::cold]] void tellswallow(int start, int last, const char *name) {
    const bool told = fnwarned || swallow != S_none;
    swallow = start;
    swallowend = last;
    swallowname = name;
    if (told || start < badword) return;
    const char *mark = "";
    for (const char *m : {":", "=", ">"})
      if (std::memchr(t + start + 1, *m, static_cast<size_t>(last - start))) mark = m;
    swallownote = r.notes.size();
    r.notes.push_back(Note{start, swallowed() + ", so that the '" + mark + "' there is lost" + exponenthint(start) +
                                      " in " + quote(),
                           {}});
  }
  /// Where the letter at i is the small 'e' of an exponent: the advice to
  /// write a capital E.
  [[gnu::cold]] std::string exponenthint(int i) const {
    if (t[i] != 'e' || i == 0 || !(isdigitchar(t[i - 1]) || t[i - 1] == '.')) return "";
    int a = i, b = i + 1;
    while (a > 0 && (isdigitchar(t[a - 1]) || t[a - 1] == '.')) --a;
    if (b < len && (t[b] == '+' || t[b] == '-')) ++b;
    while (b < len && isdigitchar(t[b])) ++b;
    std::string number(t + a, static_cast<size_t>(b - a));
    std::string fixed = number;
    fixed[static_cast<size_t>(i - a)] = 'E';
    return ": write the exponent of " + quoted(number) + " with a capital E, as in " + quoted(fixed);
  }

  /// Whether the letters at start are the function name taken, a word of
  /// their own; checkname() tells the rest.
  bool isname(int start, const char *name) const {
    if (!name || (start > 0 && S_isletter(t[start - 1]))) return false;
    const int n = static_cast<int>(std::strlen(name));
    return start + n <= len && std::memcmp(t + start, name, static_cast<size_t>(n)) == 0 &&
           (start + n == len || !S_isletter(t[start + n]));
  }

  /// '=' computes: the operation, or in the literal form the number before it.
  void equals(int i) {
    const int from = ts;
    if (equalsseen || (op[0] != 'n' && (skipped(seen, i) >= 0 || (nargs < 2 && S_isoperator(op[0]))))) [[unlikely]]
      oddequals(i);
    ts = seen = i + 1;
    equalsseen = true;
    if (op[0] != 'n') {
      // The operation reads its first register, and an operator its second.
      if (firstreg != S_none) read(firstreg);
      if (secondreg != S_none && S_isoperator(op[0])) read(secondreg);
      operate();
      return;
    }
    acc = literal(from, i);
    // Before any argument there is no register to take the literal; the
    // value is computed and kept nowhere.
    if (firstreg != S_none) {
      set(firstreg, acc);
      r.shown = target = firstreg;
    }
  }

  /// An '=' that does not compute as a writer would expect: a second one,
  /// one after text that no rule reads, or one with a register missing.
  [[gnu::cold]] void oddequals(int i) {
    if (equalsseen) warnat(i, "'=' comes a second time and computes again");
    if (op[0] == 'n') return;
    if (skipped(seen, i) >= 0) notread(seen, i, " before '=' is not read");
    else if (nargs < 2 && S_isoperator(op[0]))
      warnat(i, "'=' computes " + part(opat, opend) + " with " + (nargs == 0 ? "no register" : "one register") +
                    " before it: 0 stands in for each one missing");
  }

  /// '>' ends the expression and chooses the register shown.
  void close(int i) {
    if (op[0] == 'n') {
      if (nargs != 1) {
        failclose();
        return;
      }
      r.shown = firstreg;
      if (i == ts) read(firstreg);
      else {
        if (equalsseen) [[unlikely]]
          setagain(i);
        set(firstreg, acc = literal(ts, i));
      }
      setop(">");
    } else if (nargs == 2) {
      if (skipped(seen, i) >= 0) [[unlikely]]
        notarget(i);
      if (!equalsseen) [[unlikely]]
        closetoosoon();
      set(defaultregister, acc);
      r.shown = defaultregister;
      op[1] = '>';
      op[2] = '\0';
    } else if (nargs == 3) {
      if (skipped(seen, i) >= 0) [[unlikely]]
        aftertarget(i);
      op[1] = '>';
      op[2] = '\0';
    }
    checktail(i);
    mentioned();
    r.pointposition = decimalscode(t, len, i);
    r.last = static_cast<double>(acc);
    if (r.shown >= 0) {
      if (unread) unread[r.shown].file = -1; // shown is read
      checkfinite(r.shown);
    }
  }

  [[gnu::cold]] void closetoosoon() {
    warn("'>' comes before '=': nothing is computed, and register " + std::to_string(defaultregister) + " shows 0");
  }
  /// A literal before the '>' at i, after '=' has set the register.
  [[gnu::cold]] void setagain(int i) {
    notread(ts, i, " before '>' sets register " + std::to_string(firstreg) + " again, after '=' has set it");
  }
  /// Text between the target's ':' and the '>' at i.
  [[gnu::cold]] void aftertarget(int i) {
    notread(seen, i, " after the target register " + std::to_string(target) + " is not read");
  }
  /// Text after '=' at the end of an expression without '>'.
  [[gnu::cold]] void aftercompute() {
    notread(seen, len, std::string(" after '=' is not read") +
                           (op[0] == 'n' ? "" : ": a target register ends with ':', and '>' shows it"));
  }

  /// Text before the '>' at i that names no target: the result goes to 399.
  [[gnu::cold]] void notarget(int i) {
    const int at = skipped(seen, i), end = trimmedend(at, i);
    std::string_view w(t + at, static_cast<size_t>(end - at));
    if (w.find_first_not_of("0123456789") == std::string_view::npos)
      warnat(at, part(at, end) + " before '>' is not read: a target register ends with ':' (write " +
                     quoted(std::string(w) + ":>") + "), so the result goes to register " +
                     std::to_string(defaultregister));
    else
      warnat(at, part(at, end) + " before '>' is not read");
  }

  [[gnu::cold]] void failclose() {
    std::string why = nargs == 0 ? "'>' has no register to show in " + quote() + " (write the register first, as in '5:>')"
                                 : "two registers but no operator before '>' in " + quote();
    if (nargs == 2 && (std::memchr(t, '+', static_cast<size_t>(len)) || std::memchr(t, '-', static_cast<size_t>(len))))
      why += " ('+' and '-' after the registers need a ':' after them; write '1:+2:=>')";
    fail("> Error", why);
  }

  /// The text ends without '>': it computed, or it is no expression.
  void endoftext() {
    if (!equalsseen) {
      // The console quotes the whole text, as "... expression N text}".
      if (swallow != S_none) {
        // The error tells it in place of the warning.
        if (swallownote < r.notes.size()) r.notes.erase(r.notes.begin() + static_cast<std::ptrdiff_t>(swallownote));
        fail("> Error", swallowed() + ", so that " + quote() + " ends without its '=' or '>'" + exponenthint(swallow));
      } else {
        fail("> Error", quote() + " has neither '=' nor '>': it neither computes nor shows");
      }
      r.tail.push_back(' ');
      r.tail.append(t, static_cast<size_t>(len));
      r.tail.push_back('}');
      return;
    }
    if (skipped(seen, len) >= 0) [[unlikely]]
      aftercompute();
    r.shown = nooutput;
    mentioned();
    op[1] = '=';
    op[2] = '\0';
    r.last = static_cast<double>(acc);
    if (target >= 0) {
      checkfinite(target);
      r.unshown = target;
    }
  }

  /// Applies the operation to the operands: the four basic ones and sine
  /// and cosine at the accumulator's extended precision, the others in
  /// double. An operation that names nothing leaves the accumulator.
  void operate() {
    long double a = op1, b = op2;
    switch (op[0]) {
    case '+': acc = a + b; break;
    case '-': acc = a - b; break;
    case '*': acc = a * b; break;
    case '/': acc = a / b; break;
    case '^': acc = std::pow(op1, op2); break;
    case 'e': acc = std::exp(op1); break;
    case 'l':
      if (op[1] == 'n') acc = std::log(op1);
      else if (op[1] == 'o') acc = std::log10(op1);
      break;
    case 's': acc = sinl(a); break;
    case 'c': acc = cosl(a); break;
    case 't': acc = std::tan(op1); break;
    case 'a':
      if (op[1] == 's') acc = std::asin(op1);
      else if (op[1] == 'c') acc = std::acos(op1);
      else if (op[1] == 't') acc = std::atan(op1);
      break;
    default: break;
    }
  }

  /// The literal in t[from..end), with a warning where it holds more than
  /// the number read.
  long double literal(int from, int end) {
    int used;
    double v = readliteral(t, from, end, &used);
    int a = from, b = end;
    while (a < b && S_isblank(t[a])) ++a;
    while (b > a && S_isblank(t[b - 1])) --b;
    if (used < b || (a == b && from < end) || !S_hasdigit(t + a, t + used)) [[unlikely]]
      badliteral(from, end, a, b, used);
    return v;
  }
  [[gnu::cold]] void badliteral(int from, int end, int a, int b, int used) {
    if (a == b) {
      if (from < end) warn("a blank where a number may stand is read as the number 0");
      return;
    }
    std::string_view all(t + a, static_cast<size_t>(b - a));
    bool digits = false;
    for (int k = a; k < used; ++k) digits = digits || isdigitchar(t[k]);
    if (!digits && (all == "+" || all == "-"))
      warn(quoted(all) + " is not a number and is read as 0 (a '+' or '-' is an operator only where a ':' follows it)");
    else if (!digits) warn(quoted(all) + " is not a number and is read as 0");
    else
      warn(quoted(all) + " is read as the number " + quoted(std::string_view(t + a, static_cast<size_t>(used - a))) +
           ", and " + quoted(std::string_view(t + used, static_cast<size_t>(b - used))) + " is ignored");
  }

  /// Warns where the word that holds the function letter at i is not one
  /// of the names; false then.
  [[gnu::cold]] bool checkname(int i) {
    int a = i, b = i;
    while (a > 0 && S_isletter(t[a - 1])) --a;
    while (b < len && S_isletter(t[b])) ++b;
    std::string_view w(t + a, static_cast<size_t>(b - a));
    static constexpr std::string_view names[] = {"exp", "ln", "log", "sin", "cos", "tan", "asin", "acos", "atan"};
    for (std::string_view name : names)
      if (w == name) return true;
    badword = b;
    std::string what = quoted(w) + " is not a function name but is read by its letters";
    if (w == "e" && a > 0 && (isdigitchar(t[a - 1]) || t[a - 1] == '.')) what += " (write an exponent with a capital E)";
    else what += " (the functions are exp, ln, log, sin, cos, tan, asin, acos, atan)";
    warn(what);
    return false;
  }

  /// Warns where text after '>' at t[i] is ignored: a decimals code is '.'
  /// or ',' and one digit.
  void checktail(int i) {
    int k = i + 1;
    if (k < len && (t[k] == '.' || t[k] == ',')) {
      ++k;
      if (k < len && isdigitchar(t[k])) ++k;
    }
    int e = len;
    while (e > k && S_isblank(t[e - 1])) --e;
    if (e <= k) return;
    badtail(i, k, e);
  }
  [[gnu::cold]] void badtail(int i, int k, int e) {
    std::string rest = quoted(std::string_view(t + k, static_cast<size_t>(e - k)));
    if (k == i + 1) warn("the text " + rest + " after '>' is ignored");
    else warn("the text " + rest + " after the decimals code is ignored");
  }

  void checkfinite(int reg) {
    double v = regs[reg];
    if (!std::isfinite(v)) [[unlikely]]
      warn(std::isnan(v) ? "the result is not a number (NaN)" : "the result is infinite (a division by zero?)");
  }

  /// A register is read: warns where no expression has set it, and it is
  /// no longer a value set and never read.
  void read(int reg) {
    if (!regset) return;
    unread[reg].file = -1;
    // A left-out chapter tells no warning, so it leaves the one warning a
    // register to the text that is typeset.
    if (regset[reg] || leftout) return;
    regset[reg] = true;
    neverset(reg);
  }
  [[gnu::cold]] void neverset(int reg) {
    warn("register " + std::to_string(reg) + " is read, but no expression has set it (it holds 0)");
  }

  /// A register is set: where the value it held was set by an expression
  /// that showed nothing, and never read, that setting was in vain.
  void set(int reg, long double v) {
    regs[reg] = static_cast<double>(v);
    if (!regset) return;
    regset[reg] = true;
    if (unread[reg].file >= 0) [[unlikely]]
      setinvain(reg);
  }
  [[gnu::cold]] void setinvain(int reg) {
    if (!warningskipped())
      r.notes.push_back(Note{Note::command,
                             "register " + std::to_string(reg) + " is set here, but no expression reads it before it is set again",
                             unread[reg]});
    unread[reg].file = -1;
  }

  /// The registers an operation names count as read, even where a missing
  /// '=' kept it from computing: that mistake has its own warning.
  void mentioned() {
    if (op[0] == 'n' || !unread) return;
    if (firstreg != S_none) unread[firstreg].file = -1;
    if (secondreg != S_none) unread[secondreg].file = -1;
  }
};

} // namespace

Qovresult qovfkt(std::string_view text, const Bank &bank) {
  Qovresult r;
  S_expr(text, bank, r).run();
  return r;
}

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
      case S_brace: ts = i + 1; break;
      case S_colon:
        if (!colon(i)) return;
        break;
      case S_sign:
        // A sign belongs to a literal; it is an operator only when an
        // argument follows it.
        if (std::memchr(t + ts, ':', static_cast<size_t>(len - ts))) operator_(c, i);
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
  bool equalsseen = false;
  bool fnwarned = false; // a function name has been warned about

  // What makes a message is kept out of the way of the evaluation itself.
  [[gnu::cold]] std::string quote() const { return quoted("\\qov{" + std::string(t, static_cast<size_t>(len)) + "}"); }
  [[gnu::cold]] void warn(const std::string &what) { r.notes.push_back(Note{Note::command, what + " in " + quote(), {}}); }
  [[gnu::cold]] void fail(const char *what, const std::string &msg) {
    r.failed = true;
    r.what = what;
    r.msg = msg;
  }
  void setop(const char *name) { std::memcpy(op, name, std::strlen(name) + 1); }
  void operator_(char c, int i) {
    op[0] = c;
    op[1] = '\0';
    ts = i + 1;
  }

  /// A ':' ends an argument: the first, the second or the target.
  bool colon(int i) {
    Regnum n = readregister(std::string_view(t + ts, static_cast<size_t>(i - ts)));
    const int reg = n.reg;
    if (nargs == 3) {
      fail("to many arguments found", "too many registers in " + quote() + ": an expression names at most three");
      return false;
    }
    static constexpr const char *range[] = {"overload argument1", "overload argument2", "overload argument 3"};
    if (reg > lastnamedregister) {
      fail(range[nargs], "register " + std::string(n.digits) + " is out of range (0 to " +
                             std::to_string(lastnamedregister) + ") in " + quote());
      return false;
    }
    if (nargs == 2) {
      if (!equalsseen)
        warn("register " + std::to_string(reg) + " is set before '=' has computed anything (is an '=' missing before it?)");
      r.shown = target = reg;
      set(reg, acc);
      nargs = 3;
      // The token start stays, so the target heads the token from here on.
      return true;
    }
    (nargs == 1 ? secondreg : firstreg) = reg;
    (nargs == 1 ? op2 : op1) = regs[reg];
    ++nargs;
    ts = i + 1;
    return true;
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
    if (!fnwarned && !isname(start, name)) fnwarned = !checkname(start);
    nargs = 2;
    ts = i + 1;
    return i;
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
    ts = i + 1;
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

  /// '>' ends the expression and chooses the register shown.
  void close(int i) {
    if (op[0] == 'n') {
      if (nargs != 1) {
        failclose();
        return;
      }
      r.shown = firstreg;
      if (i == ts) read(firstreg);
      else set(firstreg, acc = literal(ts, i));
      setop(">");
    } else if (nargs == 2) {
      if (!equalsseen)
        warn("'>' comes before '=': nothing is computed, and register " + std::to_string(defaultregister) + " shows 0");
      set(defaultregister, acc);
      r.shown = defaultregister;
      op[1] = '>';
      op[2] = '\0';
    } else if (nargs == 3) {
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
      fail("> Error", quote() + " has neither '=' nor '>': it neither computes nor shows");
      r.tail.push_back(' ');
      r.tail.append(t, static_cast<size_t>(len));
      r.tail.push_back('}');
      return;
    }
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
    if (used < b || (a == b && from < end)) [[unlikely]]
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
    if (!digits) warn(quoted(all) + " is not a number and is read as 0");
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

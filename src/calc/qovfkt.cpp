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

/// The characters that a reading rule handles; all others belong to the token.
constexpr auto S_special = [] {
  std::array<bool, 256> a{};
  for (unsigned char c : std::string_view("{:+-*/^elscta=>")) a[c] = true;
  return a;
}();

bool S_isoperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '^'; }
bool S_isletter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool S_isblank(char c) { return c == ' ' || c == '\t'; }

/// One evaluation: the reading state of the rules, and the result it fills.
class S_expr {
public:
  S_expr(std::string_view text, const Bank &bank, Qovresult &r)
      : t(text.data()), len(static_cast<int>(text.size())), bank(bank), r(r), op(r.operation) {}

  void run() {
    op[0] = 'n';
    for (int i = 0; i < len; ++i) {
      char c = t[i];
      if (!S_special[static_cast<unsigned char>(c)]) continue; // part of the token
      switch (c) {
      case '{': ts = i + 1; break;
      case ':':
        if (!colon(i)) return;
        break;
      case '+':
      case '-':
        // A sign belongs to a literal; it is an operator only when an
        // argument follows it.
        if (std::memchr(t + ts, ':', static_cast<size_t>(len - ts))) operator_(c, i);
        break;
      case '*':
      case '/':
      case '^': operator_(c, i); break;
      case '=': equals(i); break;
      case '>': close(i); return;
      default: i = function(c, i); break;
      }
    }
    endoftext();
  }

private:
  const char *t;
  int len;
  const Bank &bank;
  Qovresult &r;
  char *op; // the operation text, r.operation
  long double acc = 0;
  double op1 = 0, op2 = 0;
  int nargs = 0;
  int firstreg = S_none, secondreg = S_none, target = S_none;
  int ts = 0; // the token start
  bool equalsseen = false;
  bool fnwarned = false; // a function name has been warned about

  std::string quote() const { return quoted("\\qov{" + std::string(t, static_cast<size_t>(len)) + "}"); }
  void warn(const std::string &what) { r.notes.push_back(Note{Note::command, what + " in " + quote(), {}}); }
  void fail(const char *what, const std::string &msg) {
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
    Regnum n = readregister(std::string_view(t + ts, static_cast<size_t>(len - ts)));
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
    (nargs == 1 ? op2 : op1) = bank.regs[reg];
    ++nargs;
    ts = i + 1;
    return true;
  }

  /// A function name, read by its letters; returns the index of the last
  /// character it takes. It takes the place of the second argument.
  int function(char c, int i) {
    if (!fnwarned) fnwarned = !checkname(i);
    // A name takes its further characters whatever they are, up to the last.
    auto take = [&](int k) { return i + k < len ? i + k : len - 1; };
    switch (c) {
    case 'l':
      op[0] = 'l';
      if (i + 1 < len && t[i + 1] == 'n') {
        ++i;
        setop("ln");
      }
      if (i + 1 < len && t[i + 1] == 'o') {
        i = take(2);
        setop("log");
      }
      break;
    case 'a':
      op[0] = 'a';
      for (const char *name : {"asin", "acos", "atan"})
        if (i + 1 < len && t[i + 1] == name[1]) {
          i = take(3);
          setop(name);
        }
      break;
    default:
      setop(c == 'e' ? "exp" : c == 's' ? "sin" : c == 'c' ? "cos" : "tan");
      i = take(2);
      break;
    }
    nargs = 2;
    ts = i + 1;
    return i;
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
      if (bank.unread) bank.unread[r.shown].file = -1; // shown is read
      checkfinite(r.shown);
    }
  }

  void failclose() {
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
      r.tail = " " + std::string(t, static_cast<size_t>(len)) + "}";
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
  void badliteral(int from, int end, int a, int b, int used) {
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
  bool checkname(int i) {
    int a = i, b = i;
    while (a > 0 && S_isletter(t[a - 1])) --a;
    while (b < len && S_isletter(t[b])) ++b;
    std::string_view w(t + a, static_cast<size_t>(b - a));
    for (const char *name : {"exp", "ln", "log", "sin", "cos", "tan", "asin", "acos", "atan"})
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
    std::string rest = quoted(std::string_view(t + k, static_cast<size_t>(e - k)));
    if (k == i + 1) warn("the text " + rest + " after '>' is ignored");
    else warn("the text " + rest + " after the decimals code is ignored");
  }

  void checkfinite(int reg) {
    double v = bank.regs[reg];
    if (!std::isfinite(v)) [[unlikely]]
      warn(std::isnan(v) ? "the result is not a number (NaN)" : "the result is infinite (a division by zero?)");
  }

  /// A register is read: warns where no expression has set it, and it is
  /// no longer a value set and never read.
  void read(int reg) {
    if (!bank.regset) return;
    bank.unread[reg].file = -1;
    // A left-out chapter tells no warning, so it leaves the one warning a
    // register to the text that is typeset.
    if (bank.regset[reg] || bank.leftout) return;
    bank.regset[reg] = true;
    warn("register " + std::to_string(reg) + " is read, but no expression has set it (it holds 0)");
  }

  /// A register is set: where the value it held was set by an expression
  /// that showed nothing, and never read, that setting was in vain.
  void set(int reg, long double v) {
    bank.regs[reg] = static_cast<double>(v);
    if (!bank.regset) return;
    bank.regset[reg] = true;
    if (bank.unread[reg].file < 0) return;
    if (!warningskipped())
      r.notes.push_back(Note{Note::command,
                             "register " + std::to_string(reg) + " is set here, but no expression reads it before it is set again",
                             bank.unread[reg]});
    bank.unread[reg].file = -1;
  }

  /// The registers an operation names count as read, even where a missing
  /// '=' kept it from computing: that mistake has its own warning.
  void mentioned() {
    if (op[0] == 'n' || !bank.unread) return;
    if (firstreg != S_none) bank.unread[firstreg].file = -1;
    if (secondreg != S_none) bank.unread[secondreg].file = -1;
  }
};

} // namespace

Qovresult qovfkt(std::string_view text, const Bank &bank) {
  Qovresult r;
  S_expr(text, bank, r).run();
  return r;
}

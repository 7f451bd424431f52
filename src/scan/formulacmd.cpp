#include "scan/formulacmd.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/formula.h"
#include "calc/numtext.h"
#include "calc/qovfile.h"
#include "common/diag.h"
#include "common/digits.h"
#include "common/state.h"

namespace {

constexpr int S_lead = 6; // "\qovf{": the text starts this many bytes after the backslash

/// The place of a character of the formula, for a message.
Place S_at(int off) { return Place{here.src, here.at + S_lead + off}; }

/// The log line "N text}-> NAME:=VALUE (OPERATION) ", in the form of an
/// expression's, with the name the formula set in place of the register.
void S_logline(int number, std::string_view text, std::string_view name, double v, const char *op) {
  char *out = logfile.reserve(24 + text.size() + name.size() + numtextmax + 32);
  char *p = putdigits(out, static_cast<unsigned>(number));
  *p++ = ' ';
  std::memcpy(p, text.data(), text.size());
  p += text.size();
  std::memcpy(p, "}-> ", 4);
  p += 4;
  for (char c : name) *p++ = c; // an empty name may have no data at all
  *p++ = ':';
  *p++ = '=';
  p += numtext(p, v, 6);
  *p++ = ' ';
  *p++ = '(';
  for (const char *o = op; *o; ++o) *p++ = *o;
  std::memcpy(p, ") \n", 3);
  logfile.commit(static_cast<size_t>(p + 3 - out));
}

/// A formula that cannot be computed: told once (not again in the later
/// passes over a tabularx body), its names marked, and the run goes on.
void S_failed(std::string_view text, const Formulanote &err) {
  if (!inrepeatpass()) diagnose(Level::error, S_at(err.at), err.msg);
  ++failedcount;
  // A later formula that reads these names is told why they hold nothing.
  for (std::string_view name : formulatargets(text))
    qovnames.slots[static_cast<size_t>(qovnames.add(name))].state = Nametable::failed;
  S_logline(argcount - 1, text, "", NAN, "f!");
  console.puts("\n> Error: > Error in expression ");
  console.putint(argcount);
  console.puts("!");
  qovfilefailed();
}

} // namespace

void qovfcommand(Reader &src) {
  int c = src.get();
  if (c != '{') {
    if (c != eofchar) src.seek(src.tell() - 1);
    return;
  }
  progress('.');
  if (!silent) ++argcount; // a left-out chapter's formulas are not counted
  // Nearly always the text stands whole in the source's buffer.
  char copy[formulalen + 1];
  int n;
  const char *text = src.span('}', formulalen, n);
  bool ended = true, cut = false;
  if (!text) {
    text = copy;
    for (n = 0;;) {
      int d = src.get();
      if (d == eofchar) {
        ended = false;
        break;
      }
      if (d == '}') break;
      if (n == formulalen) {
        cut = true; // the rest of the argument is passed over with it
        src.skipto('}');
        break;
      }
      copy[n++] = static_cast<char>(d);
    }
  }
  std::string_view t(text, static_cast<size_t>(n));
  Formularesult f;
  Formulanote err;
  if (!ended) {
    S_failed(t, Formulanote{-S_lead, "the file ends inside '\\qovf{': its closing brace is missing"});
    return;
  }
  if (cut) {
    S_failed(t, Formulanote{-S_lead, "the formula is longer than " + std::to_string(formulalen) + " characters"});
    return;
  }
  if (!evalformula(t, Formulabank{qovout, regset, unread, &qovnames}, f, err)) {
    S_failed(t, err);
    return;
  }
  for (const Formulanote &w : f.warnings) diagnose(Level::warning, S_at(w.at), w.msg);
  std::string_view name = f.targetat >= 0 ? t.substr(static_cast<size_t>(f.targetat), static_cast<size_t>(f.targetlen))
                                          : std::string_view();
  S_logline(argcount - 1, t, name, f.value, f.shown ? "f>" : "f=");
  if (f.shown) qovfilevalue(f.value, f.display);
  else qovfileempty();
}

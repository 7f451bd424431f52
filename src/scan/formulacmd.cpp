#include "scan/formulacmd.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/formula.h"
#include "calc/qovfile.h"
#include "common/diag.h"
#include "common/state.h"
#include "scan/logline.h"

namespace {

constexpr int S_lead = 6; // "\qovf{": the text starts this many bytes after the backslash

/// The place of a character of the formula, for a message.
Place S_at(int off) { return Place{here.src, here.at + S_lead + off}; }


/// A formula that cannot be computed: told once (not again in the later
/// passes over a tabularx body), its names marked, and the run goes on.
void S_failed(std::string_view text, const Formulanote &err) {
  if (!inrepeatpass()) diagnose(Level::error, S_at(err.at), err.msg);
  ++failedcount;
  // A later formula that reads these names is told why they hold nothing.
  for (std::string_view name : formulatargets(text))
    qovnames.slots[static_cast<size_t>(qovnames.add(name))].state = Nametable::failed;
  logline(argcount - 1, text, "", NAN, "f!");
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
  logline(argcount - 1, t, name, f.value, f.shown ? "f>" : "f=");
  if (f.shown) qovfilevalue(f.value, f.display);
  else qovfileempty();
}

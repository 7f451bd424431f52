#include "scan/formulacmd.h"

#include <cmath>
#include <string>
#include <string_view>

#include "calc/formula.h"
#include "calc/qovfile.h"
#include "common/diag.h"
#include "common/state.h"
#include "scan/outcome.h"

namespace {

/// A formula that cannot be computed: its names are marked, and it leaves
/// a failed value.
void S_failed(std::string_view text, const Note &err, int64_t textat) {
  // A later formula that reads these names is told why they hold nothing.
  for (std::string_view name : formulatargets(text)) {
    const int slot = qovnames.add(name);
    qovnames.assign(slot, qovnames.slots[static_cast<size_t>(slot)].value, Nametable::failed);
  }
  logline(argcount - 1, text, "", NAN, "f!");
  failedvalue(noteplace(err, textat), err.msg);
}

/// Where a warning about the value shown points: its display code, or the command.
Place S_shownat(const Formularesult &f, int64_t textat) {
  return f.displayat >= 0 ? Place{here.src, textat + f.displayat, {}} : here;
}

/// The log line and the value line of a value with an uncertainty.
[[gnu::cold]] void S_uncertain(const Formularesult &f, std::string_view text, std::string_view name, int64_t textat) {
  logline(argcount - 1, text, name, f.value, f.shown ? "f>" : "f=", f.uncertainty);
  if (!f.shown) qovfileempty();
  else showpair(f.value, f.uncertainty, f.display, f.digitsgiven, S_shownat(f, textat));
}

/// The text of a formula that does not stand whole in the reader's buffer;
/// kept, so that reading one costs no allocation.
std::string S_copy;

} // namespace

void qovfcommand(Reader &src) {
  progress('.');
  if (!silent) ++argcount; // a left-out chapter's formulas are not counted
  const int64_t textat = src.tell();
  std::string_view t;
  switch (src.argument(t, S_copy, formulalen)) {
  case Reader::Arg::whole: break;
  case Reader::Arg::eof:
    S_failed(t, Note{Note::command, "the file ends inside '\\qovf{': its closing brace is missing", {}}, textat);
    return;
  case Reader::Arg::toolong:
    src.skipto('}'); // the rest of the argument is passed over with it
    S_failed(t, Note{Note::command, "the formula is longer than " + std::to_string(formulalen) + " characters", {}},
             textat);
    return;
  }
  Formularesult f;
  Note err;
  if (!evalformula(t, Bank{qovout, regset, unread, &qovnames}, f, err)) {
    S_failed(t, err, textat);
    return;
  }
  tellnotes(f.warnings, textat);
  std::string_view name = f.targetat >= 0 ? t.substr(static_cast<size_t>(f.targetat), static_cast<size_t>(f.targetlen))
                                          : std::string_view();
  if (f.uncertain) [[unlikely]] {
    S_uncertain(f, t, name, textat);
    return;
  }
  logline(argcount - 1, t, name, f.value, f.shown ? "f>" : "f=");
  if (!f.shown) qovfileempty();
  else showvalue(f.value, f.display, S_shownat(f, textat));
}

#include "scan/environ.h"

#include <cstdint>

#include "common/diag.h"
#include "common/state.h"
#include "scan/multiscan.h"

namespace {

/// Reads the name up to '}' and logs it with close after it; false at end of file.
bool S_name(Reader &src, std::string &name) {
  bool whole = src.argument(name, SIZE_MAX) == Reader::Arg::whole;
  logfile.puts(umname(name));
  logfile.puts(whole ? "}\n" : " (end of file)\n");
  return whole;
}

void S_eof(const char *command) {
  diagnose(Level::error, here, std::string("the file ends inside '") + command + "{': its closing brace is missing");
}

} // namespace

std::string umname(std::string_view name) {
  std::string shown(name.size() <= namelen ? name : name.substr(0, namelen - 3));
  if (name.size() > namelen) shown += "...";
  // The log takes the name as text: it ends at a NUL byte.
  return shown.substr(0, shown.find('\0'));
}

bool begin(Reader &src, std::string &name) {
  if (!src.word("egin") || !src.openarg()) return false;
  logfile.puts("\\begin{");
  if (!S_name(src, name)) {
    S_eof("\\begin");
    return false;
  }
  multiscan(Step::begin, name, src);
  return true;
}

bool endenv(Endform form, Reader &src, std::string &name) {
  // Verbatim text ends where LaTeX finds the exact text "\end{name}".
  if (form == Endform::silent)
    return src.word("nd{") && src.argument(name, SIZE_MAX) == Reader::Arg::whole;
  if (!src.word("nd") || !src.openarg()) return false;
  // The end line may be taken back at once and replaced by a pass line.
  logfile.mark();
  logfile.puts("\\end{");
  const bool whole = S_name(src, name);
  if (whole) multiscan(Step::end, name, src);
  else S_eof("\\end");
  logfile.unmark();
  return whole;
}

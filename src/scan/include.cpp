/*
 * Recognises \include, \includeonly and \input after "\i", reads each braced argument into the
 * log, and returns an Included value that tells the caller what to do next. texinclude matches the
 * letters after "\in" and hands the argument to one of three readers, which all read it through
 * S_arg. \includeonly stores its list in ionlyarg, and each later \include tests its own name
 * against that list.
 */
#include "scan/include.h"

#include <string>
#include <string_view>

#include "common/diag.h"
#include "common/errexit.h"
#include "common/namelist.h"
#include "common/state.h"

namespace {

/// Reads a braced argument to '}' into out and logs it; false at end of
/// file. One longer than limit ends the run.
bool S_arg(Reader &src, std::string &out, size_t limit, const char *what, const char *command) {
  // At end of file the partial argument is still logged with a note, and false is returned.
  switch (src.argument(out, limit)) {
  case Reader::Arg::whole: break;
  case Reader::Arg::eof:
    logfile.puts(out);
    logfile.puts(" (end of file)\n");
    diagnose(Level::error, here, std::string("the file ends inside '") + command + "{': its closing brace is missing");
    return false;
  case Reader::Arg::toolong:
    std::string msg = std::string("\n> Error:   ") + what + " longer than " + std::to_string(limit) + " characters \n";
    fatal(Status::file, here, std::string("the ") + what + " is longer than " + std::to_string(limit) + " characters",
          msg, msg);
  }
  logfile.puts(out);
  return true;
}

Included S_include(Reader &src, std::string &name) {
  logfile.puts("\\include{");
  // ".tex" is appended, and the whole name must still be a file name.
  if (!S_arg(src, name, filenamelen - 4, "includefile name", "\\include")) return Included::none;
  logfile.puts("}");
  // While ionlyarg holds "NULL" no list is in force, so every \include is accepted.
  if (ionlyarg == "NULL") {
    logfile.puts("\n");
    return Included::accepted;
  }
  // LaTeX compares whole names: "ch1" is not taken by "ch10".
  if (listholds(ionlyarg, name)) {
    logfile.puts(" accepted\n");
    return Included::accepted;
  }
  logfile.puts(" ignored\n");
  progress('#');
  return Included::leftout;
}

Included S_includeonly(Reader &src) {
  logfile.puts("\\includeonly{");
  std::string list;
  // The list replaces any earlier one only when it is read whole.
  if (!S_arg(src, list, ionlylen, "includeonly list", "\\includeonly")) return Included::none;
  ionlyarg = list;
  logfile.puts("}\n");
  progress('#');
  return Included::includeonly;
}

Included S_input(Reader &src, std::string &name) {
  logfile.puts("\\input{");
  if (!S_arg(src, name, filenamelen, "inputfile name", "\\input")) return Included::none;
  logfile.puts("}\n");
  return Included::input;
}

} // namespace

Included texinclude(Reader &src, std::string &name) {
  // Letters read before a failed match stay consumed; the caller gets none.
  if (src.get() != 'n') return Included::none;
  int c = src.get();
  if (c == 'c') {
    if (!src.word("lude")) return Included::none;
    // \include and \includeonly share "lude", so a following 'o' selects the longer command.
    if (src.peek() == 'o') {
      src.get();
      return src.word("nly") && src.openarg() ? S_includeonly(src) : Included::none;
    }
    return src.openarg() ? S_include(src, name) : Included::none;
  }
  if (c == 'p') return src.word("ut") && src.openarg() ? S_input(src, name) : Included::none;
  return Included::none;
}

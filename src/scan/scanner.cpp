#include "scan/scanner.h"

#include <cerrno>
#include <charconv>
#include <string>
#include <sys/stat.h>

#include "calc/qovfile.h"
#include "calc/qovfkt.h"
#include "common/diag.h"
#include "common/errexit.h"
#include "common/state.h"
#include "scan/environ.h"
#include "scan/formulacmd.h"
#include "scan/include.h"
#include "scan/outcome.h"
#include "scan/regions.h"
#include "scan/verbatim.h"

namespace {

/// Ends the run at an expression that cannot be evaluated: "\n> Error: WHAT
/// in expression N" and the tail, to the log and the console, and msg in a
/// writer's words on standard error.
[[noreturn]] void S_fail(const char *what, std::string_view tail, const std::string &msg) {
  std::string cons = "\n> Error: ";
  cons += what;
  Spot at;
  if (silent && here.src && here.src->locate(here.at, at)) {
    // A left-out chapter's expressions have no number: the place names it.
    cons += " in left-out '" + printable(here.src->name) + "' line " + std::to_string(at.line);
  } else {
    cons += " in expression " + std::to_string(argcount);
  }
  cons += tail;
  cons += '\n';
  fatal(Status::expression, here, msg, cons, cons);
}

/// The text of an argument that does not stand whole in the reader's
/// buffer; kept, so that reading one costs no allocation.
std::string S_copy;

/// One expression, after "\qov{".
void S_expression(Reader &src) {
  progress('.');
  if (!silent) ++argcount;
  const int64_t textat = src.tell();
  std::string_view text;
  switch (src.argument(text, S_copy, exprlen)) {
  case Reader::Arg::whole: break;
  // An argument cut by the end of the file or by the length limit is not
  // evaluated: half an expression would compute something else.
  case Reader::Arg::eof:
    S_fail("end of file before '}'", "", "the file ends inside '\\qov{': its closing brace is missing");
  case Reader::Arg::toolong:
    S_fail(("more than " + std::to_string(exprlen) + " characters").c_str(), "",
           "the expression is longer than " + std::to_string(exprlen) + " characters: " +
               quoted("\\qov{" + std::string(text) + "..."));
  }
  Qovresult r = qovfkt(text, Bank{qovout, regset, unread, &qovnames, silent});
  tellnotes(r.notes, textat);
  if (r.failed) S_fail(r.what, r.tail, r.msg);
  if (r.unshown >= 0 && !silent) unread[r.unshown] = keep(here);

  char shown[16]; // the register shown, or the result code
  auto sh = std::to_chars(shown, shown + sizeof shown, r.shown);
  logline(argcount - 1, text, std::string_view(shown, static_cast<size_t>(sh.ptr - shown)),
          r.shown >= 0 ? qovout[r.shown] : r.last, r.operation);
  if (r.plusminus >= 0) [[unlikely]]
    failedvalue(Place{here.src, textat + r.plusminus, {}},
                "'+-' gives a value an uncertainty, which registers cannot hold: only a formula computes with one, "
                "as in \\qovf{L = 0.750 +- 0.002}");
  else if (r.shown == noresult)
    failedvalue(here, "operator '" + std::string(r.operation) + "' without two registers in " +
                          quoted("\\qov{" + std::string(text) + "}") + ": the expression shows no value");
  else if (r.shown == nooutput) qovfileempty();
  else showvalue(qovout[r.shown], codedisplay(r.pointposition), here, r.shown, text);
}

/// Ends the run at a file to be read that is the log or the output file,
/// by its own name, through a link, or because that name is a link to it.
/// A file that was there is left as it was: the run never replaces a file
/// the document reads.
[[noreturn]] void S_readsown(const Place &cmd, const std::string &what, const std::string &name, Writer &w,
                             const char *writer, const char *consoleword) {
  if (w.replaced.known()) w.replace = false;
  std::string msg = quoted(name);
  if (name == w.name) msg += std::string(" is the ") + writer + " this run writes";
  else msg += std::string(" is the same file as the ") + writer + " " + quoted(w.name);
  fatal(Status::file, cmd, msg + ": reading it would read back what the run writes",
        "\n> Error:   " + what + printable(name) + "' is the " + consoleword + " being written \n");
}

/// Ends the run where the file that name leads to, or the file of the
/// identity id, is the log or the output file.
void S_notown(const Place &cmd, const std::string &what, const std::string &name, const Fileid *id) {
  if (id ? logfile.writes(*id) : logfile.writes(name)) S_readsown(cmd, what, name, logfile, "log", "logfile");
  if (id ? qovfile.writes(*id) : qovfile.writes(name)) S_readsown(cmd, what, name, qovfile, "output file", "qovfile");
}

bool S_endstex(const std::string &s) { return s.size() >= 4 && s.compare(s.size() - 4, 4, ".tex") == 0; }

/// The file that an \include or \input reads: the name as written, or
/// else the name LaTeX itself would read ("chapter.tex" for \input{chapter},
/// "ch1.tex" for \include{ch1.tex}), whichever is there. It is chosen
/// before anything is opened, so that an open that fails for want of a
/// descriptor or of memory, or for want of permission, names the file that
/// is there and not the name that is missing. other receives the second
/// name looked for, or nothing; missing whether neither name is there.
std::string S_filename(bool isinclude, const std::string &written, std::string &other, bool &missing) {
  std::string name = isinclude ? written + ".tex" : written;
  other = isinclude ? (S_endstex(written) ? written : "") : (S_endstex(written) ? "" : written + ".tex");
  struct stat st;
  missing = false;
  if (::stat(name.c_str(), &st) == 0 || errno != ENOENT) return name;
  if (!other.empty() && (::stat(other.c_str(), &st) == 0 || errno != ENOENT)) return other;
  missing = true;
  return name;
}

/// Opens the file that an \include or \input names, for reading; ends the
/// run where it cannot be read, or must not be.
void S_open(Reader &f, const std::string &name, const std::string &other, const std::string &what) {
  const Place cmd = here;
  // The main file is the first in the chain, so the new file stands at
  // this depth below it.
  const size_t depth = scanchain.size();
  if (depth > includedepth)
    fatal(Status::file, cmd,
          quoted(name) + " would be nested " + std::to_string(depth) + " deep; files nest at most " +
              std::to_string(includedepth) + " deep below the main file",
          "\n> Error:   " + what + printable(name) + "' nested more than " + std::to_string(includedepth) + " deep \n");
  // Reading the log would log what is read, and read that again. The name
  // is checked first: the file it stands for may not be there yet.
  S_notown(cmd, what, name, nullptr);
  if (!f.open(name, includebufsize)) {
    std::string tried = quoted(name);
    if (f.err == ENOENT && !other.empty() && other != name) tried += " or " + quoted(other);
    fatal(Status::file, cmd, "cannot open " + tried + ": " + reason(f.err),
          "\n> Error:   could not open " + what + printable(name) + "' \n");
  }
  const Fileid id = fileid(f.fd);
  for (const Fileid &o : scanchain)
    if (o.same(id))
      fatal(Status::file, cmd, quoted(name) + " includes itself, which would never end",
            "\n> Error:   " + what + printable(name) + "' includes itself \n");
  S_notown(cmd, what, name, &id);
}

/// Opens the file that an \include or \input named and scans it to its end.
/// A chapter that \includeonly leaves out is scanned too, silently: LaTeX
/// sets its counters from the chapter's .aux, so the values after it are
/// those of a run that reads it.
/// Why a file that is not there is passed over.
std::string S_missingwhy(const std::string &name, bool leftout) {
  if (leftout)
    return "no file " + quoted(name) + " for this chapter, which \\includeonly leaves out: it is passed over, "
           "as LaTeX passes it over, and the registers it would set keep their values";
  const std::string where = region.kind == Region::iffalse
                                ? std::string("between \\iffalse and its \\fi, where LaTeX never reads it")
                                : "in a definition by \\" + std::string(region.cmd) + ", which LaTeX reads at each use";
  return "no file " + quoted(name) + ", named " + where + ": it is passed over, and what it would set keeps its value";
}

void S_follow(Included kind, const std::string &written) {
  const bool isinclude = kind != Included::input;
  const bool leftout = kind == Included::leftout;
  const std::string what = isinclude ? "includefile '" : "inputfile '";
  std::string other;
  bool missing;
  const std::string name = S_filename(isinclude, written, other, missing);
  const Place cmd = here;
  // A left-out chapter whose file is not there is passed over, as LaTeX
  // passes it over with a warning. So is a file named in text that LaTeX
  // does not read here: between \iffalse and its \fi it never reads it,
  // and in a definition it reads it at each use, often a file that the
  // LaTeX run writes itself first (fancyvrb's VerbatimOut).
  if (missing && (leftout || region.kind != Region::none)) {
    // Listed all the same: the file appearing later changes the values.
    Readfile &listed = readfile(name);
    if (listed.md5.empty()) listed.md5 = "none";
    diagnose(Level::warning, cmd, S_missingwhy(name, leftout));
    return;
  }
  const bool wassilent = silent;
  if (leftout) setsilent(true);
  console.puts("\n> opening " + what + printable(name) + "' for reading ... ");
  Reader f;
  f.kind = isinclude ? "includefile" : "inputfile";
  S_open(f, name, other, what);
  console.puts("done.\n> calculating ");
  logfile.puts(name + ":\n");
  readfile(name); // listed in the order the files are opened
  qovmain(f);
  Readfile &listed = readfile(name);
  if (listed.md5.empty()) listed.md5 = f.md5.hex();
  here = cmd;
  f.close();
  console.puts("done.\n");
  logfile.puts("finished " + name + "\n");
  console.puts("> continue calculating ");
  setsilent(wassilent);
}

/// A \qov or \qovf whose opening brace has just been read.
void S_value(Reader &src, bool formula) {
  if (region.kind != Region::none) [[unlikely]]
    warnregion(formula ? "\\qovf" : "\\qov");
  if (formula) qovfcommand(src);
  else S_expression(src);
}

/// After "\qov": the rest of the command words that begin so. A blank, a
/// line end or a comment may stand before the brace, as TeX skips them.
void S_qov(Reader &src) {
  int c = src.peek();
  if (c == 'v') {
    src.get();
    qovverbatim(src);
    return;
  }
  const bool formula = c == 'f';
  if (formula) src.get();
  if (src.openarg()) S_value(src, formula);
}

/// A command inside the body of a definition, handled as everywhere.
void S_nested(Reader &src, std::string &name);

/// After a backslash and c: hands the command to its recogniser. Any other
/// character, a backslash or a percent sign included, ends the match and is
/// consumed.
void S_command(Reader &src, int c, std::string &name) {
  switch (c) {
  case 'v': verb(src); return;
  case 'b':
    if (begin(src, name)) verbatim(src, name);
    return;
  case 'e':
    switch (src.peek()) {
    case 'x': excludecomment(src); return;
    case 'd': definition(src, c, name, S_nested); return;
    case 'l': conditionalelse(src); return;
    default: endenv(Endform::logged, src, name); return;
    }
  case 'l':
  case 'V':
  case 'm': inlineverb(src, c); return;
  case 'i': {
    if (src.peek() == 'f') {
      conditional(src);
      return;
    }
    Included r = texinclude(src, name);
    if (r == Included::accepted || r == Included::leftout || r == Included::input) S_follow(r, name);
    return;
  }
  case 'f':
    if (region.kind == Region::iffalse) conditionalend(src);
    return;
  case 'q':
    if (src.word("ov")) S_qov(src);
    return;
  case 'n':
  case 'r':
  case 'p':
  case 'd':
  case 'g':
  case 'x':
  case 'N':
  case 'R':
  case 'P':
  case 'D': definition(src, c, name, S_nested); return;
  default: return;
  }
}

/// After a backslash, for the scan's own loop, which keeps it inline.
inline void S_scancommand(Reader &src, std::string &name) {
  here = Place{&src, src.tell() - 1, {}};
  // Most commands in a document of expressions are expressions.
  if (src.take4("qov{")) S_value(src, false);
  else S_command(src, src.get(), name);
}

void S_nested(Reader &src, std::string &name) { S_scancommand(src, name); }

} // namespace

void qovmain(Reader &src) {
  // A definition or a false conditional begun in this file ends with it.
  const Regionstate outside = region;
  scanchain.push_back(fileid(src.fd));
  const size_t depth = scanchain.size() - 1;
  unsigned loads = src.loads;
  std::string name; // of an environment or a file: kept from one command to the next

  for (;;) {
    // Outside a command only a backslash or a percent sign means anything.
    int c = src.nextof('\\', '%');
    if (src.loads != loads) {
      loads = src.loads;
      progresstick();
    }
    if (c == eofchar) break;
    if (c == '%') {
      if (!src.skipline()) break;
      continue;
    }
    S_scancommand(src, name);
  }

  // A tabularx environment begun in this file and not ended here can never
  // be read again.
  while (!muscanstack.empty() && muscanstack.back().filedepth == depth) {
    qovnames.release();
    muscanstack.pop_back();
  }
  scanchain.pop_back();
  region = outside;
}

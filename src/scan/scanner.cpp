#include "scan/scanner.h"

#include <cerrno>
#include <charconv>
#include <cstring>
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
#include "scan/logline.h"
#include "scan/verbatim.h"

namespace {


/// One expression, after "\qov{".
void S_expression(Reader &src) {
  progress('.');
  if (!silent) ++argcount;
  // Nearly always the text stands whole in the source's buffer and is read
  // there; else it is copied out.
  int n;
  const char *text = src.span('}', exprlen, n);
  char copy[exprlen + 1];
  if (!text) {
    text = copy;
    n = src.readto('}', copy, exprlen);
    // An argument cut by the end of the file or by the length limit is not
    // evaluated: half an expression would compute something else.
    if (n == -1)
      qovfail("end of file before '}'", "", "the file ends inside '\\qov{': its closing brace is missing");
    if (n == -2)
      qovfail(("more than " + std::to_string(exprlen) + " characters").c_str(), "",
              "the expression is longer than " + std::to_string(exprlen) + " characters: " +
                  quoted("\\qov{" + std::string(copy, exprlen) + "..."));
  }
  int r = qovfkt(text, n);
  char shown[16]; // the register shown, or the result code
  auto sh = std::to_chars(shown, shown + sizeof shown, r);
  logline(argcount - 1, std::string_view(text, static_cast<size_t>(n)),
          std::string_view(shown, static_cast<size_t>(sh.ptr - shown)), r >= 0 ? qovout[r] : qovlastvalue, operation);

  if (r == noresult) {
    ++failedcount;
    diagnose(Level::error, here,
             "operator '" + std::string(operation) + "' without two registers in " +
                 quoted("\\qov{" + std::string(text, static_cast<size_t>(n)) + "}") +
                 ": the expression shows no value");
    console.puts("\n> Error: > Error in expression ");
    console.putint(argcount);
    console.puts("!");
    qovfilefailed();
  } else if (r == nooutput) {
    qovfileempty();
  } else {
    qovfileout(r);
  }
}

bool S_same(const Fileid &a, const Fileid &b) { return a.ino != 0 && a.dev == b.dev && a.ino == b.ino; }

/// Ends the run at a file to be read that is the log or the output file,
/// by its own name, through a link, or because that name is a link to it.
[[noreturn]] void S_readsown(const Place &cmd, const std::string &what, const std::string &name,
                             const char *writer, const char *consoleword, const std::string &written) {
  std::string msg = quoted(name);
  if (name == written) msg += std::string(" is the ") + writer + " this run writes";
  else msg += std::string(" is the same file as the ") + writer + " " + quoted(written) + ", emptied when the run opened it";
  diagnose(Level::error, cmd, msg + ": reading it would read back what the run writes");
  failfile("\n> Error:   " + what, name, std::string("' is the ") + consoleword + " being written \n");
}

bool S_endstex(const std::string &s) {
  return s.size() >= 4 && s.compare(s.size() - 4, 4, ".tex") == 0;
}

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

/// Opens the file that an \include or \input named and scans it to its end.
/// A chapter that \includeonly leaves out is scanned too, silently: LaTeX
/// sets its counters from the chapter's .aux, so the values after it are
/// those of a run that reads it.
void S_follow(int kind, const std::string &written) {
  const bool isinclude = kind != inputread;
  const bool leftout = kind == includeleftout;
  const std::string what = isinclude ? "includefile '" : "inputfile '";
  std::string other;
  bool missing;
  const std::string name = S_filename(isinclude, written, other, missing);
  const Place cmd = here;
  // A left-out chapter whose file is not there is passed over, as LaTeX
  // passes it over with a warning.
  if (leftout && missing) {
    diagnose(Level::warning, cmd,
             "no file " + quoted(name) + " for this chapter, which \\includeonly leaves out: it is passed over, "
             "as LaTeX passes it over, and the registers it would set keep their values");
    return;
  }
  const bool wassilent = silent;
  if (leftout) setsilent(true);
  console.puts("\n> opening ");
  console.puts(what);
  console.puts(name);
  console.puts("' for reading ... ");
  // The main file is the first in the chain, so the new file stands at
  // this depth below it.
  const size_t depth = scanchain.size();
  if (depth > includedepth) {
    diagnose(Level::error, cmd,
             quoted(name) + " would be nested " + std::to_string(depth) + " deep; files nest at most " +
                 std::to_string(includedepth) + " deep below the main file");
    failfile("\n> Error:   " + what, name, "' nested more than " + std::to_string(includedepth) + " deep \n");
  }
  Reader f;
  f.kind = isinclude ? "includefile" : "inputfile";
  if (!f.open(name, includebufsize)) {
    std::string tried = quoted(name);
    if (f.err == ENOENT && !other.empty() && other != name) tried += " or " + quoted(other);
    diagnose(Level::error, cmd, "cannot open " + tried + ": " + reason(f.err));
    failfile("\n> Error:   could not open " + what, name, "' \n");
  }
  Fileid id{0, 0};
  if (f.identity(id.dev, id.ino)) {
    for (const Fileid &o : scanchain)
      if (S_same(o, id)) {
        diagnose(Level::error, cmd, quoted(name) + " includes itself, which would never end");
        failfile("\n> Error:   " + what, name, "' includes itself \n");
      }
    // Reading the log would log what is read, and read that again.
    if (S_same(logid, id)) S_readsown(cmd, what, name, "log", "logfile", logfile.name);
    if (S_same(qovid, id)) S_readsown(cmd, what, name, "output file", "qovfile", qovfile.name);
  }
  console.puts("done.\n> calculating ");
  logfile.puts(name);
  logfile.puts(":\n");
  qovmain(f);
  here = cmd;
  f.close();
  console.puts("done.\n");
  logfile.puts("finished ");
  logfile.puts(name);
  logfile.puts("\n");
  console.puts("> continue calculating ");
  setsilent(wassilent);
}

} // namespace

void qovmain(Reader &src) {
  Fileid id{0, 0};
  src.identity(id.dev, id.ino);
  scanchain.push_back(id);
  const size_t depth = scanchain.size() - 1;
  unsigned loads = src.loads;
  std::string name;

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
    here = Place{&src, src.tell() - 1};
    // Most commands in a document of expressions are expressions.
    if (src.take4("qov{")) {
      S_expression(src);
      continue;
    }
    c = src.get();
    switch (c) {
    case 'v':
      verb(src);
      continue;
    case 'b':
      if (begin(src) == 1) verbatim(src);
      continue;
    case 'e':
      if (src.peek() == 'x') excludecomment(src);
      else endenv(0, src);
      continue;
    case 'l':
    case 'V':
    case 'm':
      inlineverb(src, c);
      continue;
    case 'i': {
      int r = texinclude(src, name);
      if (r == includeaccepted || r == includeleftout || r == inputread) S_follow(r, name);
      continue;
    }
    case 'q':
      break;
    default:
      // Any other character, a backslash or a percent sign included, ends
      // the match and is consumed.
      continue;
    }
    if (src.get() != 'o' || src.get() != 'v') continue;
    c = src.get();
    if (c == '{') S_expression(src);
    else if (c == 'v') qovverbatim(src);
    else if (c == 'f') qovfcommand(src);
  }

  // A tabularx environment begun in this file and not ended here can never
  // be read again.
  while (!muscanstack.empty() && muscanstack.back().filedepth == depth) muscanstack.pop_back();
  scanchain.pop_back();
}

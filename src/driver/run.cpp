#include "driver/run.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "calc/qovfile.h"
#include "common/diag.h"
#include "common/errexit.h"
#include "common/reader.h"
#include "common/replace.h"
#include "common/state.h"
#include "common/version.h"
#include "driver/names.h"
#include "driver/package.h"
#include "scan/scanner.h"

namespace {

/// Ends the run where the name of the log or the output file stands for
/// something that cannot take it: a named pipe would block the open, a
/// directory cannot be written. Both names are checked before either file
/// is created or emptied, so that a refused output file costs no log.
void S_checkkind(const std::string &name, const char *what, const char *consoleword) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0 || writablekind(st.st_mode)) return;
  const char *kind = S_ISFIFO(st.st_mode)   ? "a named pipe"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                     : S_ISDIR(st.st_mode)  ? "a directory"
                     : S_ISBLK(st.st_mode)  ? "a block device"
                                            : "no file";
  fatal(Status::file, Place{},
        std::string("cannot open ") + what + " " + quoted(name) + " for writing: it is " + kind +
            ", neither a regular file nor a character device",
        std::string("\n> Error:   could not open ") + consoleword + " '" + printable(name) + "' \n");
}

/// Writes two blanks and text to the console, its words wrapped to lines of
/// at most 79 characters; the console stands at column indent - 2, and
/// further lines begin at column indent.
void S_wrapped(std::string_view text, size_t indent) {
  size_t col = indent - 2;
  std::string_view sep = "  ";
  while (!text.empty()) {
    size_t end = text.find(' ');
    std::string_view w = text.substr(0, end);
    if (col + sep.size() + w.size() > 79) {
      console.put('\n');
      for (size_t k = 0; k < indent; ++k) console.put(' ');
      col = indent;
      sep = "";
    }
    console.puts(sep);
    console.puts(w);
    col += sep.size() + w.size();
    sep = " ";
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  console.puts("\n");
}

void S_help() {
  console.puts(usageline);
  console.puts(
      "Computes the values of the \\qovf{...} formulas and \\qov{...} expressions in\n"
      "a LaTeX document that loads the zembu package: reads texfile (.tex may be left\n"
      "out) and every file it includes, and writes texfile.qov for the package and\n"
      "the log texfile.qog.\n"
      "\n"
      "Options (before the file name):\n"
      "  -W         warnings fail the run: exit status 1, everything written whole\n"
      "  -q         no warnings on standard error\n"
      "  --         ends the options, for a file name that begins with '-'\n"
      "  --help     show this help and exit\n"
      "  --version  show the version and exit\n"
      "\n"
      "Exit status:\n");
  for (int code = 0; code < static_cast<int>(std::size(statusmeaning)); ++code) {
    console.puts("  ");
    console.putint(code);
    S_wrapped(statusmeaning[code], 5);
  }
  console.puts(
      "\n"
      "Errors and warnings about the document go to standard error as\n"
      "FILE:LINE:COLUMN: error: MESSAGE. After an error zembu waits for a key;\n"
      "in scripts run it with </dev/null.\n"
      "\n"
      "Formulas and expressions: man zembu. The LaTeX side: texdoc zembu.\n");
}

/// Reads the options before the file name; returns the index of the file
/// name in argv, or argc where there is none.
int S_options(int argc, char **argv) {
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a.size() < 2 || a[0] != '-') break;
    if (a == "--") return i + 1;
    if (a == "-W") warningsfail = true;
    else if (a == "-q") quietwarnings = true;
    else if (a == "--help") {
      S_help();
      exitrun(Status::success);
    } else if (a == "--version") {
      console.puts("zembu ");
      console.puts(zembuversion);
      console.puts("\n");
      exitrun(Status::success);
    } else {
      fatal(Status::usage, Place{}, "unknown option " + quoted(a), "");
    }
  }
  return i;
}

/// Tells the registers that were set by an expression that showed nothing
/// and that no expression read afterwards.
void S_unreadregisters() {
  std::vector<int> regs;
  for (int r = 0; r < nregisters; ++r)
    if (unread[r].file >= 0) regs.push_back(r);
  std::sort(regs.begin(), regs.end(), [](int a, int b) {
    return unread[a].file != unread[b].file ? unread[a].file < unread[b].file : unread[a].at < unread[b].at;
  });
  for (int r : regs)
    diagnose(Level::warning, kept(unread[r]),
             "register " + std::to_string(r) + " is set here, but no expression reads it afterwards");
}


/// What the run needs before anything is written: signals, the exits of
/// the common code, and standard streams that are open.
void S_setup() {
  resetstate();
  // A console that is closed early (a pager quit, "| head") must not kill the
  // run by SIGPIPE with the log and the output file still in their buffers:
  // its writes fail instead, and the run goes on to write both files whole.
  std::signal(SIGPIPE, SIG_IGN);
  // Past a file size limit (ulimit -f) the write fails with EFBIG and is
  // told like any failed write, instead of a silent kill that loses all
  // that the output file holds in its buffer.
  std::signal(SIGXFSZ, SIG_IGN);
  // An interrupted run removes the files it was writing: the log and the
  // output file stay as they were.
  removetempsonsignal();
  std::set_new_handler(outofmemory);
  onnomemory = outofmemory;
  onreaderror = readfailed;
  // A standard stream that was closed when the run started would hand its
  // number to the next file opened, and the console would write into the log.
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", O_RDWR) < 0) std::exit(2);
  console.attach(1);
  diagout.attach(2);
  onestream = samestream(1, 2);
}

/// Derives the three file names from the argument, and opens the document.
Names S_names(const std::string &arg, Reader &src) {
  Names nm;
  switch (derivenames(arg, nm)) {
  case Namestatus::toolongext:
    fatal(Status::file, Place{}, "the file name " + quoted(arg) + " is too long",
          "\n> Error:   too many characters in texfilename! \n");
  case Namestatus::toolong:
    fatal(Status::file, Place{}, "the file name " + quoted(arg) + " is too long",
          "\n> Error:   too many characters in texfilename!\n");
  case Namestatus::otherext:
    console.puts("> texfilename does not end on '.tex' continueing ...\n");
    [[fallthrough]];
  case Namestatus::okext: console.puts("> opening '" + printable(nm.source) + "' for reading .... "); break;
  case Namestatus::ok: console.puts("> opening '" + printable(nm.source) + "' for reading ... "); break;
  }
  if (!src.open(nm.source))
    fatal(Status::file, Place{}, "cannot open " + quoted(nm.source) + ": " + reason(src.err),
          "\n> Error:   could not open texfile '" + printable(nm.source) + "' \n");
  console.puts("done.\n");
  const Fileid doc = fileid(src.fd);
  if (doc.same(fileid(nm.log)))
    fatal(Status::file, Place{}, "the log " + quoted(nm.log) + " would overwrite the document itself",
          "\n> Error:   logfile '" + printable(nm.log) + "' would overwrite the texfile \n");
  if (doc.same(fileid(nm.output)))
    fatal(Status::file, Place{}, "the output file " + quoted(nm.output) + " would overwrite the document itself",
          "\n> Error:   qovfile '" + printable(nm.output) + "' would overwrite the texfile \n");
  S_checkkind(nm.log, "the log", "logfile");
  S_checkkind(nm.output, "the output file", "qovfile");
  return nm;
}

/// Opens the log or the output file for writing, with its console lines;
/// what is the file in a message, word on the console.
void S_openwriter(Writer &w, const std::string &name, const char *what, const char *word, const char *doing) {
  console.puts("> opening '" + printable(name) + "' for " + doing + " .... ");
  if (!w.open(name.c_str()))
    fatal(Status::file, Place{}, std::string("cannot open ") + what + " " + quoted(name) + " for writing: " + reason(w.err),
          std::string("\n> Error:   could not open ") + word + " '" + printable(name) + "' \n");
  w.onfail = writefailed;
}

/// The closing lines, the files closed, and the status of a run that read
/// the document to its end.
[[noreturn]] void S_finish(const Names &nm, Reader &src) {
  console.puts("\n");
  logfile.puts("Calculated ");
  logfile.putint(argcount);
  logfile.puts(" expressions");
  console.puts("> calculated ");
  console.putint(argcount);
  console.puts(" expressions");
  readfile(nm.source).md5 = src.md5.hex();
  qovtrailer(nm.output.c_str(), jobname(nm.output));
  console.puts(" output written to '" + printable(nm.output) + "'.\n");
  logfile.puts(" output written to '" + nm.output + "', ready.\n");

  bool ok = logfile.close();
  ok = qovfile.close() && ok;
  // The exit tells the failed write on the console.
  if (!ok) exitrun(Status::file);
  S_unreadregisters();
  src.close();
  diagsummary();
  // Everything is written whole, so the document shows the failed values;
  // the status tells a build that they are there.
  exitrun(failedcount > 0 || (warningsfail && warningcount > 0) ? Status::failed : Status::success);
}

} // namespace

void zembumain(int argc, char **argv) {
  S_setup();
  const int filearg = S_options(argc, argv);
  console.puts("zembu Version: ");
  console.puts(zembuversion);
  console.puts(" (");
  console.puts(zembudate);
  console.puts(")\n");
  if (filearg >= argc) fatal(Status::usage, Place{}, "no file name given", "Usage: zembu [texfile] \n");

  Reader src;
  const Names nm = S_names(argv[filearg], src);
  readfile(nm.source); // the first in the list
  // One date text for both headers, taken when the run starts.
  char date[64] = "";
  std::time_t now = std::time(nullptr);
  struct tm tmnow;
  if (localtime_r(&now, &tmnow)) std::strftime(date, sizeof date, "%Y/%m/%d  %H:%M:%S", &tmnow);

  S_openwriter(logfile, nm.log, "the log", "logfile", "noting");
  logfile.puts("log-file '" + nm.log + "'\ngenerated by zembu V" + zembuversion + " -- " + date + "\n\n");
  console.puts("done.\n");
  S_openwriter(qovfile, nm.output, "the output file", "qovfile", "output");
  qovheader(nm.output.c_str(), date);
  console.puts("done.\n");

  packagepass(src);
  console.puts("\n> calculating: ");
  qovmain(src);
  S_finish(nm, src);
}

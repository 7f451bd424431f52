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
#include "common/state.h"
#include "common/version.h"
#include "driver/names.h"
#include "driver/package.h"
#include "scan/scanner.h"

namespace {

void S_say(const char *before, const std::string &name, const char *after) {
  console.puts(before);
  console.puts(name);
  console.puts(after);
}

/// A log or output name that is the source file itself would empty the
/// writer's document when opened for writing.
bool S_issource(const Reader &src, const std::string &name) {
  uint64_t dev, ino;
  struct stat st;
  return src.identity(dev, ino) && ::stat(name.c_str(), &st) == 0 && st.st_dev == dev &&
         st.st_ino == ino;
}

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
  diagnose(Level::error, std::string("cannot open ") + what + " " + quoted(name) + " for writing: it is " + kind +
                             ", neither a regular file nor a character device");
  failfile(std::string("\n> Error:   could not open ") + consoleword + " '", name, "' \n");
}

Fileid S_idof(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return Fileid{0, 0};
  return Fileid{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

constexpr char S_usage[] = "Usage: zembu [-W] [-q] [--] texfile\n";

void S_help() {
  console.puts(S_usage);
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
      "Exit status:\n"
      "  0  success\n"
      "  1  finished, but a formula or an expression failed (or warnings, under -W)\n"
      "  2  a usage error, a file that cannot be opened, read or written\n"
      "  3  an expression that cannot be evaluated\n"
      "  4  the document does not load the package, a verbatim environment not\n"
      "     closed, tabularx nested too deep\n"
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
      quit(0);
    } else if (a == "--version") {
      console.puts("zembu ");
      console.puts(zembuversion);
      console.puts("\n");
      quit(0);
    } else {
      diagnose(Level::error, "unknown option " + quoted(a));
      diagout.puts(S_usage);
      quit(2);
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
    diagnose(Level::warning, unread[r],
             "register " + std::to_string(r) + " is set here, but no expression reads it afterwards");
}

} // namespace

void zembumain(int argc, char **argv) {
  resetstate();
  // A console that is closed early (a pager quit, "| head") must not kill the
  // run by SIGPIPE with the log and the output file still in their buffers:
  // its writes fail instead, and the run goes on to write both files whole.
  std::signal(SIGPIPE, SIG_IGN);
  // Past a file size limit (ulimit -f) the write fails with EFBIG and is
  // told like any failed write, instead of a silent kill that loses all
  // that the output file holds in its buffer.
  std::signal(SIGXFSZ, SIG_IGN);
  std::set_new_handler(outofmemory);
  onnomemory = outofmemory;
  onreaderror = readfailed;
  // A standard stream that was closed when the run started would hand its
  // number to the next file opened, and the console would write into the log.
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", O_RDWR) < 0) std::exit(2);
  console.attach(1);
  diagout.attach(2);
  const int filearg = S_options(argc, argv);
  console.puts("zembu Version: ");
  console.puts(zembuversion);
  console.puts(" (");
  console.puts(zembudate);
  console.puts(")\n");
  if (filearg >= argc) {
    console.puts("Usage: zembu [texfile] \n");
    quit(2);
  }

  Names nm;
  switch (derivenames(argv[filearg], nm)) {
  case Namestatus::toolongext:
    diagnose(Level::error, "the file name " + quoted(argv[filearg]) + " is too long");
    fatal(2, "\n> Error:   too many characters in texfilename! \n");
  case Namestatus::toolong:
    diagnose(Level::error, "the file name " + quoted(argv[filearg]) + " is too long");
    fatal(2, "\n> Error:   too many characters in texfilename!\n");
  case Namestatus::otherext:
    console.puts("> texfilename does not end on '.tex' continueing ...\n");
    [[fallthrough]];
  case Namestatus::okext:
    S_say("> opening '", nm.source, "' for reading .... ");
    break;
  case Namestatus::ok:
    S_say("> opening '", nm.source, "' for reading ... ");
    break;
  }

  Reader src;
  if (!src.open(nm.source)) {
    diagnose(Level::error, "cannot open " + quoted(nm.source) + ": " + reason(src.err));
    failfile("\n> Error:   could not open texfile '", nm.source, "' \n");
  }
  console.puts("done.\n");
  if (S_issource(src, nm.log)) {
    diagnose(Level::error, "the log " + quoted(nm.log) + " would overwrite the document itself");
    failfile("\n> Error:   logfile '", nm.log, "' would overwrite the texfile \n");
  }
  if (S_issource(src, nm.output)) {
    diagnose(Level::error, "the output file " + quoted(nm.output) + " would overwrite the document itself");
    failfile("\n> Error:   qovfile '", nm.output, "' would overwrite the texfile \n");
  }

  S_checkkind(nm.log, "the log", "logfile");
  S_checkkind(nm.output, "the output file", "qovfile");

  // One date text for both headers, taken when the run starts.
  char date[64] = "";
  std::time_t now = std::time(nullptr);
  struct tm tmnow;
  if (localtime_r(&now, &tmnow)) std::strftime(date, sizeof date, "%Y/%m/%d  %H:%M:%S", &tmnow);

  S_say("> opening '", nm.log, "' for noting .... ");
  if (!logfile.open(nm.log.c_str())) {
    diagnose(Level::error, "cannot open the log " + quoted(nm.log) + " for writing: " + reason(logfile.err));
    failfile("\n> Error:   could not open logfile '", nm.log, "' \n");
  }
  logfile.onfail = writefailed;
  logid = S_idof(logfile.fd);
  logfile.puts("log-file '");
  logfile.puts(nm.log);
  logfile.puts("'\ngenerated by zembu V");
  logfile.puts(zembuversion);
  logfile.puts(" -- ");
  logfile.puts(date);
  logfile.puts("\n\n");
  console.puts("done.\n");

  S_say("> opening '", nm.output, "' for output .... ");
  if (!qovfile.open(nm.output.c_str())) {
    diagnose(Level::error, "cannot open the output file " + quoted(nm.output) + " for writing: " + reason(qovfile.err));
    failfile("\n> Error:   could not open qovfile '", nm.output, "' \n");
  }
  qovfile.onfail = writefailed;
  qovid = S_idof(qovfile.fd);
  qovheader(nm.output.c_str(), date);
  console.puts("done.\n");

  packagepass(src, nm.source);

  console.puts("\n> calculating: ");
  qovmain(src);

  console.puts("\n");
  logfile.puts("Calculated ");
  logfile.putint(argcount);
  logfile.puts(" expressions");
  console.puts("> calculated ");
  console.putint(argcount);
  console.puts(" expressions");
  qovtrailer(nm.output.c_str());
  console.puts(" output written to '");
  console.puts(nm.output);
  console.puts("'.\n");
  logfile.puts(" output written to '");
  logfile.puts(nm.output);
  logfile.puts("', ready.\n");

  bool ok = logfile.close();
  ok = qovfile.close() && ok;
  // The exit tells the failed write on the console.
  if (!ok) errexit(2);
  S_unreadregisters();
  src.close();
  diagsummary();
  // Everything is written whole, so the document shows the failed values;
  // the status tells a build that they are there.
  quit(failedcount > 0 || (warningsfail && warningcount > 0) ? 1 : 0);
}

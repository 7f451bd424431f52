#include "common/errexit.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "common/diag.h"
#include "common/reader.h"

Exithook exithook = nullptr;

namespace {
/// Flushes and closes the log and the output file, which keep everything
/// written before the exit. A write that failed, now or earlier, is told on
/// the console; it turns a successful end into a file error.
Status S_flushall(Status status) {
  setsilent(false);
  // The exit reports failed writes itself, so closing must not start another exit.
  logfile.onfail = nullptr;
  qovfile.onfail = nullptr;
  bool ok = logfile.close();
  ok = qovfile.close() && ok;
  for (const Writer *w : {&logfile, &qovfile})
    if (w->failed) diagnose(Level::fatal, Place{}, "cannot write " + quoted(w->name) + ": " + reason(w->err));
  if (!ok) {
    console.puts("\n> Error:   could not write logfile or qovfile completely \n");
    if (status == Status::success) status = Status::file;
  }
  console.flush();
  diagout.flush();
  return status;
}

/// An error leaves its message on the screen until a key is pressed, so
/// that a window that closes at once can still be read.
bool S_waits(Status s) { return s != Status::success && s != Status::failed && s != Status::usage; }
} // namespace

void exitrun(Status status) {
  if (exithook) exithook(exitcode(status));
  status = S_flushall(status);
  if (S_waits(status)) {
    // A person at a terminal is told why nothing happens; a script or a
    // build tool, which gives no terminal, sees no more than before.
    if (::isatty(0)) diagline("zembu: after an error zembu waits, so that its messages can be read: press Enter\n");
    char c;
    while (::read(0, &c, 1) < 0 && errno == EINTR) {
    }
  }
  std::exit(exitcode(status));
}

void fatal(Status status, const Place &where, std::string_view msg, std::string_view tocons, std::string_view tolog) {
  // An error in a left-out chapter is told like any other.
  setsilent(false);
  diagnose(Level::fatal, where, msg);
  if (status == Status::usage) diagout.puts(usageline);
  if (!tolog.empty()) logfile.puts(tolog);
  console.puts(tocons);
  exitrun(status);
}

void writefailed() { exitrun(Status::file); }

void outofmemory() {
  // Closing the files after a failed write tells it with a diagnostic that
  // needs memory; should that fail again, there is nothing left to tell.
  static bool once = false;
  if (once) {
    console.flush();
    std::_Exit(2);
  }
  once = true;
  // Each writer has its buffer: flushed, it takes the message in place.
  diagout.flush();
  diagline("zembu: error: out of memory\n");
  console.puts("\n> Error:   out of memory \n");
  exitrun(Status::file);
}

void readfailed(const Reader &src) {
  fatal(Status::file, Place{nullptr, -1, src.name}, "cannot read the file to its end: " + reason(src.err),
        std::string("\n> Error:   could not read ") + src.kind + " '" + printable(src.name) + "' \n");
}

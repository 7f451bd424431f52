#include "common/errexit.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "common/diag.h"
#include "common/reader.h"
#include "common/state.h"

Exithook exithook = nullptr;

namespace {
/// Flushes and closes the log and the output file, which keep everything
/// written before the exit. A write that failed, now or earlier, is told on
/// the console; it turns a successful end into status 2.
int S_flushall(int status) {
  setsilent(false);
  // The exit reports failed writes itself, so closing must not start another exit.
  logfile.onfail = nullptr;
  qovfile.onfail = nullptr;
  bool ok = logfile.close();
  ok = qovfile.close() && ok;
  for (const Writer *w : {&logfile, &qovfile})
    if (w->failed) diagnose(Level::error, "cannot write " + quoted(w->name) + ": " + reason(w->err));
  if (!ok) {
    console.puts("\n> Error:   could not write logfile or qovfile completely \n");
    if (status == 0) status = 2;
  }
  console.flush();
  diagout.flush();
  return status;
}
} // namespace

void quit(int status) {
  if (exithook) exithook(status);
  std::exit(S_flushall(status));
}

void errexit(int status) {
  if (exithook) exithook(status);
  status = S_flushall(status);
  char c;
  while (::read(0, &c, 1) < 0 && errno == EINTR) {
  }
  std::exit(status);
}

void writefailed() { errexit(2); }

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
  diagout.puts("zembu: error: out of memory\n");
  console.puts("\n> Error:   out of memory \n");
  errexit(2);
}

void fatal(int status, std::string_view tocons, std::string_view tolog) {
  // An error in a left-out chapter is told like any other.
  setsilent(false);
  if (!tolog.empty()) logfile.puts(tolog);
  console.puts(tocons);
  errexit(status);
}

void failfile(std::string_view before, std::string_view name, std::string_view after) {
  std::string msg(before);
  msg += name;
  msg += after;
  fatal(2, msg);
}

void readfailed(const Reader &src) {
  diagnose(Level::error, src.name, "cannot read the file to its end: " + reason(src.err));
  failfile(std::string("\n> Error:   could not read ") + src.kind + " '", src.name, "' \n");
}

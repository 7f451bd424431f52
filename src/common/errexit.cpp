#include "common/errexit.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

#include "common/state.h"

Exithook exithook = nullptr;

namespace {
/// Flushes and closes the log and the output file, which keep everything
/// written before the exit. A write that failed, now or earlier, is told on
/// the console; it turns a successful end into status 2.
int S_flushall(int status) {
  // The exit reports failed writes itself, so closing must not start another exit.
  logfile.onfail = nullptr;
  qovfile.onfail = nullptr;
  bool ok = logfile.close();
  ok = qovfile.close() && ok;
  if (!ok) {
    console.puts("\n> Error:   could not write logfile or qovfile completely \n");
    if (status == 0) status = 2;
  }
  console.flush();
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

void failfile(const char *before, const std::string &name, const char *after) {
  console.puts(before);
  console.puts(name);
  console.puts(after);
  errexit(2);
}

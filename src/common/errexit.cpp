#include "common/errexit.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

#include "common/state.h"

Exithook exithook = nullptr;

namespace {
void S_flushall() {
  // The log and the output file keep everything written before the failure.
  logfile.close();
  qovfile.close();
  console.flush();
}
} // namespace

void quit(int status) {
  if (exithook) exithook(status);
  S_flushall();
  std::exit(status);
}

void errexit(int status) {
  if (exithook) exithook(status);
  S_flushall();
  char c;
  while (::read(0, &c, 1) < 0 && errno == EINTR) {
  }
  std::exit(status);
}

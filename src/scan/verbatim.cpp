#include "scan/verbatim.h"

#include <cstring>
#include <string>

#include "common/diag.h"
#include "common/errexit.h"
#include "common/state.h"
#include "scan/environ.h"

void verb(Reader &src) {
  if (src.get() != 'e' || src.get() != 'r' || src.get() != 'b') return;
  int d = src.get(); // any character delimits, a star too
  if (d == eofchar) return;
  logfile.puts("\\verb");
  logfile.put(static_cast<char>(d));
  if (!src.skipto(d)) {
    logfile.puts(" (end of file)\n");
    diagnose(Level::error, here, "the file ends inside a \\verb text: its closing " + quoted(std::string(1, static_cast<char>(d))) + " is missing");
    return;
  }
  logfile.puts("...");
  logfile.put(static_cast<char>(d));
  logfile.put('\n');
  progress('*');
}

int verbatim(Reader &src) {
  if (std::strncmp(umname, "verbatim", 8) != 0) return 0;
  const std::string env = umname;
  for (;;) {
    if (!src.skipto('\\')) {
      diagnose(Level::error, here, "the " + quoted(env) + " environment is not closed before the end of the file");
      fatal(4, "\n>Error: \\end{verbatim} not found!\n", "\nError: \\end{verbatim} not found!");
    }
    int c = src.get(); // consumed whatever it is: "\\end" ends nothing
    if (c == 'e' && endenv(1, src) == 1 && std::strncmp(umname, "verbatim", 8) == 0) break;
  }
  logfile.puts("\\end{");
  logfile.puts(umname);
  logfile.puts("}\n");
  progress('*');
  return 0;
}

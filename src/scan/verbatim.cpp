#include "scan/verbatim.h"

#include <cstring>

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
    return;
  }
  logfile.puts("...");
  logfile.put(static_cast<char>(d));
  logfile.put('\n');
  progress('*');
}

int verbatim(Reader &src) {
  if (std::strncmp(umname, "verbatim", 8) != 0) return 0;
  for (;;) {
    if (!src.skipto('\\')) {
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

#include "driver/package.h"

#include <cstring>

#include "common/diag.h"
#include "common/errexit.h"
#include "common/state.h"

int package(Reader &src) {
  for (const char *w = "sepackage"; *w; ++w)
    if (src.get() != *w) return 0;
  // Whatever stands before the brace (an optional argument, blanks) is skipped.
  if (!src.skipto('{')) return 0;
  char name[namelen];
  size_t n = 0;
  int c;
  while ((c = src.get()) != '}') {
    if (c == eofchar) return 0;
    // Only the first five characters decide; a longer list is held in part.
    if (n < namelen) name[n] = static_cast<char>(c);
    ++n;
  }
  setumname(name, n);
  return 1;
}

void packagepass(Reader &src, const std::string &name) {
  for (;;) {
    int c = src.get();
    if (c == eofchar) break;
    if (c == '%') {
      if (!src.skipline()) break;
      continue;
    }
    if (c != '\\') continue;
    c = src.get(); // consumed whatever it is: "\%" and "\\" start nothing
    if (c == 'u' && package(src) == 1 && std::strncmp(umname, "zembu", 5) == 0) {
      logfile.puts("zembu.sty found!\n");
      console.puts("> package zembu.sty found.");
      return;
    }
  }
  diagnose(Level::error, name, "the document does not load the zembu package: no \\usepackage{zembu} found");
  fatal(4, "> Error:   no package zembu.sty? \n         expression \\usepackage{zembu} not found!\n",
        "> Error: Package zembu.sty not found!");
}

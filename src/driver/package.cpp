#include "driver/package.h"

#include "common/diag.h"
#include "common/errexit.h"
#include "common/state.h"

bool package(Reader &src, std::string &name) {
  if (!src.word("sepackage")) return false;
  // Whatever stands before the brace (an optional argument, blanks) is skipped.
  if (!src.skipto('{')) return false;
  switch (src.argument(name, namelen)) {
  case Reader::Arg::whole: return true;
  case Reader::Arg::eof: return false;
  case Reader::Arg::toolong: return src.skipto('}'); // only the first characters decide
  }
  return false;
}

void packagepass(Reader &src) {
  std::string name;
  for (;;) {
    int c = src.get();
    if (c == eofchar) break;
    if (c == '%') {
      if (!src.skipline()) break;
      continue;
    }
    if (c != '\\') continue;
    c = src.get(); // consumed whatever it is: "\%" and "\\" start nothing
    if (c == 'u' && package(src, name) && name.starts_with("zembu")) {
      logfile.puts("zembu.sty found!\n");
      console.puts("> package zembu.sty found.");
      return;
    }
  }
  fatal(Status::document, Place{nullptr, -1, src.name},
        "the document does not load the zembu package: no \\usepackage{zembu} found",
        "> Error:   no package zembu.sty? \n         expression \\usepackage{zembu} not found!\n",
        "> Error: Package zembu.sty not found!");
}

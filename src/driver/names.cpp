/*
 * Derives the document, log and output names from one command-line argument, and the job name from
 * an output name.
 */
#include "driver/names.h"

#include "common/state.h"

Namestatus derivenames(const std::string &arg, Names &out) {
  size_t l = arg.size();
  // A dot four from the end marks an extension: for "paper.tex" (l = 9) arg[5] is '.', so the log
  // is "paper.qog".
  if (l >= 4 && arg[l - 4] == '.') {
    if (l > filenamelen) return Namestatus::toolongext;
    out.source = arg;
    out.log = arg.substr(0, l - 3) + "qog";
    out.output = arg.substr(0, l - 3) + "qov";
    return arg.compare(l - 3, 3, "tex") == 0 ? Namestatus::okext : Namestatus::otherext;
  }
  // The appended ".tex" must still fit within filenamelen.
  if (l + 4 > filenamelen) return Namestatus::toolong;
  out.source = arg + ".tex";
  out.log = arg + ".qog";
  out.output = arg + ".qov";
  return Namestatus::ok;
}

std::string jobname(const std::string &output) {
  size_t slash = output.rfind('/');
  std::string base = slash == std::string::npos ? output : output.substr(slash + 1);
  // "sub/paper.qov" gives "paper".
  return base.substr(0, base.size() - 4);
}

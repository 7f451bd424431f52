#include "driver/package.h"

#include "common/diag.h"
#include "common/errexit.h"
#include "common/namelist.h"
#include "common/state.h"

namespace {

/// The longest package list read whole: a longer one is judged by the whole
/// names before the cut.
constexpr size_t S_listlen = 64 * 1024;

/// After "\b": whether the command is \begin{document}.
bool S_begindocument(Reader &src) {
  std::string name;
  return src.word("egin") && src.openarg() && src.argument(name, namelen) == Reader::Arg::whole &&
         name == "document";
}

/// The place for the message that the package is not loaded: where the
/// \usepackage belongs, before \begin{document} or after \documentclass,
/// or else the last line of the file.
Place S_notfoundplace(Reader &src, int64_t docat, int64_t classat) {
  if (docat >= 0) return Place{&src, docat, {}};
  if (classat >= 0) return Place{&src, classat, {}};
  const int64_t size = src.tell();
  Spot s;
  if (size > 0 && src.locate(size - 1, s)) return Place{&src, s.linestart, {}};
  return Place{nullptr, -1, src.name};
}

} // namespace

bool loadspackage(Reader &src, int first) {
  if (!src.word(first == 'u' ? "sepackage" : "equirePackage")) return false;
  // Whatever stands before the brace (an optional argument, blanks) is skipped.
  if (!src.skipto('{')) return false;
  std::string list;
  switch (src.argument(list, S_listlen)) {
  case Reader::Arg::whole: return listholds(list, "zembu");
  case Reader::Arg::eof: return false;
  case Reader::Arg::toolong: break;
  }
  const size_t comma = list.rfind(',');
  list.resize(comma == std::string::npos ? 0 : comma);
  return src.skipto('}') && listholds(list, "zembu");
}

void packagepass(Reader &src) {
  int64_t docat = -1, classat = -1; // the first \begin{document} and \documentclass
  for (;;) {
    int c = src.get();
    if (c == eofchar) break;
    if (c == '%') {
      if (!src.skipline()) break;
      continue;
    }
    if (c != '\\') continue;
    const int64_t at = src.tell() - 1;
    c = src.get(); // consumed whatever it is: "\%" and "\\" start nothing
    if ((c == 'u' || c == 'R') && loadspackage(src, c)) {
      logfile.puts("zembu.sty found!\n");
      console.puts("> package zembu.sty found.");
      return;
    }
    if (c == 'b' && docat < 0 && S_begindocument(src)) docat = at;
    if (c == 'd' && classat < 0 && src.word("ocumentclass")) classat = at;
  }
  const char *where = docat >= 0 ? "before \\begin{document}" : classat >= 0 ? "after \\documentclass" : "in the preamble";
  fatal(Status::document, S_notfoundplace(src, docat, classat),
        std::string("the document does not load the zembu package: no \\usepackage or \\RequirePackage names it "
                    "(write \\usepackage{zembu} ") + where + ")",
        "> Error:   no package zembu.sty? \n         expression \\usepackage{zembu} not found!\n",
        "> Error: Package zembu.sty not found!");
}

#include "scan/include.h"

#include <cstring>
#include <string>
#include <string_view>

#include "common/errexit.h"
#include "common/state.h"
#include "scan/scanner.h"

namespace {

// The name of the file the last \include or \input named. File names are
// held whole, never cut, so that no other file is opened in their place.
std::string S_name;

bool S_match(Reader &src, const char *rest) {
  for (; *rest; ++rest)
    if (src.get() != *rest) return false;
  return true;
}

[[noreturn]] void S_toolong(const char *what, size_t limit) {
  std::string msg = "\n> Error:   ";
  msg += what;
  msg += " longer than ";
  msg += std::to_string(limit);
  msg += " characters \n";
  logfile.puts(msg);
  console.puts(msg);
  errexit(2);
}

/// Reads a braced argument to '}' into out; false at end of file.
bool S_arg(Reader &src, std::string &out, size_t limit, const char *what) {
  out.clear();
  for (;;) {
    int c = src.get();
    if (c == '}') return true;
    if (c == eofchar) return false;
    if (out.size() == limit) S_toolong(what, limit);
    out.push_back(static_cast<char>(c));
  }
}

void S_logeof(const std::string &partial) {
  logfile.puts(partial);
  logfile.puts(" (end of file)\n");
}

int S_include(Reader &src) {
  logfile.puts("\\include{");
  // ".tex" is appended, and the whole name must still be a file name.
  if (!S_arg(src, S_name, filenamelen - 4, "includefile name")) {
    S_logeof(S_name);
    return 0;
  }
  logfile.puts(S_name);
  logfile.puts("}");
  if (ionlyarg == "NULL") {
    logfile.puts("\n");
    return includeaccepted;
  }
  // A name is taken when it stands anywhere in the list.
  if (!S_name.empty() && ionlyarg.find(S_name) != std::string::npos) {
    logfile.puts(" accepted\n");
    return includeaccepted;
  }
  logfile.puts(" ignored\n");
  progress('#');
  return 0;
}

int S_includeonly(Reader &src) {
  logfile.puts("\\includeonly{");
  std::string list;
  if (!S_arg(src, list, ionlylen, "includeonly list")) {
    S_logeof(list);
    return 0;
  }
  ionlyarg = list;
  logfile.puts(ionlyarg);
  logfile.puts("}\n");
  progress('#');
  return includeonlyread;
}

int S_input(Reader &src) {
  logfile.puts("\\input{");
  if (!S_arg(src, S_name, filenamelen, "inputfile name")) {
    S_logeof(S_name);
    return 0;
  }
  logfile.puts(S_name);
  logfile.puts("}\n");
  return inputread;
}

bool S_endstex(const std::string &s) {
  return s.size() >= 4 && s.compare(s.size() - 4, 4, ".tex") == 0;
}

bool S_open(Reader &f, const std::string &name) {
  // A name with a NUL byte would open the file named by its first part.
  return name.find('\0') == std::string::npos && f.open(name.c_str());
}

} // namespace

int texinclude(Reader &src) {
  if (src.get() != 'n') return 0;
  int c = src.get();
  if (c == 'c') {
    if (!S_match(src, "lude")) return 0;
    c = src.get();
    if (c == '{') return S_include(src);
    if (c != 'o' || !S_match(src, "nly")) return 0;
    if (src.get() == '{') return S_includeonly(src);
    src.get();
    return 0;
  }
  if (c == 'p') {
    if (!S_match(src, "ut")) return 0;
    if (src.get() == '{') return S_input(src);
    src.get();
    return 0;
  }
  return 0;
}

void followinclude(int kind) {
  const bool isinclude = kind == includeaccepted;
  const char *what = isinclude ? "includefile" : "inputfile";
  // The name as written is tried first; when that cannot be opened, the
  // name LaTeX itself would read: "chapter.tex" for \input{chapter},
  // "ch1.tex" for \include{ch1.tex}.
  std::string name = isinclude ? S_name + ".tex" : S_name;
  std::string other = isinclude ? (S_endstex(S_name) ? S_name : "")
                                : (S_endstex(S_name) ? "" : S_name + ".tex");
  Reader f;
  bool opened = S_open(f, name);
  if (!opened && !other.empty() && S_open(f, other)) {
    opened = true;
    name = other;
  }
  console.puts("\n> opening ");
  console.puts(what);
  console.puts(" '");
  console.puts(name);
  console.puts("' for reading ... ");
  if (!opened) {
    console.puts("\n> Error:   could not open ");
    failfile(what, " '" + name + "'", " \n");
  }
  Fileid id{0, 0};
  if (f.identity(id.dev, id.ino))
    for (const Fileid &o : scanchain)
      if (o.dev == id.dev && o.ino == id.ino) {
        console.puts("\n> Error:   ");
        failfile(what, " '" + name + "'", " includes itself \n");
      }
  console.puts("done.\n> calculating ");
  logfile.puts(name);
  logfile.puts(":\n");
  qovmain(f);
  if (f.failed) {
    console.puts("\n> Error:   could not read ");
    failfile(what, " '" + name + "'", " \n");
  }
  f.close();
  console.puts("done.\n");
  logfile.puts("finished ");
  logfile.puts(name);
  logfile.puts("\n");
  console.puts("> continue calculating ");
}

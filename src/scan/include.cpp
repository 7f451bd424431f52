#include "scan/include.h"

#include <cstring>
#include <string>
#include <string_view>

#include "common/diag.h"
#include "common/errexit.h"
#include "common/state.h"

namespace {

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
  diagnose(Level::error, here, std::string("the ") + what + " is longer than " + std::to_string(limit) + " characters");
  fatal(2, msg, msg);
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

void S_logeof(const std::string &partial, const char *command) {
  logfile.puts(partial);
  logfile.puts(" (end of file)\n");
  diagnose(Level::error, here, std::string("the file ends inside '") + command + "{': its closing brace is missing");
}

int S_include(Reader &src, std::string &name) {
  logfile.puts("\\include{");
  // ".tex" is appended, and the whole name must still be a file name.
  if (!S_arg(src, name, filenamelen - 4, "includefile name")) {
    S_logeof(name, "\\include");
    return 0;
  }
  logfile.puts(name);
  logfile.puts("}");
  if (ionlyarg == "NULL") {
    logfile.puts("\n");
    return includeaccepted;
  }
  // A name is taken when it stands anywhere in the list.
  if (!name.empty() && ionlyarg.find(name) != std::string::npos) {
    logfile.puts(" accepted\n");
    return includeaccepted;
  }
  logfile.puts(" ignored\n");
  progress('#');
  return includeleftout;
}

int S_includeonly(Reader &src) {
  logfile.puts("\\includeonly{");
  std::string list;
  if (!S_arg(src, list, ionlylen, "includeonly list")) {
    S_logeof(list, "\\includeonly");
    return 0;
  }
  ionlyarg = list;
  logfile.puts(ionlyarg);
  logfile.puts("}\n");
  progress('#');
  return includeonlyread;
}

int S_input(Reader &src, std::string &name) {
  logfile.puts("\\input{");
  if (!S_arg(src, name, filenamelen, "inputfile name")) {
    S_logeof(name, "\\input");
    return 0;
  }
  logfile.puts(name);
  logfile.puts("}\n");
  return inputread;
}

} // namespace

int texinclude(Reader &src, std::string &name) {
  if (src.get() != 'n') return 0;
  int c = src.get();
  if (c == 'c') {
    if (!S_match(src, "lude")) return 0;
    c = src.get();
    if (c == '{') return S_include(src, name);
    if (c != 'o' || !S_match(src, "nly")) return 0;
    if (src.get() == '{') return S_includeonly(src);
    src.get();
    return 0;
  }
  if (c == 'p') {
    if (!S_match(src, "ut")) return 0;
    if (src.get() == '{') return S_input(src, name);
    src.get();
    return 0;
  }
  return 0;
}

#include "scan/environ.h"

#include <string>
#include <string_view>

#include "common/diag.h"
#include "common/state.h"
#include "scan/multiscan.h"

namespace {

/// Matches the rest of a command word and its opening brace.
bool S_word(Reader &src, const char *rest) {
  for (; *rest; ++rest)
    if (src.get() != *rest) return false;
  return src.get() == '{';
}

void S_logname(const char *close) {
  logfile.puts(umname);
  logfile.puts(close);
}

// The whole name last read; kept from one name to the next, so that reading
// a name costs no allocation.
std::string S_name;

/// Reads a braced name up to '}' into umname, and whole as envname(); false
/// at end of file.
bool S_readname(Reader &src) {
  S_name.clear();
  for (;;) {
    int c = src.get();
    if (c == '}' || c == eofchar) {
      setumname(S_name.data(), S_name.size());
      return c == '}';
    }
    S_name.push_back(static_cast<char>(c));
  }
}

} // namespace

std::string_view envname() { return S_name; }

int begin(Reader &src) {
  if (!S_word(src, "egin")) return 0;
  logfile.puts("\\begin{");
  if (!S_readname(src)) {
    S_logname(" (end of file)\n");
    diagnose(Level::error, here, "the file ends inside '\\begin{': its closing brace is missing");
    return 0;
  }
  S_logname("}\n");
  multiscan('b', src);
  return 1;
}

int endenv(int flag, Reader &src) {
  if (!S_word(src, "nd")) return 0;
  if (flag == 1) return S_readname(src) ? 1 : 0;
  // The end line may be taken back at once and replaced by a pass line.
  logfile.mark();
  logfile.puts("\\end{");
  bool whole = S_readname(src);
  S_logname(whole ? "}\n" : " (end of file)\n");
  if (!whole) diagnose(Level::error, here, "the file ends inside '\\end{': its closing brace is missing");
  if (whole) multiscan('e', src);
  logfile.unmark();
  return whole ? 1 : 0;
}

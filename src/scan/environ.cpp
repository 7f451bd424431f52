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

// The whole name last read: in the buffer, or, where it is longer, in S_long.
char S_buf[64];
size_t S_len;
std::string S_long;

/// Reads a braced name up to '}' into umname, and whole as envname(); false
/// at end of file. Names of every length are read, and most are short.
bool S_readname(Reader &src) {
  S_len = 0;
  for (;;) {
    int c = src.get();
    if (c == '}' || c == eofchar) {
      std::string_view name = envname();
      setumname(name.data(), name.size());
      return c == '}';
    }
    if (S_len < sizeof S_buf) {
      S_buf[S_len] = static_cast<char>(c);
    } else {
      if (S_len == sizeof S_buf) S_long.assign(S_buf, S_len);
      S_long.push_back(static_cast<char>(c));
    }
    ++S_len;
  }
}

} // namespace

std::string_view envname() {
  return S_len <= sizeof S_buf ? std::string_view(S_buf, S_len) : std::string_view(S_long);
}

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

#include "common/diag.h"

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "common/reader.h"

bool onestream = false;

namespace {

constexpr size_t S_shown = 160;     // longest piece of a source line shown
constexpr long long S_maxtold = 100; // warnings, and errors, told in full

/// Says whether the message is to be written, and counts it. Errors past
/// the first hundred are counted only, as warnings are.
bool S_count(Level level) {
  if (level == Level::fatal) return true;
  if (level == Level::error) return ++errorcount <= S_maxtold;
  if (warningskipped()) return false;
  ++warningcount;
  return true;
}

/// The console's bytes passed on when the last message was written.
unsigned long long S_consoleseen = 0;

void S_write(std::string_view text) {
  // What the console holds comes first, so that a terminal shows both in order.
  console.flush();
  if (onestream && console.passed != S_consoleseen && console.lastpassed != '\n') diagout.put('\n');
  diagout.puts(text);
  diagout.flush();
  S_consoleseen = console.passed;
}

const char *S_word(Level level) { return level == Level::warning ? "warning: " : "error: "; }

/// "3 warnings", with the part of them told where that is not all.
std::string S_counted(long long n, const char *what, const char *untold) {
  std::string t = std::to_string(n) + " " + what + (n == 1 ? "" : "s");
  if (*untold) t += untold;
  else if (n > S_maxtold) t += " (the first " + std::to_string(S_maxtold) + " told)";
  return t;
}

} // namespace

std::string printable(std::string_view text) {
  std::string t(text);
  for (char &c : t)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) c = '?';
  return t;
}

// Warnings past the first hundred are counted only: nobody reads more, and
// each costs a look into its file.
bool warningskipped() {
  if (silent || inrepeatpass()) return true;
  if (!quietwarnings && warningcount < S_maxtold) return false;
  ++warningcount;
  return true;
}

std::string quoted(std::string_view text) {
  std::string t = "'";
  if (text.size() > S_shown) {
    t += printable(text.substr(0, S_shown));
    t += "...";
  } else {
    t += printable(text);
  }
  return t + "'";
}

namespace {

void S_head(Level level, std::string_view where, std::string_view msg) {
  std::string t = printable(where);
  t += ": ";
  t += S_word(level);
  t += msg;
  t += '\n';
  S_write(t);
}

/// The message with its place, the source line and a caret; false where the
/// place cannot be found in its file.
bool S_placed(Level level, Reader &src, int64_t at, std::string_view msg) {
  Spot s;
  if (!src.locate(at, s)) return false;
  std::string t = printable(src.name) + ":" + std::to_string(s.line) + ":" + std::to_string(s.col) + ": ";
  t += S_word(level);
  t += msg;
  t += '\n';
  // The source line, or a piece of a long one around the column, and the caret.
  int64_t from = s.linestart;
  std::string lead;
  if (s.col > static_cast<long>(S_shown) / 2) {
    from = at - static_cast<int64_t>(S_shown) / 2;
    lead = "...";
  }
  std::string line = src.linetext(from, S_shown);
  size_t col = static_cast<size_t>(at - from);
  t += lead + printable(line) + '\n';
  std::string caret(lead.size(), ' ');
  for (size_t i = 0; i < col && i < line.size(); ++i) caret += line[i] == '\t' ? '\t' : ' ';
  t += caret + "^\n";
  S_write(t);
  return true;
}

/// A file named by a kept place, opened again; kept open for the next
/// message, which is most often about the same file and further on in it.
Reader S_again;

} // namespace

void diagnose(Level level, const Place &p, std::string_view msg) {
  if (!S_count(level)) return;
  if (p.src) {
    if (!S_placed(level, *p.src, p.at, msg)) S_head(level, p.src->name, msg);
    return;
  }
  if (p.file.empty()) {
    S_head(level, "zembu", msg);
    return;
  }
  if (p.at >= 0) {
    if (S_again.fd < 0 || S_again.name != p.file) S_again.open(std::string(p.file));
    if (S_again.fd >= 0 && S_placed(level, S_again, p.at, msg)) return;
  }
  S_head(level, p.file, msg);
}

void diagsummary() {
  std::string t;
  if (errorcount > 0) t = S_counted(errorcount, "error", "");
  // Under -q the warnings are named only where they fail the run, so that
  // its status is explained.
  if (warningcount > 0 && (!quietwarnings || warningsfail)) {
    if (!t.empty()) t += ", ";
    t += S_counted(warningcount, "warning", quietwarnings ? " (not told under -q; -W makes them fail the run)" : "");
  }
  if (!t.empty()) S_write("zembu: " + t + "\n");
}

void diagline(std::string_view text) { S_write(text); }

bool samestream(int a, int b) {
  struct stat sa, sb;
  if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
  if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
  // One terminal may be reached by two device files.
  return S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode) && sa.st_rdev == sb.st_rdev;
}

Filespot keep(const Place &p) {
  if (!p.src) return Filespot{};
  if (p.src->fileindex < 0) {
    p.src->fileindex = static_cast<int>(filenames.size());
    filenames.push_back(p.src->name);
  }
  return Filespot{p.src->fileindex, p.at};
}

Place kept(const Filespot &f) {
  if (f.file < 0 || static_cast<size_t>(f.file) >= filenames.size()) return Place{};
  return Place{nullptr, f.at, filenames[static_cast<size_t>(f.file)]};
}

std::string reason(int err) {
  if (err == notregular) return "it is not a regular file";
  if (err == notwritable) return "it is neither a regular file nor a character device";
  return std::strerror(err);
}

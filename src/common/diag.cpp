#include "common/diag.h"

#include "common/state.h"

#include <cstring>

Place here;
bool quietwarnings = false;
bool warningsfail = false;
long long warningcount = 0;
long long errorcount = 0;
bool diagquiet = false;

namespace {

constexpr size_t S_shown = 160; // longest piece of a source line shown

/// A source line as it may go to a terminal: no control characters but tabs.
std::string S_printable(std::string_view s) {
  std::string t(s);
  for (char &c : t)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) c = '?';
  return t;
}

/// Counts the message, and says whether it is to be written.
bool S_count(Level level) {
  if (level == Level::error) {
    ++errorcount;
    return true;
  }
  if (diagquiet || inrepeatpass()) return false;
  ++warningcount;
  return !quietwarnings;
}

void S_write(std::string_view text) {
  // What the console holds comes first, so that a terminal shows both in order.
  console.flush();
  diagout.puts(text);
  diagout.flush();
}

const char *S_word(Level level) { return level == Level::error ? "error: " : "warning: "; }

} // namespace

std::string quoted(std::string_view text) {
  std::string t = "'";
  if (text.size() > S_shown) {
    t += S_printable(text.substr(0, S_shown));
    t += "...";
  } else {
    t += S_printable(text);
  }
  return t + "'";
}

void diagnose(Level level, std::string_view msg) {
  if (!S_count(level)) return;
  std::string t = "zembu: ";
  t += S_word(level);
  t += msg;
  t += '\n';
  S_write(t);
}

void diagnose(Level level, std::string_view file, std::string_view msg) {
  if (!S_count(level)) return;
  std::string t(file);
  t += ": ";
  t += S_word(level);
  t += msg;
  t += '\n';
  S_write(t);
}

void diagnose(Level level, const Place &p, std::string_view msg) {
  Spot s;
  if (!p.src || !p.src->locate(p.at, s)) {
    if (p.src) diagnose(level, p.src->name, msg);
    else diagnose(level, msg);
    return;
  }
  if (!S_count(level)) return;
  std::string t = p.src->name + ":" + std::to_string(s.line) + ":" + std::to_string(s.col) + ": ";
  t += S_word(level);
  t += msg;
  t += '\n';
  // The source line, or a piece of a long one around the column, and the caret.
  int64_t from = s.linestart;
  std::string lead;
  if (s.col > static_cast<long>(S_shown) / 2) {
    from = p.at - static_cast<int64_t>(S_shown) / 2;
    lead = "...";
  }
  std::string line = p.src->linetext(from, S_shown);
  size_t col = static_cast<size_t>(p.at - from);
  t += lead + S_printable(line) + '\n';
  std::string caret(lead.size(), ' ');
  for (size_t i = 0; i < col && i < line.size(); ++i) caret += line[i] == '\t' ? '\t' : ' ';
  t += caret + "^\n";
  S_write(t);
}

void diagsummary() {
  if (warningcount == 0) return;
  std::string t = "zembu: " + std::to_string(warningcount);
  t += warningcount == 1 ? " warning\n" : " warnings\n";
  if (!quietwarnings) S_write(t);
}

Filespot placeof(const Place &p) {
  if (!p.src) return Filespot{};
  if (p.src->fileindex < 0) {
    p.src->fileindex = static_cast<int>(filenames.size());
    filenames.push_back(p.src->name);
  }
  return Filespot{p.src->fileindex, p.at};
}

void diagnose(Level level, const Filespot &f, std::string_view msg) {
  if (f.file < 0 || static_cast<size_t>(f.file) >= filenames.size()) {
    diagnose(level, msg);
    return;
  }
  Reader r;
  if (!r.open(filenames[static_cast<size_t>(f.file)])) {
    diagnose(level, filenames[static_cast<size_t>(f.file)], msg);
    return;
  }
  diagnose(level, Place{&r, f.at}, msg);
}

std::string reason(int err) {
  if (err == notregular) return "it is not a regular file";
  if (err == notwritable) return "it is neither a regular file nor a character device";
  return std::strerror(err);
}

#include "scan/verbatim.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/diag.h"
#include "common/errexit.h"
#include "common/namelist.h"
#include "common/state.h"
#include "scan/environ.h"

namespace {

/// Environments of common packages whose body LaTeX prints literally, beside
/// the verbatim family: listings, minted, comment, fancyvrb.
constexpr std::string_view S_known[] = {"lstlisting", "minted",     "comment",   "Verbatim",  "Verbatim*",
                                        "BVerbatim",  "BVerbatim*", "LVerbatim", "LVerbatim*"};

bool S_verbatimlike(std::string_view name) {
  return std::find(std::begin(S_known), std::end(S_known), name) != std::end(S_known) ||
         std::find(verbatimnames.begin(), verbatimnames.end(), name) != verbatimnames.end();
}

bool S_isletter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool S_islineend(int c) { return c == '\n' || c == '\r'; }

/// A command of inline text followed by a line end: LaTeX finds no text
/// there. The line end is consumed.
void S_nodelimiter(Reader &src, const std::string &cmd) {
  src.skipline();
  logfile.puts(cmd);
  logfile.puts(" (end of line)\n");
  diagnose(Level::warning, here, "a line end follows " + quoted(cmd) + ": it has no text, and LaTeX reports an error there");
}

/// Skips an inline text whose opening delimiter open has just been read, to
/// the closing one, or to the end of its line, where LaTeX ends it too.
void S_text(Reader &src, const std::string &cmd, int open, int close) {
  logfile.puts(cmd);
  logfile.put(static_cast<char>(open));
  for (;;) {
    int c = src.peek();
    if (c == eofchar) {
      logfile.puts(" (end of file)\n");
      diagnose(Level::error, here,
               "the file ends inside a " + cmd + " text: its closing " +
                   quoted(std::string(1, static_cast<char>(close))) + " is missing");
      return;
    }
    if (S_islineend(c)) {
      src.skipline();
      logfile.puts(" (end of line)\n");
      progress('*');
      diagnose(Level::warning, here,
               "the " + cmd + " text ends at the end of its line: its closing " +
                   quoted(std::string(1, static_cast<char>(close))) +
                   " is missing (LaTeX ends it there too, with an error)");
      return;
    }
    src.get();
    if (c == close) break;
  }
  logfile.puts("...");
  logfile.put(static_cast<char>(close));
  logfile.put('\n');
  progress('*');
}

} // namespace

void verb(Reader &src) {
  if (!src.word("erb")) return;
  int d = src.peek();
  // A letter makes a longer command name, as in \verbatiminput.
  if (d == eofchar || S_isletter(d)) {
    src.get();
    return;
  }
  std::string cmd = "\\verb";
  if (d == '*') {
    src.get();
    cmd += '*';
    d = src.peek();
    if (d == eofchar) return;
  }
  if (S_islineend(d)) {
    S_nodelimiter(src, cmd);
    return;
  }
  src.get(); // any other character delimits, a blank too
  S_text(src, cmd, d, d);
}

void inlineverb(Reader &src, int first) {
  std::string cmd;
  switch (first) {
  case 'l':
    if (!src.word("stinline", Reader::Miss::leave)) return;
    cmd = "\\lstinline";
    break;
  case 'V':
    if (!src.word("erb", Reader::Miss::leave)) return;
    cmd = "\\Verb";
    break;
  case 'm':
    if (!src.word("intinline", Reader::Miss::leave)) return;
    cmd = "\\mintinline";
    break;
  default:
    return;
  }
  // A letter makes a longer command name, as in \VerbatimInput.
  if (S_isletter(src.peek())) return;
  int c = src.skipspace();
  if (first == 'V' && c == '*') {
    src.get();
    cmd += '*';
    c = src.skipspace();
  }
  if (c == '[') {
    src.get();
    if (!src.skipto(']')) {
      diagnose(Level::error, here, "the file ends inside the optional argument of " + quoted(cmd) + ": its ']' is missing");
      return;
    }
    c = src.skipspace();
  }
  if (first == 'm') {
    if (c != '{') return;
    src.get();
    std::string lang;
    if (src.argument(lang, SIZE_MAX) != Reader::Arg::whole) {
      diagnose(Level::error, here, "the file ends inside the language of " + quoted(cmd) + ": its '}' is missing");
      return;
    }
    cmd += '{';
    cmd += lang;
    cmd += '}';
    c = src.skipspace();
  }
  if (c == eofchar) return;
  if (S_islineend(c)) {
    S_nodelimiter(src, cmd);
    return;
  }
  src.get();
  // \lstinline{...} and \mintinline{lang}{...} end at the first closing brace.
  S_text(src, cmd, c, c == '{' && first != 'V' ? '}' : c);
}

namespace {

/// Reads the rest of a declaring command and adds the names of its list.
void S_declare(Reader &src, const char *rest, const char *cmd) {
  if (!src.word(rest, Reader::Miss::leave) || !src.openarg()) return;
  std::string list;
  if (src.argument(list, SIZE_MAX) != Reader::Arg::whole) {
    diagnose(Level::error, here, std::string("the file ends inside '") + cmd + "{': its closing brace is missing");
    return;
  }
  eachname(list, [](std::string_view name) {
    if (std::find(verbatimnames.begin(), verbatimnames.end(), name) == verbatimnames.end())
      verbatimnames.emplace_back(name);
  });
}

} // namespace

void qovverbatim(Reader &src) { S_declare(src, "erbatim", "\\qovverbatim"); }

void excludecomment(Reader &src) { S_declare(src, "xcludecomment", "\\excludecomment"); }

void verbatim(Reader &src, std::string_view name) {
  // Every name that begins with verbatim is one of the family, and any end
  // of the family ends it; other names end at their own end alone.
  const bool family = name.starts_with("verbatim");
  if (!family && !S_verbatimlike(name)) return;
  std::string end;
  for (;;) {
    if (!src.skipto('\\')) {
      // The verbatim family is named as such, whichever member was begun.
      const std::string shown = family ? "verbatim" : umname(name);
      fatal(Status::document, here, "the " + quoted(umname(name)) + " environment is not closed before the end of the file",
            "\n>Error: \\end{" + shown + "} not found!\n", "\nError: \\end{" + shown + "} not found!");
    }
    int c = src.get(); // consumed whatever it is: "\\end" ends nothing
    if (c == 'e' && endenv(Endform::silent, src, end) && (family ? end.starts_with("verbatim") : end == name)) break;
  }
  logfile.puts("\\end{");
  logfile.puts(umname(end));
  logfile.puts("}\n");
  progress('*');
}

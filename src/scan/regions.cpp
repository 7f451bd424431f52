#include "scan/regions.h"

#include <algorithm>
#include <iterator>

#include "common/diag.h"
#include "common/state.h"

Regionstate region;

namespace {

bool S_isletter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

/// The command word whose first letter, c, is read already: its further
/// letters are consumed. A word longer than any that matters comes back empty.
std::string_view S_word(Reader &src, int c, char (&buf)[32]) {
  size_t n = 0;
  buf[n++] = static_cast<char>(c);
  while (S_isletter(src.peek())) {
    int d = src.get();
    if (n < sizeof buf) buf[n++] = static_cast<char>(d);
    else n = sizeof buf + 1;
  }
  return n > sizeof buf ? std::string_view() : std::string_view(buf, n);
}

/// After a backslash: the rest of a command name, letters or one character.
void S_csname(Reader &src) {
  if (!S_isletter(src.get())) return;
  while (S_isletter(src.peek())) src.get();
}

/// After an opening brace: skips to the brace that closes it, unscanned;
/// false at the end of the file.
bool S_skipgroup(Reader &src) {
  long depth = 0;
  for (;;) {
    int c = src.get();
    if (c == eofchar) return false;
    if (c == '\\') src.get();
    else if (c == '{') ++depth;
    else if (c == '}' && depth-- == 0) return true;
  }
}

/// Scans a group to its closing brace ('}') or an optional argument to its
/// ']', with braces counted and the commands in it handled as everywhere;
/// false at the end of the file, or at a '}' that closes an optional
/// argument's surroundings.
bool S_scanto(Reader &src, int close, std::string &name, Commandscan scan) {
  long depth = 0;
  for (;;) {
    int c = src.get();
    switch (c) {
    case eofchar: return false;
    case '%':
      if (!src.skipline()) return false;
      break;
    case '\\': scan(src, name); break;
    case '{': ++depth; break;
    case '}':
      if (depth-- == 0) return close == '}';
      break;
    case ']':
      if (depth == 0 && close == ']') return true;
      break;
    default: break;
    }
  }
}

/// The name a definition defines: \name, or {\name} or {name} in braces.
bool S_defname(Reader &src) {
  int c = src.skipspace();
  src.get();
  if (c == '{') return S_skipgroup(src);
  if (c != '\\') return false;
  S_csname(src);
  return true;
}

/// The parameter text of \def, up to the brace of its body (left unread).
bool S_parameters(Reader &src) {
  for (;;) {
    int c = src.skipspace();
    if (c == '{') return true;
    if (c == eofchar || c == '}' || c == '\n' || c == '\r') return false;
    src.get();
    if (c == '\\') S_csname(src);
  }
}

/// The optional arguments of \newcommand and \newenvironment: their default
/// values are typeset at each use, as the body is.
bool S_options(Reader &src, std::string &name, Commandscan scan) {
  while (src.skipspace() == '[') {
    src.get();
    if (!S_scanto(src, ']', name, scan)) return false;
  }
  return true;
}

enum class S_head : unsigned char {
  def,         // \def\name<parameters>{body}
  command,     // \newcommand*{\name}[n][default]{body}
  environment, // \newenvironment*{name}[n][default]{begin}{end}
  document,    // \NewDocumentCommand{\name}{spec}{body}
  documentenv, // \NewDocumentEnvironment{name}{spec}{begin}{end}
};
struct S_def {
  std::string_view word;
  S_head head;
};
constexpr S_def S_defs[] = {
    {"def", S_head::def},
    {"gdef", S_head::def},
    {"edef", S_head::def},
    {"xdef", S_head::def},
    {"newcommand", S_head::command},
    {"renewcommand", S_head::command},
    {"providecommand", S_head::command},
    {"DeclareRobustCommand", S_head::command},
    {"newenvironment", S_head::environment},
    {"renewenvironment", S_head::environment},
    {"NewDocumentCommand", S_head::document},
    {"RenewDocumentCommand", S_head::document},
    {"ProvideDocumentCommand", S_head::document},
    {"DeclareDocumentCommand", S_head::document},
    {"NewDocumentEnvironment", S_head::documentenv},
    {"RenewDocumentEnvironment", S_head::documentenv},
    {"ProvideDocumentEnvironment", S_head::documentenv},
    {"DeclareDocumentEnvironment", S_head::documentenv},
};

/// Reads a definition's head up to its first body; false where it is not
/// one that LaTeX would take.
bool S_readhead(Reader &src, S_head head, std::string &name, Commandscan scan) {
  if ((head == S_head::command || head == S_head::environment) && src.skipspace() == '*') src.get();
  switch (head) {
  case S_head::def:
    if (src.skipspace() != '\\') return false;
    src.get();
    S_csname(src);
    return S_parameters(src);
  case S_head::command: return S_defname(src) && S_options(src, name, scan);
  case S_head::environment: return src.openarg() && S_skipgroup(src) && S_options(src, name, scan);
  case S_head::document: return S_defname(src) && src.openarg() && S_scanto(src, '}', name, scan);
  case S_head::documentenv: return src.openarg() && S_skipgroup(src) && src.openarg() && S_scanto(src, '}', name, scan);
  }
  return false;
}

/// The primitive conditionals of TeX, e-TeX and pdfTeX: TeX skips each of
/// them with its \fi inside a false one. (A conditional of \newif is not
/// known by its name; an \if@... of LaTeX's reads as \if, which it is.)
constexpr std::string_view S_conditionals[] = {
    "if",      "ifcat",     "ifnum",     "ifdim",      "ifodd",          "ifvmode",     "ifhmode",
    "ifmmode", "ifinner",   "ifvoid",    "ifhbox",     "ifvbox",         "ifx",         "ifeof",
    "iftrue",  "iffalse",   "ifcase",    "ifdefined",  "ifcsname",       "iffontchar",  "ifincsname",
    "ifpdfprimitive", "ifpdfabsnum", "ifpdfabsdim"};

} // namespace

void warnregion(const char *word) {
  std::string w = std::string("'") + word + "'";
  std::string cmd = "'\\" + std::string(region.cmd) + "'";
  if (region.kind == Region::iffalse)
    diagnose(Level::warning, here,
             w + " between " + cmd + " and its '\\fi': zembu reads it, but LaTeX never typesets it, so every later "
             "value moves by one; comment it out with '%' instead");
  else
    diagnose(Level::warning, here,
             w + " in a definition by " + cmd + ": zembu reads it once, here, but LaTeX typesets it at each use of the " +
                 (region.environment ? "environment" : "command") + ", so every later value moves unless it is used " +
                 "exactly once; write " + w + " where the text is typeset");
}

void definition(Reader &src, int c, std::string &name, Commandscan scan) {
  char buf[32];
  std::string_view w = S_word(src, c, buf);
  // A definition inside a body is counted with that body's braces, and one
  // in a false conditional is never made.
  if (region.kind != Region::none) return;
  const S_def *d = std::find_if(std::begin(S_defs), std::end(S_defs), [&](const S_def &x) { return x.word == w; });
  if (d == std::end(S_defs)) return;
  const Regionstate outside = region;
  region = Regionstate{Region::body, d->word, d->head == S_head::environment || d->head == S_head::documentenv, 0};
  if (S_readhead(src, d->head, name, scan)) {
    const int bodies = region.environment ? 2 : 1;
    for (int b = 0; b < bodies && src.openarg(); ++b)
      if (!S_scanto(src, '}', name, scan)) break;
  }
  region = outside;
}

void conditional(Reader &src) {
  char buf[32];
  std::string_view w = S_word(src, 'i', buf);
  if (region.kind == Region::none && w == "iffalse") {
    region = Regionstate{Region::iffalse, "iffalse", false, 0};
    return;
  }
  if (region.kind == Region::iffalse &&
      std::find(std::begin(S_conditionals), std::end(S_conditionals), w) != std::end(S_conditionals))
    ++region.level;
}

void conditionalend(Reader &src) {
  if (!src.word("i", Reader::Miss::leave) || S_isletter(src.peek())) return;
  if (region.level == 0) region = Regionstate{};
  else --region.level;
}

void conditionalelse(Reader &src) {
  if (!src.word("lse", Reader::Miss::leave) || S_isletter(src.peek())) return;
  if (region.kind == Region::iffalse && region.level == 0) region = Regionstate{};
}

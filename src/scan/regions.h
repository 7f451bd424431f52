// Text that LaTeX typesets another number of times than it stands in the
// source: the bodies of definitions, typeset at every use, and the text
// between \iffalse and its \fi, never typeset. A \qov there is read and
// written as everywhere, but its place is warned about, since every later
// value moves.
#pragma once
#include <string>
#include <string_view>

#include "common/reader.h"

enum class Region : unsigned char { none, body, iffalse };
struct Regionstate {
  Region kind = Region::none;
  std::string_view cmd; // the command that began it, without its backslash: "newcommand", "iffalse"
  bool environment = false; // the body of an environment's definition
  int level = 0;        // conditionals begun inside a false one, not yet ended
};
/// The region the scan stands in.
extern Regionstate region;

/// Warns about the \qov or \qovf (word) at here, inside the region.
void warnregion(const char *word);

/// The scan's handling of a command, after its backslash; name keeps the
/// name of an environment or a file from one command to the next.
using Commandscan = void (*)(Reader &src, std::string &name);
/// After a backslash and c, one of "nrpdgxeNRPD": reads the command word;
/// for a definition, its head and its bodies, with the commands in them
/// handed to scan, as everywhere.
void definition(Reader &src, int c, std::string &name, Commandscan scan);
/// After "\i" with an 'f' next: a conditional. \iffalse begins a region.
void conditional(Reader &src);
/// After "\f" in a false region: \fi ends the conditional it stands in.
void conditionalend(Reader &src);
/// After "\e" with an 'l' next: \else ends a false region at its own level.
void conditionalelse(Reader &src);

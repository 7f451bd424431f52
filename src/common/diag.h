// Messages about the document on standard error, in the form that compilers
// print and editors jump to: "FILE:LINE:COLUMN: error: MESSAGE", then the
// source line and a caret under the column. The console, the log and the
// output file are not touched by them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/state.h"

/// An error the run goes past is counted, and told up to a cap; one that
/// ends the run (fatal) is always told.
enum class Level { error, warning, fatal };

/// Writes a message about the place p: "FILE:LINE:COLUMN: " with the source
/// line and a caret where p is a byte, "FILE: " for a whole file (or a byte
/// that cannot be found), "zembu: " where there is no file. Warnings are
/// counted, and not written under -q.
void diagnose(Level level, const Place &p, std::string_view msg);
/// A message that belongs to no place in the document.
inline void diagnose(Level level, std::string_view msg) { diagnose(level, Place{}, msg); }
/// The place p, kept so that it outlives its reader.
Filespot keep(const Place &p);
/// A kept place, to be told: its file is opened again for it.
Place kept(const Filespot &f);

/// For a warning whose text costs something to make: true, with the warning
/// counted, where it would not be told anyway; false where it is to be
/// made and given to diagnose(), which counts it then. No warning is told
/// in the repeated passes over a tabularx body, which would tell each one
/// three times, nor in a chapter that \includeonly leaves out, where the
/// writer is not at work.
bool warningskipped();

/// The closing line, "zembu: 2 errors, 3 warnings", where there were any
/// (warnings under -q only where -W makes them fail the run).
void diagsummary();
/// Writes a line of zembu's own to standard error, after what the console
/// holds, and on a line of its own.
void diagline(std::string_view text);

/// Whether standard output and standard error are one file, pipe or
/// terminal. A message then starts a line of its own: where the console's
/// line is open, a line end goes to standard error first, and the
/// console's own bytes stay as they are.
extern bool onestream;
/// Whether the descriptors a and b write to one file, pipe or terminal.
bool samestream(int a, int b);

/// Why a file could not be opened or read, from an errno value or notregular.
std::string reason(int err);

/// A text as it may go to a terminal: control characters but tabs shown as
/// '?', so that a file name cannot move the cursor, set a window title or
/// break a line.
std::string printable(std::string_view text);

/// Quotes a text for a message: in single quotes, control characters shown
/// as '?', and cut with "..." where it is long.
std::string quoted(std::string_view text);

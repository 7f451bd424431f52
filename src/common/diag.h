// Messages about the document on standard error, in the form that compilers
// print and editors jump to: "FILE:LINE:COLUMN: error: MESSAGE", then the
// source line and a caret under the column. The console, the log and the
// output file are not touched by them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/reader.h"
#include "common/state.h"

/// The command being handled: the file and the offset of its backslash.
/// The scanner sets it at every command it acts on.
struct Place {
  Reader *src = nullptr;
  int64_t at = 0;
};
extern Place here;

enum class Level { error, warning };

/// Writes a message about the text at place p; with no file at hand, or
/// when the place cannot be found, in the form "zembu: error: MESSAGE".
/// Warnings are counted, and not written under -q.
void diagnose(Level level, const Place &p, std::string_view msg);
/// A message that belongs to no place in the document.
void diagnose(Level level, std::string_view msg);
/// A message about a whole file, "FILE: error: MESSAGE".
void diagnose(Level level, std::string_view file, std::string_view msg);
/// A message about a place kept for later; its file is opened again.
void diagnose(Level level, const Filespot &f, std::string_view msg);
/// The place p, kept so that it outlives its reader.
Filespot placeof(const Place &p);

/// Options of the run: -q silences warnings, -W makes them fail the run.
extern bool quietwarnings;
extern bool warningsfail;
/// Warnings counted so far (under -q too).
extern long long warningcount;

/// For a warning whose text costs something to make: true, with the warning
/// counted, where it would not be told anyway; false where it is to be
/// made and given to diagnose(), which counts it then. No warning is told
/// in the repeated passes over a tabularx body, which would tell each one
/// three times, nor in a chapter that \includeonly leaves out, where the
/// writer is not at work.
bool warningskipped();

/// The closing line, "zembu: 3 warnings", where there were any.
void diagsummary();

/// Why a file could not be opened or read, from an errno value or notregular.
std::string reason(int err);

/// Quotes a text for a message: in single quotes, control characters shown
/// as '?', and cut with "..." where it is long.
std::string quoted(std::string_view text);

// What an expression or a formula leaves behind: its log line, its value
// line, the messages about it.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "calc/evaluation.h"
#include "calc/qovfile.h"
#include "calc/valuetext.h"
#include "common/diag.h"

/// Writes "N text}-> SHOWN:=VALUE (OPERATION) " to the log: the number of the
/// expression (from 0), its text, what it shows (a register, a result code
/// or a name) and the value, with six decimals; a value with an uncertainty
/// as "VALUE +- UNCERTAINTY".
void logline(int64_t number, std::string_view text, std::string_view shown, double v, const char *op);
void logline(int64_t number, std::string_view text, std::string_view shown, double v, const char *op, double unc);

/// A value that could not be computed: the error at where (told once, not
/// again in the later passes over a tabularx body), the console's message
/// and a failed value line, which the package shows as ??. The run goes on
/// and ends with status 1.
void failedvalue(const Place &where, std::string_view msg);

/// Warns at where when the value text shown of v shows it as zeros, or more
/// digits than a double holds. reg is the register that a \qov expression
/// shows, which the warning names; -1 for a formula.
void checkshown(std::string_view shown, double v, const Place &where, int reg, std::string_view text);
/// Writes the value line of v under a display code, with those warnings.
inline void showvalue(double v, Display d, const Place &where, int reg = -1, std::string_view text = {}) {
  const std::string_view shown = qovfileout(v, d);
  if (!faultless(v, d)) [[unlikely]]
    checkshown(shown, v, where, reg, text);
}

/// Writes the value line of v with the uncertainty u (pairtext), with the
/// warnings about its text.
void showpair(double v, double u, Display d, bool digitsgiven, const Place &where);

/// The place of a note about the command at here, whose text begins at
/// the offset textat of its file.
Place noteplace(const Note &n, int64_t textat);
/// Tells the warnings about the command at here.
inline void tellnotes(const std::vector<Note> &notes, int64_t textat) {
  for (const Note &n : notes) diagnose(Level::warning, noteplace(n, textat), n.msg);
}

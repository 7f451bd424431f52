/*
 * Formats what each evaluated expression leaves behind: a log line assembled in place in space
 * reserved from the log, warnings when a printed value text shows zeros or more digits than a
 * double holds, and the bookkeeping for a value that could not be computed. Both logline overloads
 * share one inline body that takes the uncertainty by pointer, null when there is none. checkshown
 * and showpair ask textfault or pairfault first and build message strings only when a fault is
 * reported. noteplace turns a note's offset into a file place.
 */
#include "scan/outcome.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "calc/numtext.h"
#include "calc/qovfile.h"
#include "common/diag.h"
#include "common/digits.h"

namespace {

/// The log line, unc null for a value without an uncertainty; written into
/// both forms of logline, so that the usual one passes every argument in a
/// register.
[[gnu::always_inline]] inline void S_logline(int64_t number, std::string_view text, std::string_view shown, double v,
                                             const char *op, const double *unc) {
  const size_t oplen = std::strlen(op);
  // The reservation covers every piece written below (the number, both views, up to two numbers of
  // numtextmax each, op and the fixed separators), so the writes need no bounds checks; commit
  // then receives only the count actually written.
  char *out = logfile.reserve(24 + text.size() + shown.size() + 2 * numtextmax + oplen + 20);
  char *p = putdigits(out, static_cast<uint64_t>(number));
  *p++ = ' ';
  // An empty view may carry a null data pointer, and memcpy from null is undefined even for zero
  // bytes, hence the guard.
  if (!text.empty()) std::memcpy(p, text.data(), text.size());
  p += text.size();
  std::memcpy(p, "}-> ", 4);
  p += 4;
  if (!shown.empty()) std::memcpy(p, shown.data(), shown.size());
  p += shown.size();
  *p++ = ':';
  *p++ = '=';
  p += numtext(p, v, 6);
  if (unc) [[unlikely]] {
    std::memcpy(p, " +- ", 4);
    // The number goes after the four-byte " +- ", so the advance is its length plus 4.
    p += numtext(p + 4, *unc, 6) + 4;
  }
  *p++ = ' ';
  *p++ = '(';
  std::memcpy(p, op, oplen);
  p += oplen;
  std::memcpy(p, ") \n", 3);
  logfile.commit(static_cast<size_t>(p + 3 - out));
}

} // namespace

void logline(int64_t number, std::string_view text, std::string_view shown, double v, const char *op) {
  S_logline(number, text, shown, v, op, nullptr);
}

void logline(int64_t number, std::string_view text, std::string_view shown, double v, const char *op, double unc) {
  // The pointer refers to this call's parameter and stays valid until S_logline returns.
  S_logline(number, text, shown, v, op, &unc);
}

namespace {

std::string S_g(double v) {
  char b[32];
  // Six significant digits, so 0.000123456789 reads as "0.000123457".
  std::snprintf(b, sizeof b, "%.6g", v);
  return b;
}

[[gnu::cold]] void S_textfault(Textfault f, int digits, double v, std::string_view shown, const Place &where, int reg,
                               std::string_view text) {
  if (warningskipped()) return;
  const std::string q = quoted(shown);
  const std::string many = ", " + std::to_string(digits) + " significant digits where a number holds " +
                           std::to_string(doubledigits);
  std::string msg;
  // A negative reg is a formula, which can take a display code; a register cannot.
  if (reg < 0) {
    if (f == Textfault::zeros)
      msg = "the value " + S_g(v) + " prints as " + q + ": write the display code >e2 or >s3 for scientific notation";
    else
      msg = "the value prints as " + q + many + ": write the display code >e or >s for scientific notation";
  } else {
    // The register language has no scientific notation; a formula reads the register.
    const std::string r = std::to_string(reg);
    msg = f == Textfault::zeros ? "register " + r + " holds " + S_g(v) + ", which prints as " + q
                                : "register " + r + " prints as " + q + many;
    // The hint names the register in a formula: register 3 with zeros gives \qovf{r3 >e2}.
    msg += ", in " + quoted("\\qov{" + std::string(text) + "}") +
           ": a formula shows it in scientific notation, \\qovf{r" + r + (f == Textfault::zeros ? " >e2}" : " >e}");
  }
  diagnose(Level::warning, where, msg);
}

} // namespace

void checkshown(std::string_view shown, double v, const Place &where, int reg, std::string_view text) {
  int digits;
  const Textfault f = textfault(shown, v, digits);
  if (f != Textfault::none) S_textfault(f, digits, v, shown, where, reg, text);
}

void showpair(double v, double u, Display d, bool digitsgiven, const Place &where) {
  const std::string_view shown = qovfilepair(v, u, d, digitsgiven);
  int digits;
  const Textfault f = pairfault(shown, v, u, digits);
  // Returning here builds no strings for the common faultless case.
  if (f == Textfault::none || warningskipped()) return;
  const std::string q = quoted(shown);
  if (f == Textfault::zeros)
    diagnose(Level::warning, where,
             "the uncertainty " + S_g(u) + " prints as zeros in " + q +
                 ": leave out the display code, and the uncertainty sets the decimals");
  else
    diagnose(Level::warning, where,
             "the value prints as " + q + ", " + std::to_string(digits) + " significant digits where a number holds " +
                 std::to_string(doubledigits) + ": write the display code >e for scientific notation");
}

void failedvalue(const Place &where, std::string_view msg) {
  // Only the message is held back in a repeat pass; the failure count, console line and failed
  // value line happen on every pass.
  if (!inrepeatpass()) diagnose(Level::error, where, msg);
  ++failedcount;
  console.puts("\n> Error: > Error in expression ");
  console.putint(argcount);
  console.puts("!");
  qovfilefailed();
}

Place noteplace(const Note &n, int64_t textat) {
  // A kept place wins, then the command's own place; otherwise the offset is relative, so textat
  // 100 and at 7 give offset 107.
  if (n.kept.file >= 0) return kept(n.kept);
  if (n.at == Note::command) return here;
  return Place{here.src, textat + n.at, {}};
}

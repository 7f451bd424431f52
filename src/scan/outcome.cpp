#include "scan/outcome.h"

#include <cstring>

#include "calc/numtext.h"
#include "calc/qovfile.h"
#include "common/diag.h"
#include "common/digits.h"

void logline(int64_t number, std::string_view text, std::string_view shown, double v, const char *op) {
  const size_t oplen = std::strlen(op);
  char *out = logfile.reserve(24 + text.size() + shown.size() + numtextmax + oplen + 16);
  char *p = putdigits(out, static_cast<uint64_t>(number));
  *p++ = ' ';
  if (!text.empty()) std::memcpy(p, text.data(), text.size());
  p += text.size();
  std::memcpy(p, "}-> ", 4);
  p += 4;
  if (!shown.empty()) std::memcpy(p, shown.data(), shown.size());
  p += shown.size();
  *p++ = ':';
  *p++ = '=';
  p += numtext(p, v, 6);
  *p++ = ' ';
  *p++ = '(';
  std::memcpy(p, op, oplen);
  p += oplen;
  std::memcpy(p, ") \n", 3);
  logfile.commit(static_cast<size_t>(p + 3 - out));
}

void failedvalue(const Place &where, std::string_view msg) {
  if (!inrepeatpass()) diagnose(Level::error, where, msg);
  ++failedcount;
  console.puts("\n> Error: > Error in expression ");
  console.putint(argcount);
  console.puts("!");
  qovfilefailed();
}

Place noteplace(const Note &n, int64_t textat) {
  if (n.kept.file >= 0) return kept(n.kept);
  if (n.at == Note::command) return here;
  return Place{here.src, textat + n.at, {}};
}

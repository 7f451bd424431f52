#include "scan/scanner.h"

#include <cstring>

#include "calc/numtext.h"
#include "calc/qovfile.h"
#include "calc/qovfkt.h"
#include "common/digits.h"
#include "common/state.h"
#include "scan/environ.h"
#include "scan/include.h"
#include "scan/verbatim.h"

namespace {

static_assert(16 + exprlen + 32 + numtextmax + 32 <= recordroom);

/// The log line "N text}-> R:=VALUE (OPERATION) " of an expression.
int S_logline(char *out, const Record &d, const char *text) {
  char *p = out;
  // The log numbers its expressions from 0, nearly always one more than
  // the last; a tabularx pass sets the count back.
  static Counttext lognumber;
  p = lognumber.put(p, static_cast<uint32_t>(d.a));
  *p++ = ' ';
  std::memcpy(p, text, d.len);
  p += d.len;
  std::memcpy(p, "}-> -", 5);
  p += d.b < 0 ? 5 : 4;
  unsigned shown = static_cast<unsigned>(d.b < 0 ? -d.b : d.b); // a register or a result code
  p = putdigits(p, shown);
  *p++ = ':';
  *p++ = '=';
  p += numtext(p, d.v, 6);
  *p++ = ' ';
  *p++ = '(';
  for (const char *o = d.tag; *o; ++o) *p++ = *o;
  std::memcpy(p, ") \n", 3);
  return static_cast<int>(p + 3 - out);
}

/// One expression, after "\qov{".
void S_expression(Reader &src) {
  progress('.');
  ++argcount;
  // Nearly always the text stands whole in the source's buffer and is read
  // there; else it is copied out.
  int n;
  const char *text = src.span('}', exprlen, n);
  char copy[exprlen + 1];
  if (!text) {
    text = copy;
    n = src.readto('}', copy, exprlen);
    // An argument cut by the end of the file or by the length limit is not
    // evaluated: half an expression would compute something else.
    if (n == -1) qovfail("end of file before '}'");
    if (n == -2) qovfail("more than 99 characters");
  }
  int r = qovfkt(text, n);

  // The log line is written from a record of the expression and its text.
  logfile.record(r >= 0 ? qovout[r] : qovlastvalue, argcount - 1, r, operation, text,
                 static_cast<size_t>(n), S_logline);

  if (r == noresult) {
    console.puts("\n> Error: > Error in expression ");
    console.putint(argcount);
    console.puts("!");
  } else if (r == nooutput) {
    qovfileempty();
  } else {
    qovfileout(r);
  }
}

} // namespace

void qovmain(Reader &src) {
  Fileid id{0, 0};
  src.identity(id.dev, id.ino);
  scanchain.push_back(id);
  const size_t depth = scanchain.size() - 1;

  for (;;) {
    // Outside a command only a backslash or a percent sign means anything.
    int c = src.nextof('\\', '%');
    if (c == eofchar) break;
    if (c == '%') {
      if (!src.skipto('\n')) break;
      continue;
    }
    // Most commands in a document of expressions are expressions.
    if (src.take4("qov{")) {
      S_expression(src);
      continue;
    }
    c = src.get();
    switch (c) {
    case 'v':
      verb(src);
      continue;
    case 'b':
      if (begin(src) == 1) verbatim(src);
      continue;
    case 'e':
      endenv(0, src);
      continue;
    case 'i': {
      int r = texinclude(src);
      if (r == 1 || r == 4) followinclude(r);
      continue;
    }
    case 'q':
      break;
    default:
      // Any other character, a backslash or a percent sign included, ends
      // the match and is consumed.
      continue;
    }
    if (src.get() != 'o' || src.get() != 'v' || src.get() != '{') continue;
    S_expression(src);
  }

  // A tabularx environment begun in this file and not ended here can never
  // be read again.
  while (!muscanstack.empty() && muscanstack.back().filedepth == depth) muscanstack.pop_back();
  scanchain.pop_back();
}

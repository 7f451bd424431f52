#include "scan/scanner.h"

#include "calc/numtext.h"
#include "calc/qovfile.h"
#include "calc/qovfkt.h"
#include "common/state.h"
#include "scan/environ.h"
#include "scan/include.h"
#include "scan/verbatim.h"

namespace {

[[noreturn]] void S_exprerror(const char *what) {
  std::string msg = "\n> Error: ";
  msg += what;
  msg += " in expression ";
  msg += std::to_string(argcount);
  msg += '\n';
  qoverror(msg.data(), static_cast<int>(msg.size()));
}

/// One expression, after "\qov{".
void S_expression(Reader &src) {
  progress('.');
  ++argcount;
  char text[exprlen + 1];
  int n = 0;
  for (;;) {
    int c = src.get();
    if (c == '}') break;
    // An argument cut by the end of the file or by the length limit is not
    // evaluated: half an expression would compute something else.
    if (c == eofchar) S_exprerror("end of file before '}'");
    if (n == exprlen) S_exprerror("more than 99 characters");
    text[n++] = static_cast<char>(c);
  }
  int r = qovfkt(text, n);

  char num[numtextmax];
  int k = numtext(num, r >= 0 ? qovout[r] : qovlastvalue, 6);
  logfile.putint(argcount - 1);
  logfile.put(' ');
  logfile.write(text, static_cast<size_t>(n));
  logfile.puts("}-> ");
  logfile.putint(r);
  logfile.puts(":=");
  logfile.write(num, static_cast<size_t>(k));
  logfile.puts(" (");
  logfile.puts(operation);
  logfile.puts(") \n");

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
